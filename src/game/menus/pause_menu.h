#pragma once
// The pause menu and the touch pause button. Offline a pause stops the world (everything but the
// layers that always run); online, where the other machine plays on, it only takes control away from
// the local player, and that online pause is kept in force every frame while it lasts.
#include <string>

#include "game/menus/menu_screen.h"

namespace platform {
class Control;
class Button;
}  // namespace platform

namespace vantrel {

class PauseMenu : public MenuScreen {
public:
    static constexpr float PAUSE_ROW = 68.0f;  // px between the pause menu's rows

    using MenuScreen::MenuScreen;

    void _build_pause_menu();
    void _build_mobile_pause_button();
    void _pause_game();
    void _resume_game();
    // Offline only (its button is hidden online): a fresh match through the countdown.
    void _restart_match();

    platform::Control* _pause_root = nullptr;
    platform::Button* _pause_resume = nullptr;
    platform::Button* _pause_settings = nullptr;
    platform::Button* _pause_restart = nullptr;
    platform::Button* _pause_main_menu = nullptr;
    platform::Button* _mobile_pause_button = nullptr;
    bool _online_pause_active = false;
    bool _online_pause_restore_input = false;  // the local player gets control back when it ends

private:
    platform::Button* _pause_button(const std::string& text_value, float y);
};

}  // namespace vantrel
