#pragma once
// The settings panel: four volumes, look speed and camera shake on sliders, the on/off options, the
// graphics and difficulty cycles, the touch layout on touch UIs, and a RESET that asks twice. It holds
// the controls panel. Opened from the main menu or the pause menu, it closes back to where it came from.
#include <cstdint>
#include <map>
#include <string>

#include "game/menus/menu_screen.h"
#include "platform/core/value.h"

namespace platform {
class Control;
class Label;
class Button;
class HSlider;
}  // namespace platform

namespace vantrel {

class SettingsPanel : public MenuScreen {
public:
    static constexpr const char* QUALITY_NAMES[] = {"LOW", "MEDIUM", "HIGH"};
    static constexpr const char* DIFFICULTY_NAMES[] = {"EASY", "NORMAL", "HARD"};
    static constexpr int64_t RESET_ARM_MSEC = 3000;     // a first RESET press stays armed this long
    static constexpr double RESET_DISARM_DELAY = 3.05;  // s of real time until the armed RESET is checked

    using MenuScreen::MenuScreen;

    void _build_settings_panel();
    void _show_settings_from_menu();
    void _show_settings_from_pause();
    void _close_settings();
    // The store's `setting_changed`: a change made anywhere (RESET, F2, F3) shows here at once.
    void _on_setting_changed(const std::string& setting_name, const platform::Value& value);
    void _save_pending_settings();
    void _on_setting_slider_changed(const std::string& setting, double value);
    void _on_setting_toggle_changed(const std::string& setting, bool on);
    void _cycle_graphics_quality();
    void _cycle_difficulty();
    void _toggle_touch_layout();
    void _on_settings_reset_pressed();
    // The text a slider row shows: "82%" for a share, "1.00x" for the look-speed factor.
    static std::string setting_value_text(const std::string& setting, double value);

    struct SettingSlider {
        platform::HSlider* slider = nullptr;
        platform::Label* value_label = nullptr;
    };
    platform::Control* _settings_panel = nullptr;  // holds the controls panel
    platform::Control* _settings_card = nullptr;   // the panel's own content, covered by the controls panel
    std::map<std::string, SettingSlider> _setting_sliders;
    std::map<std::string, platform::Button*> _setting_toggles;
    platform::Button* _graphics_button = nullptr;
    platform::Button* _difficulty_button = nullptr;
    platform::Button* _touch_layout_button = nullptr;
    platform::Button* _controls_button = nullptr;
    platform::Button* _settings_reset_button = nullptr;
    platform::Button* _settings_back_button = nullptr;
    int64_t _reset_armed_until_msec = 0;
    int _reset_arming = 0;  // counts the armings, so a leftover timer knows it is one
    // Opened from the pause menu: closing goes back there, and the pause overlay counts as open.
    bool _settings_return_to_pause = false;

private:
    void _add_setting_slider(const std::string& label, const std::string& setting, double minimum, double maximum,
                             double step);
    void _add_setting_toggle(const std::string& label, const std::string& setting);
    void _add_graphics_row();
    void _add_difficulty_row();
    void _update_setting_value_label(const std::string& setting, double value);
    int _current_graphics_quality() const;
    void _refresh_graphics_button();
    int _current_difficulty() const;
    void _refresh_difficulty_button();
    std::string _current_touch_layout() const;
    void _refresh_touch_layout_button();
    void _disarm_settings_reset(int arming);
};

}  // namespace vantrel
