// Pausing: the pause menu, the touch pause button, resume and restart. (Leaving a match for the main
// menu closes several screens at once and is the layer's, in match_flow.cpp.)
#include "game/menus/pause_menu.h"

#include "game/fighter/fighter.h"
#include "game/menus/control_hints.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_over.h"
#include "game/menus/menu_host.h"
#include "game/menus/settings_panel.h"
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

void PauseMenu::_build_pause_menu() {
    if (_pause_root) return;
    _pause_root = flow_.make_child<platform::Control>("PauseMenu");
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
    _pause_resume->pressed.connect(&flow_, [this] { _resume_game(); });
    _pause_settings = _pause_button("SETTINGS", PAUSE_FIRST_ROW + PAUSE_ROW);
    _pause_settings->pressed.connect(&flow_, [this] { flow_.settings_panel()._show_settings_from_pause(); });
    _pause_restart = _pause_button("RESTART MATCH", PAUSE_FIRST_ROW + 2.0f * PAUSE_ROW);
    _pause_restart->pressed.connect(&flow_, [this] { _restart_match(); });
    _pause_main_menu = _pause_button("MAIN MENU", PAUSE_FIRST_ROW + 3.0f * PAUSE_ROW);
    _pause_main_menu->pressed.connect(&flow_, [this] { flow_._return_to_main_menu(); });
}

platform::Button* PauseMenu::_pause_button(const std::string& text_value, float y) {
    return _pause_root->add_child(flow_.kit()._menu_button(text_value, {-120.0f, y}));
}

void PauseMenu::_build_mobile_pause_button() {
    if (_mobile_pause_button) return;
    _mobile_pause_button = flow_.make_child<platform::Button>("TouchPause", "II");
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
    _mobile_pause_button->pressed.connect(&flow_, [this] { _pause_game(); });
    _mobile_pause_button->hide();
}

void PauseMenu::_pause_game() {
    MenuHost* h = host();
    if (!h || !h->is_match_started() || flow_.is_pause_overlay_open()) return;
    // A match that is over has nothing left to pause, whatever still reads it as running.
    if (flow_.match_over()._match_over_root && flow_.match_over()._match_over_root->is_visible()) return;
    flow_._close_open_symbol_pad();
    flow_._drop_pending_rune_tap();
    const bool online = h->is_online_mode();
    if (online) {
        _online_pause_active = true;
        Fighter* p = player();
        _online_pause_restore_input = p && p->input_enabled;
        flow_._set_local_input(false);
    } else if (tree()) {
        tree()->set_paused(true);
    }
    if (_pause_restart) _pause_restart->set_visible(!online);
    if (_pause_root) _pause_root->show();
    h->set_music_ducked(true);
    flow_._hide_gameplay_hud();
    flow_._update_mouse_capture();
}

void PauseMenu::_resume_game() {
    if (tree()) tree()->set_paused(false);
    MenuHost* h = host();
    if (_online_pause_active) {
        _online_pause_active = false;
        // Not to a fighter that is down or waiting for the next round: that control comes back with
        // the round.
        Fighter* p = player();
        const bool alive = p && p->hp > 0.0f;
        if (_online_pause_restore_input && alive && !(h && h->is_round_resetting())) flow_._set_local_input(true);
    }
    if (_pause_root) _pause_root->hide();
    if (h) h->set_music_ducked(false);
    if (mobile() && _mobile_pause_button) _mobile_pause_button->show();
    if (h) {
        h->set_crosshair_visible(true);
        h->set_mobile_gameplay_visible(true);
    }
    flow_.hints().set_controls_visible(true);
    flow_._update_mouse_capture();
}

// Offline only: its button is hidden online.
// A fresh match through the countdown: the crosshair, the touch controls and the pointer come back at
// its GO, as at the start of any match.
void PauseMenu::_restart_match() {
    if (tree()) tree()->set_paused(false);
    if (_pause_root) _pause_root->hide();
    MenuHost* h = host();
    if (h) {
        h->set_music_ducked(false);
        h->restart_match();
    }
    flow_._update_mouse_capture();
}

}  // namespace vantrel
