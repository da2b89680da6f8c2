// Pausing and every way out of a match: the pause menu, the touch pause button, resume, restart, and
// clearing a match's overlays on the way back to the main menu.
//
// Offline a pause stops the world (everything but the layers that always run); online, where the other
// machine plays on, it only takes control away from the local player.
#include "game/fighter/fighter.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace ink_ui;

namespace {
constexpr glm::vec2 PAUSE_CARD{380.0f, 460.0f};
constexpr float PAUSE_FIRST_ROW = -100.0f;  // px from the centre to RESUME's top
}  // namespace

void MatchFlow::_build_pause_menu() {
    if (_pause_root) return;
    _pause_root = make_child<platform::Control>("PauseMenu");
    _pause_root->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    _pause_root->hide();

    auto* shade = _pause_root->make_child<platform::ColorRect>("Shade", MENU_SHADE);
    shade->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    shade->set_mouse_filter(platform::MouseFilter::Ignore);

    auto* card = _pause_root->make_child<platform::ColorRect>("Card", LIGHT_CARD);
    card->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    card->set_offsets(-PAUSE_CARD.x * 0.5f, -PAUSE_CARD.y * 0.5f, PAUSE_CARD.x * 0.5f, PAUSE_CARD.y * 0.5f);

    auto* title = _pause_root->make_child<platform::Label>("Title", "PAUSED");
    title->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    // Below the card's top stroke, by the rule of every framed panel.
    const float title_top = -PAUSE_CARD.y * 0.5f + framed_title_top(PAUSE_CARD.y);
    title->set_offsets(-PAUSE_CARD.x * 0.5f, title_top, PAUSE_CARD.x * 0.5f, title_top + 60.0f);
    title->set_horizontal_alignment(platform::HAlign::Center);
    title->set_font_size(38);
    title->set_font_color(NEAR_BLACK);

    _pause_resume = _pause_button("RESUME", PAUSE_FIRST_ROW);
    _pause_resume->pressed.connect(this, [this] { _resume_game(); });
    _pause_settings = _pause_button("SETTINGS", PAUSE_FIRST_ROW + PAUSE_ROW);
    _pause_settings->pressed.connect(this, [this] { _show_settings_from_pause(); });
    _pause_restart = _pause_button("RESTART MATCH", PAUSE_FIRST_ROW + 2.0f * PAUSE_ROW);
    _pause_restart->pressed.connect(this, [this] { _restart_match(); });
    _pause_main_menu = _pause_button("MAIN MENU", PAUSE_FIRST_ROW + 3.0f * PAUSE_ROW);
    _pause_main_menu->pressed.connect(this, [this] { _return_to_main_menu(); });
}

platform::Button* MatchFlow::_pause_button(const std::string& text_value, float y) {
    return _pause_root->add_child(_menu_button(text_value, {-120.0f, y}));
}

void MatchFlow::_build_mobile_pause_button() {
    if (_mobile_pause_button) return;
    _mobile_pause_button = make_child<platform::Button>("TouchPause", "II");
    _mobile_pause_button->set_anchors(1.0f, 0.0f, 1.0f, 0.0f);
    _mobile_pause_button->set_offsets(-86.0f, 18.0f, -86.0f + 68.0f, 18.0f + 42.0f);
    _mobile_pause_button->set_font_size(18);
    auto normal = std::make_shared<platform::StyleBoxFlat>(glm::vec4(0.02f, 0.02f, 0.03f, 0.72f));
    normal->set_border_width_all(1.0f);
    normal->border_color = {1.0f, 1.0f, 1.0f, 0.32f};
    normal->set_corner_radius_all(8.0f);
    auto pressed = std::make_shared<platform::StyleBoxFlat>(*normal);
    pressed->bg_color = {0.0f, 0.0f, 0.0f, 0.92f};
    _mobile_pause_button->add_theme_stylebox_override("normal", normal);
    _mobile_pause_button->add_theme_stylebox_override("hover", normal);
    _mobile_pause_button->add_theme_stylebox_override("pressed", pressed);
    _mobile_pause_button->add_theme_stylebox_override("hover_pressed", pressed);
    _mobile_pause_button->pressed.connect(this, [this] { _pause_game(); });
    _mobile_pause_button->hide();
}

void MatchFlow::_pause_game() {
    MenuHost* h = host();
    if (!h || !h->is_match_started() || is_pause_overlay_open()) return;
    // A match that is over has nothing left to pause, whatever still reads it as running.
    if (_match_over_root && _match_over_root->is_visible()) return;
    _close_open_symbol_pad();
    _drop_pending_rune_tap();
    const bool online = h->is_online_mode();
    if (online) {
        _online_pause_active = true;
        Fighter* p = player();
        _online_pause_restore_input = p && p->input_enabled;
        _set_local_input(false);
    } else if (tree()) {
        tree()->set_paused(true);
    }
    if (_pause_restart) _pause_restart->set_visible(!online);
    if (_pause_root) _pause_root->show();
    h->set_music_ducked(true);
    _hide_gameplay_hud();
    _update_mouse_capture();
}

void MatchFlow::_resume_game() {
    if (tree()) tree()->set_paused(false);
    MenuHost* h = host();
    if (_online_pause_active) {
        _online_pause_active = false;
        // Not to a fighter that is down or waiting for the next round: that control comes back with
        // the round.
        Fighter* p = player();
        const bool alive = p && p->hp > 0.0f;
        if (_online_pause_restore_input && alive && !(h && h->is_round_resetting())) _set_local_input(true);
    }
    if (_pause_root) _pause_root->hide();
    if (h) h->set_music_ducked(false);
    if (mobile_ && _mobile_pause_button) _mobile_pause_button->show();
    if (h) {
        h->set_crosshair_visible(true);
        h->set_mobile_gameplay_visible(true);
    }
    set_controls_visible(true);
    _update_mouse_capture();
}

// Offline only: its button is hidden online.
// A fresh match through the countdown: the crosshair, the touch controls and the pointer come back at
// its GO, as at the start of any match.
void MatchFlow::_restart_match() {
    if (tree()) tree()->set_paused(false);
    if (_pause_root) _pause_root->hide();
    MenuHost* h = host();
    if (h) {
        h->set_music_ducked(false);
        h->restart_match();
    }
    _update_mouse_capture();
}

void MatchFlow::_clear_match_ui() {
    _cancel_intro();
    _drop_pending_rune_tap();
    _close_open_symbol_pad();
    _online_pause_active = false;
    if (tree()) tree()->set_paused(false);
    if (_pause_root) _pause_root->hide();
    _hide_controls_panel();
    if (_settings_panel) _settings_panel->hide();
    _settings_return_to_pause = false;
    if (settings_) settings_->save_if_dirty();
    if (_match_over_root) _match_over_root->hide();
    if (MenuHost* h = host()) h->set_music_ducked(false);
    set_fighters_input(false);
    _hide_gameplay_hud();
    _update_mouse_capture();
}

void MatchFlow::_return_to_main_menu() {
    _clear_match_ui();
    _set_menu_page("main");
    _select_versus_slot = 0;
    _from_match_over = false;
    for (platform::Control* p : {_lobby_panel, _versus_panel, _character_select, _credits_panel, _howto_panel,
                                 _licenses_panel, _stats_panel})
        if (p) p->hide();
    _restore_menu_children();
    if (MenuHost* h = host()) {
        h->leave_online_room();
        h->play_music("menu", 0.9);
        h->return_to_main_menu();
    }
    // Leaving a room, ending local versus and resetting the fighters may each have switched control
    // back on.
    set_fighters_input(false);
    if (_menu_root) _menu_root->show();
    set_controls_visible(false);
    _update_mouse_capture();
}

}  // namespace vantrel
