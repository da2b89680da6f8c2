#pragma once
// The panel after an offline match: the headline and the player's record, then REMATCH, CHANGE
// FIGHTER or MAIN MENU. The world is not paused under it: the match has already stopped.
#include <string>

#include "game/menus/menu_screen.h"

namespace platform {
class Control;
class Label;
class Button;
}  // namespace platform

namespace vantrel {

class MatchOver : public MenuScreen {
public:
    using MenuScreen::MenuScreen;

    void _build_match_over_panel();
    void offline_show_match_over(const std::string& headline, const std::string& summary);
    void _match_over_rematch();
    void _match_over_change_fighter();
    void _match_over_main_menu();

    platform::Control* _match_over_root = nullptr;
    platform::Control* _match_over_panel = nullptr;
    platform::Label* _match_over_info = nullptr;
    platform::Button* _rematch_button = nullptr;
    platform::Button* _change_fighter_button = nullptr;
    platform::Button* _match_over_menu_button = nullptr;
};

}  // namespace vantrel
