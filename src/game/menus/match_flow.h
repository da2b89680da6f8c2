#pragma once
// MatchFlow: the menu layer above the game (layer 20, running while the world is paused). It owns every
// menu screen and match overlay, builds them all once in `setup` and afterwards only shows and hides
// them. Its work is split by screen:
//   match_flow.cpp   set-up, the two input hooks, the back chain, the per-frame pause guard, helpers
//   match_intro.cpp  the countdown that starts a match, its side numbers, and the hint bar's showing
//   hint_bar.cpp     the control-hint bar's rows and badges (ControlHintBar)
//   character_select.cpp  the fighter select
//   ink_kit.cpp      the restyle pass into the ink look, the standard button and centre panel
//   main_menu.cpp    the main menu's card, pages, bug link and the panels that open over it
//   pause_menu.cpp   pausing, resuming, restarting and every way out of a match
//   match_over.cpp   the panel after an offline match
//   settings_panel.cpp  the settings panel: sliders, toggles, cycles, the two-press RESET
//   controls_panel.cpp  the controls panel and the capture of a new key or mouse button
//
// It reaches the game only through its MenuHost; the fighters and the settings store it holds directly.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "platform/assets/font.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "platform/core/value.h"
#include "platform/assets/texture.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/style_box.h"

namespace platform {
class Control;
class Label;
class Button;
class BaseButton;
class TextureRect;
class HSlider;
class InputEvent;
class Label3D;
class ColorRect;
class ScrollContainer;
}  // namespace platform

namespace vantrel {

class MenuHost;
class Fighter;
class ControlHintBar;
class VantrelSettings;

class MatchFlow : public platform::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr double COUNT_STEP = 0.42;     // s between the countdown's numbers
    static constexpr double GO_TO_CONTROL = 0.34;  // s from GO to control
    static constexpr float MENU_ROW = 58.0f;       // px between the main menu's rows
    static constexpr float PAUSE_ROW = 68.0f;      // px between the pause menu's rows
    static constexpr float PAD_PRESS_AXIS = 0.6f;  // stick travel that counts as a press on a menu
    // Every screen is laid out for this window size and drawn scaled to fit the real window, keeping
    // its aspect: the full-screen roots stretch to the window's shape, the panels keep their proportions.
    static constexpr glm::vec2 DESIGN_SIZE{1280.0f, 720.0f};
    // The layer's scale for a window of this size (1 for an unknown size).
    static float fit_scale(glm::vec2 window_size);
    static constexpr const char* MENU_SPLASH_TEXTURE = "assets/ui/menu_splash.png";
    static constexpr const char* LOGO_TEXTURE = "assets/ui/logo_vantrel.png";
    static constexpr const char* CONTROL_SWASH_LEFT_TEXTURE = "assets/ui/control_swash_left.png";
    static constexpr const char* CONTROL_SWASH_RIGHT_TEXTURE = "assets/ui/control_swash_right.png";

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

    // ---- intro and hint bar (match_intro.cpp)
    // A duel at once through the countdown, past the fighter select (the command line and the tools).
    void start_match();
    // The countdown: 3, 2, 1, GO, then control on and the match running. A newer intro, or a cancel,
    // abandons an older one after any wait.
    platform::Task _run_intro();
    // One fixed step's scaled time: what each step of the countdown's waits counts.
    double _scaled_step() const;
    static constexpr double STEP_EPSILON = 1e-6;  // s: a sum of steps falls a hair short
    void _cancel_intro();
    int intro_token() const { return _intro_token; }
    // What the countdown shows now, at the centre or beside the player; empty when it shows nothing.
    const std::string& countdown_text() const;
    // The numbers beside each fighter; false when there is no player to stand them by.
    bool _show_side_count(const std::string& text_value);
    void _hide_side_count();
    platform::Label3D* side_count_label(int index) const;
    // The hint bar shows only when asked, with hints on, on desktop and outside local versus.
    void set_controls_visible(bool visible_value);
    bool controls_visible() const;
    // Every frame: the hint texts of the normal, splash and dragon-ready states.
    void refresh_mode_hints(bool dragon_ready = false);
    // The badges from the current bindings (also after every rebinding).
    void _refresh_hint_keys();
    void _prepare_control_reveal();
    void _reveal_hint(const std::string& hint_name);
    ControlHintBar* hint_bar() const { return _hint_bar; }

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

    // ---- settings (settings_panel.cpp)
    static constexpr const char* QUALITY_NAMES[] = {"LOW", "MEDIUM", "HIGH"};
    static constexpr const char* DIFFICULTY_NAMES[] = {"EASY", "NORMAL", "HARD"};
    static constexpr int64_t RESET_ARM_MSEC = 3000;     // a first RESET press stays armed this long
    static constexpr double RESET_DISARM_DELAY = 3.05;  // s of real time until the armed RESET is checked
    void _build_settings_panel();
    void _show_settings_from_menu();
    void _show_settings_from_pause();
    void _close_settings();
    void _on_setting_changed(const std::string& setting_name, const platform::Value& value);
    void _save_pending_settings();
    void _add_setting_slider(const std::string& label, const std::string& setting, double minimum, double maximum,
                             double step);
    void _add_setting_toggle(const std::string& label, const std::string& setting);
    void _add_graphics_row();
    void _add_difficulty_row();
    void _on_setting_slider_changed(const std::string& setting, double value);
    void _update_setting_value_label(const std::string& setting, double value);
    void _on_setting_toggle_changed(const std::string& setting, bool on);
    int _current_graphics_quality() const;
    void _refresh_graphics_button();
    void _cycle_graphics_quality();
    int _current_difficulty() const;
    void _refresh_difficulty_button();
    void _cycle_difficulty();
    std::string _current_touch_layout() const;
    void _refresh_touch_layout_button();
    void _toggle_touch_layout();
    void _on_settings_reset_pressed();
    void _disarm_settings_reset(int arming);
    // The text a slider row shows: "82%" for a share, "1.00x" for the look-speed factor.
    static std::string setting_value_text(const std::string& setting, double value);

    // ---- controls (controls_panel.cpp)
    static constexpr const char* PRESS_A_KEY = "PRESS A KEY...";
    void _build_controls_panel();
    void _show_controls_panel();
    void _hide_controls_panel();
    void _begin_rebind(Action action);
    void _cancel_rebind();
    void _reset_controls();
    // The capture, offered every input event first; true when the event was used.
    bool _rebind_input(platform::InputEvent& event);
    // The action's binding text from the host; its name in upper case when the host cannot name it.
    std::string _binding_label(Action action) const;
    void _refresh_control_labels();
    // The keys the game keeps for itself (the manga look, the far camera, the debug editor, the training
    // reset): a binding there would make one press do two things. Empty when the key is free.
    static std::string reserved_key_name(int physical_key, int32_t keycode);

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

    // ---- fighter select (character_select.cpp)
    void _show_character_select();
    void _refresh_select_room_label();
    void _refresh_select_pad_hint();
    void _select_pad_input(platform::InputEvent& event);
    void _select_step(int direction);
    void _select_color(int index);
    void _select_mode(int index);
    void _cycle_select_mode(int step);
    void _cycle_select_weapon(int step);
    void _toggle_select_arena();
    void _toggle_select_abilities();
    void _confirm_character();
    void _back_from_select();
    bool _select_is_splash() const;
    bool select_showing() const;
    // The select's keys, from the layer's unhandled input: every key event stays on the screen.
    void _select_key_input(platform::InputEvent& event);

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
    ControlHintBar* _hint_bar = nullptr;
    platform::TexturePtr _swash_left, _swash_right;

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

    // ---- the fighter select's state
    int _select_index = 0;
    int _select_color_index = 0;
    int _select_mode_index = 0;
    bool _select_arena_night = false;
    bool _select_abilities_on = false;
    std::string _select_weapon = "brush";
    std::string _select_gun = "blaster";
    bool _select_busy = false;
    // 0 solo and online, 1 or 2 a local versus player's pick.
    int _select_versus_slot = 0;
    // Opened by CHANGE FIGHTER after an offline match: BACK then leaves that match for the main menu.
    bool _from_match_over = false;
    std::vector<platform::Control*> _select_buttons;
    // The last state (-1, 0, 1) of each controller's left-stick axis, keyed "device:axis".
    std::map<std::string, int> _select_pad_axis;
    // Player 1's rules as the versus setup records them, shown on player 2's screen.
    std::string _versus_rules_mode = "duel";
    bool _versus_rules_night = false;
    bool _versus_rules_abilities = false;
    // The screen's parts.
    platform::Label* _select_title = nullptr;
    platform::Label* _select_room_label = nullptr;
    platform::TextureRect* _select_portrait = nullptr;
    platform::Control* _select_portrait_box = nullptr;
    std::vector<platform::TextureRect*> _select_dashes;
    platform::TextureRect* _select_name_bar = nullptr;
    platform::Label* _select_name = nullptr;
    platform::Label* _select_tagline = nullptr;
    platform::Label* _select_ability = nullptr;
    std::vector<platform::TextureRect*> _select_stat_bars;
    std::vector<platform::Button*> _select_swatches;
    platform::Label* _select_color_name = nullptr;
    platform::Label* _select_mode_label = nullptr;
    std::vector<platform::Button*> _select_mode_buttons;
    platform::Label* _select_weapon_label = nullptr;
    platform::Button* _select_weapon_prev = nullptr;
    platform::Button* _select_weapon_name = nullptr;
    platform::Button* _select_weapon_next = nullptr;
    platform::Label* _select_weapon_tagline = nullptr;
    platform::Label* _select_match_label = nullptr;
    platform::Button* _select_arena_button = nullptr;
    platform::Button* _select_abilities_button = nullptr;
    platform::Label* _select_rules_line = nullptr;
    platform::Button* _select_back_button = nullptr;
    platform::Button* _select_fight_button = nullptr;
    platform::Label* _select_loading = nullptr;
    platform::Label* _select_pad_hint = nullptr;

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

    // ---- the settings and controls panels
    struct SettingSlider {
        platform::HSlider* slider = nullptr;
        platform::Label* value_label = nullptr;
    };
    platform::Control* _settings_card = nullptr;  // the panel's own content, covered by the controls panel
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
    std::map<Action, platform::Button*> _control_key_buttons;
    std::optional<Action> _rebinding_action;  // the row waiting for its new key or button
    // The reserved key a capture refused, shown in the waiting row until the next key.
    std::string _rebind_refused_key;
    platform::Button* _controls_back_button = nullptr;
    platform::Button* _controls_defaults_button = nullptr;

private:
    void _build_countdown();
    void _build_pause_menu();
    platform::Button* _pause_button(const std::string& text_value, float y);
    void _build_mobile_pause_button();
    void _build_match_over_panel();
    void _build_credits_panel();
    void _build_hint_bar();
    void _build_character_select();
    void _style_character_select();
    platform::Label* _select_label(platform::Control* parent, const std::string& text, glm::vec2 pos, glm::vec2 size,
                                   int font_size);
    platform::Label* _select_row_label(platform::Control* parent, const std::string& text, float y);
    platform::Button* _select_arrow_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                           glm::vec2 size);
    platform::Button* _select_row_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                         glm::vec2 size);
    void _apply_select_slot_layout();
    void _load_select_weapon();
    void _save_select_weapon();
    void _refresh_character_select();
    void _refresh_select_color();
    void _refresh_select_mode();
    void _refresh_select_options();
    void _select_set_busy(bool busy);
    platform::Task _confirm_solo();
    void _confirm_versus_pick();
    bool _hints_enabled() const;
    void _update_mouse_capture();
    // The layer's scale follows the window's size.
    void _fit_to_window();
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
    std::string _mode_hint_state;
    std::vector<platform::Ref<platform::Label3D>> _side_counts;
};

}  // namespace vantrel
