// When the control-hint bar shows, the texts of its states and the badges from the bindings.
#include "game/menus/control_hints.h"

#include "game/fighter/fighter.h"
#include "game/menus/controls_panel.h"
#include "game/menus/hint_bar.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/shell/settings_manager.h"
#include "platform/assets/image.h"

namespace vantrel {

// Later calls keep the first bar. It starts hidden, so nothing shows until set_controls_visible
// asks for it.
void ControlHints::_build_hint_bar() {
    if (_hint_bar) return;
    _swash_left = platform::load_texture(CONTROL_SWASH_LEFT_TEXTURE);
    _swash_right = platform::load_texture(CONTROL_SWASH_RIGHT_TEXTURE);
    _hint_bar = flow_.make_child<ControlHintBar>();
    _hint_bar->build(_swash_left, _swash_right, nullptr);
    _hint_bar->hide();
}

bool ControlHints::_hints_enabled() const {
    // Hints count as on when there are no settings to ask.
    if (!settings()) return true;
    return platform::value::to_bool(settings()->get_value("hints_enabled", true), true);
}

void ControlHints::set_controls_visible(bool visible_value) {
    if (!_hint_bar) return;
    const MenuHost* h = host();
    // Local versus overrules the caller, so even a request to show hides the bar there.
    if (h && h->is_local_versus()) visible_value = false;
    _hint_bar->set_visible(visible_value && !mobile() && _hints_enabled());
    const Fighter* p = player();
    // Runs on hiding too, and a missing player counts as not ready.
    refresh_mode_hints(p && p->special_ready());
}

bool ControlHints::controls_visible() const {
    return _hint_bar && _hint_bar->is_visible();
}

void ControlHints::refresh_mode_hints(bool dragon_ready) {
    const MenuHost* h = host();
    const bool splash = h && h->current_game_mode() == GameMode::Splash;
    // A ready special matters only in Splash mode: with dragon_ready true in another mode the
    // state is still "normal".
    const std::string state = splash ? (dragon_ready ? "dragon" : "splash") : "normal";
    // Unchanged states stop here, so calling this each frame doesn't rewrite the bar's texts.
    if (state == _mode_hint_state) return;
    _mode_hint_state = state;
    if (_hint_bar) _hint_bar->apply_mode_state(state);
}

void ControlHints::_refresh_hint_keys() {
    const MenuHost* h = host();
    if (!_hint_bar || !h) return;
    // A host that cannot name bindings leaves the built-in texts.
    if (h->get_binding_text(Action::Jump).empty()) return;
    // Labels come from the controls panel, so badges match its key buttons; an action without
    // binding text shows its upper-case name.
    _hint_bar->_refresh_hint_keys([this](Action action) { return flow_.controls_panel()._binding_label(action); });
}

void ControlHints::_prepare_control_reveal() {
    if (_hint_bar) _hint_bar->_prepare_control_reveal();
}

// Does nothing until _build_hint_bar has made the bar.
void ControlHints::_reveal_hint(const std::string& hint_name) {
    if (_hint_bar) _hint_bar->_reveal_hint(hint_name);
}

}  // namespace vantrel
