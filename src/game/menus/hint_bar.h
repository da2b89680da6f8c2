#pragma once
// The control-hint bar: six rows in the bottom corners that name the keys of Skill, Jump and Move on
// the left and Look, Attack and Heavy on the right, with the player's current bindings. It slides in
// pair by pair during the countdown and then stays up in play; MatchFlow decides when it shows.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "platform/assets/font.h"
#include "platform/assets/texture.h"
#include "platform/ui/control.h"

namespace platform {
class Label;
class TextureRect;
}  // namespace platform

namespace vantrel {

class ControlHintBar : public platform::Control {
public:
    static constexpr float ROW_WIDTH = 278.0f;
    static constexpr float ROW_HEIGHT = 54.0f;
    static constexpr float ROW_STEP = 57.0f;      // px between the tops of two rows
    static constexpr float LEFT_TOP = 192.0f;     // the left group's top, px above the bottom edge
    static constexpr float LEFT_INSET = 20.0f;    // px in from the left edge
    static constexpr float RIGHT_INSET = 300.0f;  // the right group's left edge, px in from the right
    static constexpr float BADGE_HEIGHT = 36.0f;
    static constexpr float LABEL_GAP = 16.0f;     // px between a badge and its action label
    static constexpr float REVEAL_SHIFT = 14.0f;  // px outward a row starts its reveal from
    static constexpr double REVEAL_MOVE_TIME = 0.18;   // s
    static constexpr double REVEAL_FADE_TIME = 0.14;   // s

    // The hint rows, in building order: left side top to bottom, then right side top to bottom.
    static constexpr std::array<const char*, 6> HINT_NAMES{"skill", "jump", "move", "look", "attack", "heavy"};

    struct Hint {
        platform::Control* row = nullptr;
        platform::Control* key = nullptr;  // the badge
        platform::Label* action = nullptr;
        platform::TextureRect* strip = nullptr;
        glm::vec2 base_position{0.0f};  // the row's resting position
        bool left = true;
        std::string key_text;  // what the badge shows
        float key_width = 0.0f;
    };

    ControlHintBar();

    // Builds the six rows with their built-in key texts; a missing swash texture leaves the strips empty.
    void build(const platform::TexturePtr& swash_left, const platform::TexturePtr& swash_right,
               const platform::FontPtr& label_font);
    bool is_built() const { return !hints_.empty(); }

    // The badges from the bindings; `binding_text` gives an action's text. Every row but "look".
    void _refresh_hint_keys(const std::function<std::string(Action)>& binding_text);
    // "normal", "splash" or "dragon": the action texts and the skill row that go with the state.
    void apply_mode_state(const std::string& state);
    // Every row 14 px outward and fully transparent, ready to slide in.
    void _prepare_control_reveal();
    // The row back to its place and opaque (unknown names are ignored).
    void _reveal_hint(const std::string& hint_name);

    const Hint* hint(const std::string& name) const;

    // The badge of a key text: the WASD group, a mouse, or a key cap `key_width` wide.
    static std::unique_ptr<platform::Control> _build_reference_badge(const std::string& key_text, float key_width);
    // 82 for "WASD", 56 for the mouse badges, else the larger of 48 and 18 + 11 per character.
    static float key_width_for(const std::string& key_text);

private:
    Hint& _make_hint(const std::string& name, bool left, int row_index, const std::string& key_text,
                     float key_width, const std::string& action_text);
    void _set_badge(Hint& h, const std::string& key_text, float key_width);

    std::vector<std::pair<std::string, Hint>> hints_;
    platform::TexturePtr swash_left_, swash_right_;
    platform::FontPtr label_font_;
};

}  // namespace vantrel
