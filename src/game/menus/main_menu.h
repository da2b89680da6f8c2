#pragma once
// The main menu: a paper card with the logo and three pages of buttons (main, play, online), the bug
// link under the card, and the rule of the panels that open over it (everything but the shade hides).
// Its root also holds the information panels.
#include <string>

#include "game/menus/menu_screen.h"

namespace platform {
class Node;
class Control;
class Button;
}  // namespace platform

namespace vantrel {

class MainMenu : public MenuScreen {
public:
    static constexpr float MENU_ROW = 58.0f;  // px between the main menu's rows
    static constexpr const char* MENU_SPLASH_TEXTURE = "assets/ui/menu_splash.png";
    static constexpr const char* LOGO_TEXTURE = "assets/ui/logo_vantrel.png";

    using MenuScreen::MenuScreen;

    void _build_menu();
    void _set_menu_page(const std::string& page);
    // "main", "play" or "online": the page that shows.
    std::string menu_page() const;
    void _join_fight();
    void _restore_menu_children();
    // A panel over the main menu: everything but the shade and the panel hides; closing brings the
    // menu back on the page it left.
    void _show_menu_panel(platform::Control* panel);
    void _hide_menu_panel(platform::Control* panel);
    void _open_support();
    bool is_menu_panel(const platform::Node* node) const;

    platform::Control* _menu_root = nullptr;
    platform::Control* _menu_shade = nullptr;
    platform::Control* _menu_buttons = nullptr;
    platform::Control* _main_page = nullptr;
    platform::Control* _play_page = nullptr;
    platform::Control* _online_page = nullptr;
    platform::Button* _start_button = nullptr;
    platform::Button* _bug_link = nullptr;
};

}  // namespace vantrel
