// Main and the HUD and statistics: it builds the HUD on the interface layer and the results keeper,
// forwards what the round flow, the modes and the menus call on it by name, and answers what the HUD
// asks of the game.
#include "game/fighter/fighter.h"
#include "game/hud/game_hud.h"
#include "game/main/main.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/rules/match_results.h"
#include "platform/os/system.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/gui.h"

namespace vantrel {

void Main::_build_score_hud() {
    if (!hud_) {
        hud_ = std::make_unique<GameHud>();
        hud_->setup(this, this, ui_layer, player, enemy);
    }
    hud_->_build_score_hud();
    _score_hud_root = hud_->_score_hud_root;
    if (!results_) results_ = std::make_unique<MatchResults>();
    results_->setup(this, this, settings, player);
}

void Main::_build_crosshair() {
    if (!hud_) _build_score_hud();
    hud_->_build_crosshair();
    crosshair_root = hud_->crosshair_root;
}

void Main::_refresh_score_hud() {
    if (hud_) hud_->_refresh_score_hud();
}

void Main::set_crosshair_visible(bool visible) {
    if (hud_) hud_->set_crosshair_visible(visible);
}

void Main::_update_cannon_reticles() {
    if (!hud_) return;
    hud_->set_clock_text(timer_text);
    hud_->_update_cannon_reticles();
}

void Main::_fit_ui_to_window() {
    if (!ui_layer || !tree()) return;
    const glm::vec2 s(MatchFlow::fit_scale(platform::Gui::of(*tree()).viewport_size()));
    if (ui_layer->scale() != s) ui_layer->set_scale(s);
}

void Main::record_match_result(int result) {
    if (results_) results_->record_match_result(result);
}

std::string Main::stats_summary() const {
    return results_ ? results_->stats_summary() : std::string();
}

// Outside local versus the hints name a controller's buttons only while the solo player's last input
// came from one; no controller driver is connected yet, so that is the keyboard.
HintDevice Main::_hint_device(int /*index*/) const {
    if (mobile_ui) return HintDevice::Touch;
    return HintDevice::Keyboard;
}

platform::FontPtr Main::_hud_title_font() const {
    return match_flow ? match_flow->kit()._ink_font_title : nullptr;
}

std::string Main::touch_layout() const {
    return platform::value::to_string(_setting("touch_layout", "tap"), "tap");
}

void Main::set_touch_layout(const std::string& layout) {
    if (layout != "tap" && layout != "buttons") return;
    _store_setting("touch_layout", layout);
}

}  // namespace vantrel
