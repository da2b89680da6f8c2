#pragma once
// When the control-hint bar shows and what it says: only when asked, with hints on, on desktop and
// outside local versus; the normal, splash and dragon-ready texts; the badges from the current bindings.
// The bar itself is ControlHintBar (hint_bar.h).
#include <string>

#include "game/menus/menu_screen.h"
#include "platform/assets/texture.h"

namespace vantrel {

class ControlHintBar;

class ControlHints : public MenuScreen {
public:
    static constexpr const char* CONTROL_SWASH_LEFT_TEXTURE = "assets/ui/control_swash_left.png";
    static constexpr const char* CONTROL_SWASH_RIGHT_TEXTURE = "assets/ui/control_swash_right.png";

    using MenuScreen::MenuScreen;

    void _build_hint_bar();
    void set_controls_visible(bool visible_value);
    bool controls_visible() const;
    // Every frame: the hint texts of the normal, splash and dragon-ready states.
    void refresh_mode_hints(bool dragon_ready = false);
    // The badges from the current bindings (also after every rebinding).
    void _refresh_hint_keys();
    void _prepare_control_reveal();
    void _reveal_hint(const std::string& hint_name);
    bool _hints_enabled() const;
    ControlHintBar* hint_bar() const { return _hint_bar; }

private:
    ControlHintBar* _hint_bar = nullptr;
    platform::TexturePtr _swash_left, _swash_right;
    std::string _mode_hint_state;
};

}  // namespace vantrel
