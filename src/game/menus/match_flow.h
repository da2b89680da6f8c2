#pragma once
// MatchFlow: the menu layer above the game (layer 20, running while the world is paused). It owns every
// menu screen and match overlay, builds them all once in `setup` and afterwards only shows and hides
// them. Its work is split by screen:
//   match_flow.cpp   set-up, the two input hooks, the back chain, the per-frame pause guard, helpers
//   match_intro.cpp  the countdown that starts a match
//   ink_kit.cpp      the restyle pass into the ink look, the standard button and centre panel
//   main_menu.cpp    the main menu's card, pages, bug link and the panels that open over it
//   pause_menu.cpp   pausing, resuming, restarting and every way out of a match
//   match_over.cpp   the panel after an offline match
//
// It reaches the game only through its MenuHost; the fighters and the settings store it holds directly.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/font.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "platform/core/value.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/style_box.h"

namespace platform {
class Control;
class Label;
class Button;
class BaseButton;
class TextureRect;
class InputEvent;
class ColorRect;
class ScrollContainer;
}  // namespace platform

namespace vantrel {

class MenuHost;
class Fighter;
class VantrelSettings;

class MatchFlow : public platform::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr double COUNT_STEP = 0.42;     // s between the countdown's numbers
    static constexpr double GO_TO_CONTROL = 0.34;  // s from GO to control
    static constexpr float MENU_ROW = 58.0f;       // px between the main menu's rows
    static constexpr float PAUSE_ROW = 68.0f;      // px between the pause menu's rows
    static constexpr float PAD_PRESS_AXIS = 0.6f;  // stick travel that counts as a press on a menu
    static constexpr const char* MENU_SPLASH_TEXTURE = "assets/ui/menu_splash.png";
    static constexpr const char* LOGO_TEXTURE = "assets/ui/logo_vantrel.png";

    MatchFlow();
    ~MatchFlow() override;

    // host_node is the node behind host: the host is asked nothing once that node is gone.
    void setup(MenuHost* host, platform::Node* host_node, Fighter* player, Fighter* enemy, bool is_mobile,
               VantrelSettings* settings);

    void input(platform::InputEvent& event) override;
    void unhandled_input(platform::InputEvent& event) override;
    void process(double delta) override;

    // ---- shell (match_flow.cpp)
    // Open while the pause menu shows, or the settings panel opened from it.
    bool is_pause_overlay_open() const;
    // The pointer is captured while a match is being played on a desktop: no menu or overlay open, the
    // world running and the drawing pad shut. (The window lets it go while it has no focus.)
    bool wants_mouse_captured() const;
    // One step of Esc's and B's back chain; true when it acted.
    bool _menu_back(bool allow_pause);
    // The innermost screen that shows: match over, controls, settings, pause, main menu; or none.
    platform::Control* _active_menu_root() const;
    bool _any_menu_open() const;
    // Depth first in child order, hidden subtrees skipped: the first enabled button that takes focus.
    static platform::BaseButton* _first_focusable(platform::Node* node);
    void _ui_sound(const std::string& sound, double volume_db = -8.0);
    void _set_local_input(bool enabled);
    void _hide_gameplay_hud();
    bool _close_open_symbol_pad();
    void _drop_pending_rune_tap();
    // The control-hint bar's wish to show or hide; the bar is not built yet, so nothing shows.
    void set_controls_visible(bool /*visible_value*/) {}

    // ---- intro (match_intro.cpp)
    // START MATCH's path until the fighter select exists: the duel is set up, then the countdown.
    void start_match();
    // The countdown: 3, 2, 1, GO, then control on and the match running. A newer intro, or a cancel,
    // abandons an older one after any wait.
    platform::Task _run_intro();
    void _cancel_intro();
    int intro_token() const { return _intro_token; }
    const std::string& countdown_text() const;

    // ---- ink kit (ink_kit.cpp)
    void _load_ink_ui();
    void _copy_layout(const platform::Control* from, platform::Control* to) const;
    std::unique_ptr<platform::TextureRect> _ink_texture_rect(const platform::TexturePtr& texture) const;
    platform::StyleBoxPtr _ink_button_style(const glm::vec4& color) const;
    void _inkify(platform::Node* node);
    // The standard menu button: 240 x 54, its top-left corner `pos` from its parent's centre.
    std::unique_ptr<platform::Button> _menu_button(const std::string& text_value, glm::vec2 pos);
    // A titled panel of 480 x 300 at the screen's centre: background, title, body, "Action" button.
    std::unique_ptr<platform::Control> _build_center_panel(const std::string& title_text,
                                                           const std::string& body_text,
                                                           const std::string& action_text);
    void _standardize_center_panel(platform::Control* panel, glm::vec2 old_size);
    bool _is_menu_backdrop(const platform::Node* node) const;

    // ---- main menu (main_menu.cpp)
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
    void _show_credits();
    void _hide_credits();
    void _open_support();
    // Until the fighter select exists, the duel starts as START MATCH did.
    void _show_character_select();
    bool is_menu_panel(const platform::Node* node) const;

    // ---- information panels over the main menu (info_panels.cpp)
    void _build_howto_panel();
    void _build_stats_panel();
    void _build_credit_rows();
    void _show_howto();
    void _hide_howto();
    // Rebuilds the how-to page with the tab's rows (0 BASICS .. 4 HUD) and scrolls it to the top.
    void _show_howto_tab(int index);
    void _tint_howto_key(platform::Control* key_strip, platform::ColorRect* row_background, bool hovered);
    void _show_stats();
    void _hide_stats();
    void _fill_stats_rows();
    // A bucket's wins, losses and win share, or "no matches yet".
    static std::string _record_line(const platform::Value& bucket);
    void _tint_bar(platform::Control* strip, bool hovered);
    void _show_licenses();
    void _hide_licenses();
    void _build_licenses_panel();
    // Action placeholders ("{jump}") to the player's keys, or to the touch controls' words.
    std::string _expand_keys(const std::string& text) const;

    // ---- settings opened from the pause menu (the settings screen itself is not built yet)
    void _show_settings_from_pause();
    void _close_settings();
    void _hide_controls_panel();

    // ---- pause (pause_menu.cpp)
    void _pause_game();
    void _resume_game();
    void _restart_match();
    void _clear_match_ui();
    void _return_to_main_menu();

    // ---- match over (match_over.cpp)
    void offline_show_match_over(const std::string& headline, const std::string& summary);
    void _match_over_rematch();
    void _match_over_change_fighter();
    void _match_over_main_menu();

    // ---- kit assets
    platform::TexturePtr _ink_paper, _ink_frame, _ink_pill;
    platform::FontPtr _ink_font_title, _ink_font_body;

    // ---- screen roots, in drawing order
    platform::Control* _menu_root = nullptr;
    platform::Label* _countdown_label = nullptr;
    platform::Control* _pause_root = nullptr;
    platform::Control* _settings_panel = nullptr;  // holds _controls_panel
    platform::Control* _controls_panel = nullptr;
    platform::Control* _match_over_root = nullptr;
    platform::Control* _character_select = nullptr;
    platform::Button* _mobile_pause_button = nullptr;

    // ---- the main menu's parts
    platform::Control* _menu_shade = nullptr;
    platform::Control* _menu_buttons = nullptr;
    platform::Control* _main_page = nullptr;
    platform::Control* _play_page = nullptr;
    platform::Control* _online_page = nullptr;
    platform::Button* _start_button = nullptr;
    platform::Button* _bug_link = nullptr;
    // The panels that open over the menu; the ones not built yet stay null.
    platform::Control* _stats_panel = nullptr;
    platform::Control* _howto_panel = nullptr;
    platform::Control* _licenses_panel = nullptr;
    platform::Control* _lobby_panel = nullptr;
    platform::Control* _versus_panel = nullptr;
    platform::Control* _credits_panel = nullptr;
    int _versus_pick_slot = 0;

    // ---- the information panels' parts
    std::vector<platform::Button*> _howto_tabs;
    platform::ScrollContainer* _howto_scroll = nullptr;
    platform::Control* _howto_page = nullptr;
    int _howto_tab_index = 0;  // the tab shown last, kept between openings
    platform::Control* _stats_rows = nullptr;
    platform::Control* _licenses_page = nullptr;  // the licence text, a label per paragraph
    bool _howto_first_run_pending = false;  // the very first run opens the how-to once set-up is over

    // ---- pause and match over
    platform::Button* _pause_resume = nullptr;
    platform::Button* _pause_settings = nullptr;
    platform::Button* _pause_restart = nullptr;
    platform::Button* _pause_main_menu = nullptr;
    platform::Control* _match_over_panel = nullptr;
    platform::Label* _match_over_info = nullptr;
    platform::Button* _rematch_button = nullptr;
    platform::Button* _change_fighter_button = nullptr;
    platform::Button* _match_over_menu_button = nullptr;

    // ---- the online pause, kept in force every frame while it lasts
    bool _online_pause_active = false;
    bool _online_pause_restore_input = false;
    bool _settings_return_to_pause = false;

private:
    void _build_countdown();
    void _build_pause_menu();
    platform::Button* _pause_button(const std::string& text_value, float y);
    void _build_mobile_pause_button();
    void _build_match_over_panel();
    void _build_credits_panel();
    void _update_mouse_capture();
    void _inkify_one(platform::Control* c);
    // A controller press that only places the focus on a menu (the hook before the controls).
    bool _focus_first_on_press(platform::InputEvent& event);

    MenuHost* host() const { return host_node_ ? host_ : nullptr; }
    Fighter* player() const { return player_.get(); }
    void set_fighters_input(bool enabled);

    MenuHost* host_ = nullptr;
    platform::Ref<platform::Node> host_node_;
    platform::Ref<Fighter> player_;
    platform::Ref<Fighter> enemy_;
    VantrelSettings* settings_ = nullptr;
    bool mobile_ = false;
    int _intro_token = 0;
};

}  // namespace vantrel
