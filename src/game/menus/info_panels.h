#pragma once
// The read-only panels over the main menu: HOW TO PLAY (five tabs of keys and explanations with the
// player's own bindings), STATS (the record kept in the settings), CREDITS and LICENSES (built on first
// use). Their texts are in howto_content.h.
#include <string>
#include <vector>

#include "game/menus/howto_content.h"
#include "game/menus/menu_screen.h"
#include "platform/core/value.h"

namespace platform {
class Control;
class Button;
class ColorRect;
class ScrollContainer;
}  // namespace platform

namespace vantrel {

class InfoPanels : public MenuScreen {
public:
    using MenuScreen::MenuScreen;

    // Under the main menu's root, in this order.
    void _build_stats_panel();
    void _build_howto_panel();
    void _build_credits_panel();

    void _show_howto();
    void _hide_howto();
    // Rebuilds the how-to page with the tab's rows (0 BASICS .. 4 HUD) and scrolls it to the top.
    void _show_howto_tab(int index);
    void _show_stats();
    void _hide_stats();
    void _show_credits();
    void _hide_credits();
    void _show_licenses();
    void _hide_licenses();
    // A bucket's wins, losses and win share, or "no matches yet".
    static std::string _record_line(const platform::Value& bucket);
    // Action placeholders ("{jump}") to the player's keys, or to the touch controls' words.
    std::string _expand_keys(const std::string& text) const;
    // The very first run opens the how-to once set-up and the rest of the start-up step are over.
    void _open_howto_on_first_run();

    // The panels; the licences stay null until first shown.
    platform::Control* _stats_panel = nullptr;
    platform::Control* _howto_panel = nullptr;
    platform::Control* _licenses_panel = nullptr;
    platform::Control* _credits_panel = nullptr;
    std::vector<platform::Button*> _howto_tabs;
    platform::ScrollContainer* _howto_scroll = nullptr;
    platform::Control* _howto_page = nullptr;
    int _howto_tab_index = 0;  // the tab shown last, kept between openings
    platform::Control* _stats_rows = nullptr;
    platform::Control* _licenses_page = nullptr;  // the licence text, a label per paragraph
    bool _howto_first_run_pending = false;

private:
    void _build_credit_rows();
    void _build_licenses_panel();
    void _fill_stats_rows();
    void _tint_howto_key(platform::Control* key_strip, platform::ColorRect* row_background, bool hovered);
    void _tint_bar(platform::Control* strip, bool hovered);
};

}  // namespace vantrel
