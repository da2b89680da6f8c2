#pragma once
// The brush grips of both fighters and the debug builds' grip editor (F4). A grip is [pitch, yaw,
// roll] in degrees and the slide along the shaft in metres, kept per character in the settings
// ("grip_<id>"). The player's grip is the editor's: its keys turn and slide the brush in the hand, an
// overlay shows the numbers, and closing it stores the grip for that character. The rival takes its
// own character's stored grip when it is a full one, else its character's default.
#include <string>

#include "game/shell/character_roster.h"
#include "platform/core/value.h"

namespace platform {
class CanvasLayer;
class Label;
}  // namespace platform

namespace vantrel {

class Fighter;
class VantrelSettings;

class GripEditor {
public:
    static constexpr float GRIP_ANGLE_STEP = 2.0f;   // degrees a key press
    static constexpr float GRIP_SLIDE_STEP = 0.01f;  // m a key press
    static constexpr float GRIP_SLIDE_LIMIT = 0.4f;  // m either way
    static constexpr int GRIP_LABEL_FONT_SIZE = 16;
    static constexpr int GRIP_LABEL_OUTLINE = 4;

    // Main's fields the grips act on, read whenever they are needed (each may still be null).
    GripEditor(Fighter* const& player, Fighter* const& enemy, VantrelSettings* const& settings,
               platform::CanvasLayer* const& ui_layer);

    void _load_grip_settings();
    void _apply_grip_to_fighters();
    std::string _grip_character_id() const;
    void _set_grip_from_array(const platform::Value& list);
    GripAdjust _grip_as_array() const { return _grip_values; }
    // A grip as the settings keep it: a list of four numbers.
    static platform::Value _grip_list(const GripAdjust& grip);
    void _toggle_grip_editor();
    // A key the layout produces (a key code) while the editor is open; false when it is no editor key.
    bool _grip_editor_key(int32_t keycode);
    std::string _grip_editor_text() const;

    GripAdjust _grip_values{0.0f, 0.0f, 0.0f, 0.0f};
    bool _grip_editor_active = false;
    platform::Label* _grip_label = nullptr;  // the editor's overlay, made on first use

private:
    platform::Value _setting(const std::string& name, const platform::Value& fallback) const;

    Fighter* const& player_;
    Fighter* const& enemy_;
    VantrelSettings* const& settings_;
    platform::CanvasLayer* const& ui_layer_;
    bool _grip_rival_had_input = true;  // the rival's control when the editor opened
};

}  // namespace vantrel
