// MatchFlow's shell: set-up, the input hooks before and after the interface controls, the back chain,
// the per-frame guard of an online pause and the small helpers every screen uses.
#include "game/menus/match_flow.h"

#include <algorithm>

#include "game/fighter/fighter.h"
#include "game/menus/hint_bar.h"
#include "game/menus/menu_host.h"
#include "game/shell/settings_manager.h"
#include "platform/core/display.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"

namespace vantrel {

MatchFlow::MatchFlow() : platform::CanvasLayer("MatchFlow", LAYER) {
    set_process_while_paused(true);
}
MatchFlow::~MatchFlow() = default;

void MatchFlow::setup(MenuHost* host, platform::Node* host_node, Fighter* player, Fighter* enemy,
                      bool is_mobile, VantrelSettings* settings) {
    host_ = host;
    host_node_ = platform::Ref<platform::Node>(host_node);
    player_ = platform::Ref<Fighter>(player);
    enemy_ = platform::Ref<Fighter>(enemy);
    mobile_ = is_mobile;
    settings_ = settings;
    set_layer(LAYER);
    set_process_while_paused(true);
    _fit_to_window();

    _swash_left = platform::load_texture(CONTROL_SWASH_LEFT_TEXTURE);
    _swash_right = platform::load_texture(CONTROL_SWASH_RIGHT_TEXTURE);

    // The screens, in drawing order: the hint bar under everything, the main menu with its panels,
    // the countdown, the pause menu, the settings panel (holding the controls panel), the match-over
    // panel, the fighter select.
    _build_hint_bar();
    _build_menu();
    _build_pause_menu();
    _build_settings_panel();
    _build_match_over_panel();
    if (_pause_settings) _pause_settings->set_disabled(!_settings_panel);
    if (settings_) {
        settings_->setting_changed.connect(
            this, [this](const std::string& name, const platform::Value& value) { _on_setting_changed(name, value); });
    }
    _build_character_select();
    _refresh_hint_keys();

    _load_ink_ui();
    for (platform::Control* root : {_menu_root, _pause_root, _settings_panel, _character_select, _match_over_root})
        if (root) _inkify(root);
    _style_character_select();

    // The very first run opens the how-to once, after set-up and the rest of the start-up step.
    if (settings_) {
        const platform::Value seen = settings_->get_value("howto_seen", false);
        if (!(seen.is_boolean() && seen.get<bool>())) {
            settings_->set_value("howto_seen", true);
            _howto_first_run_pending = true;
        }
    }

    if (_countdown_label && _ink_font_title) _countdown_label->set_font(_ink_font_title);
    if (mobile_) _build_mobile_pause_button();

    set_fighters_input(false);
    set_controls_visible(false);
    _update_mouse_capture();
}

// ------------------------------------------------------------------ helpers

float MatchFlow::fit_scale(glm::vec2 window_size) {
    if (!(window_size.x > 0.0f && window_size.y > 0.0f)) return 1.0f;
    return std::min(window_size.x / DESIGN_SIZE.x, window_size.y / DESIGN_SIZE.y);
}

void MatchFlow::_fit_to_window() {
    if (!tree()) return;
    const float s = fit_scale(platform::Gui::of(*tree()).viewport_size());
    if (scale() != glm::vec2(s)) set_scale(glm::vec2(s));
}

void MatchFlow::set_fighters_input(bool enabled) {
    for (Fighter* f : {player_.get(), enemy_.get()})
        if (f) f->set_input_enabled(enabled);
}

void MatchFlow::_ui_sound(const std::string& sound, double volume_db) {
    if (MenuHost* h = host()) h->play_ui_sound(sound, volume_db);
}

void MatchFlow::_set_local_input(bool enabled) {
    if (MenuHost* h = host()) h->_set_local_gameplay_input_enabled(enabled);
}

void MatchFlow::_hide_gameplay_hud() {
    if (MenuHost* h = host()) {
        h->set_crosshair_visible(false);
        h->set_mobile_gameplay_visible(false);
    }
    if (_mobile_pause_button) _mobile_pause_button->hide();
    set_controls_visible(false);
}

bool MatchFlow::_close_open_symbol_pad() {
    MenuHost* h = host();
    if (!h || !h->is_drawing_pad_open()) return false;
    h->_close_symbols();
    return true;
}

void MatchFlow::_drop_pending_rune_tap() {
    MenuHost* h = host();
    if (h && h->rune_press_time() >= 0.0 && !h->is_rune_charging()) h->set_rune_press_time(-1.0);
}

bool MatchFlow::is_pause_overlay_open() const {
    if (_pause_root && _pause_root->is_visible()) return true;
    return _settings_return_to_pause && _settings_panel && _settings_panel->is_visible();
}

platform::Control* MatchFlow::_active_menu_root() const {
    for (platform::Control* c : {_match_over_root, _controls_panel, _settings_panel, _pause_root, _menu_root})
        if (c && c->is_visible()) return c;
    return nullptr;
}

bool MatchFlow::_any_menu_open() const {
    return _active_menu_root() || (_character_select && _character_select->is_visible());
}

platform::BaseButton* MatchFlow::_first_focusable(platform::Node* node) {
    if (!node) return nullptr;
    if (auto* c = dynamic_cast<platform::Control*>(node)) {
        if (!c->is_visible()) return nullptr;
        auto* b = dynamic_cast<platform::BaseButton*>(c);
        if (b && !b->is_disabled() && b->focus_mode() != platform::FocusMode::None) return b;
    }
    for (const auto& child : node->children())
        if (platform::BaseButton* b = _first_focusable(child.get())) return b;
    return nullptr;
}

// ------------------------------------------------------------------ the back chain

namespace {

bool shows(const platform::Control* c) { return c && c->is_visible(); }

// What the back chain's conditions read besides the screens.
struct BackContext {
    bool allow_pause;
    bool match_started;
    bool pad_open;
};

struct BackStep {
    bool menu_only;  // applies only while the main menu's root shows
    bool (*applies)(const MatchFlow& m, const BackContext& c);
    void (*act)(MatchFlow& m);
};

// Esc and B: the drawing pad, then the innermost open panel, then a paused match resumes, and (Esc
// only) a running match pauses.
const BackStep BACK_CHAIN[] = {
    {false, [](const MatchFlow&, const BackContext& c) { return c.pad_open; },
     [](MatchFlow& m) { m._close_open_symbol_pad(); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m._controls_panel); },
     [](MatchFlow& m) { m._hide_controls_panel(); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m._settings_panel); },
     [](MatchFlow& m) { m._close_settings(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._licenses_panel); },
     [](MatchFlow& m) { m._hide_licenses(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._credits_panel); },
     [](MatchFlow& m) { m._hide_credits(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._howto_panel); },
     [](MatchFlow& m) { m._hide_howto(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._stats_panel); },
     [](MatchFlow& m) { m._hide_stats(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._lobby_panel); },
     [](MatchFlow& m) { m._hide_menu_panel(m._lobby_panel); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._versus_panel); },
     [](MatchFlow& m) { m._hide_menu_panel(m._versus_panel); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._online_page); },
     [](MatchFlow& m) { m._set_menu_page("play"); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m._play_page); },
     [](MatchFlow& m) { m._set_menu_page("main"); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m._pause_root); },
     [](MatchFlow& m) { m._resume_game(); }},
    // Never under the match-over panel, even while the match still reads as running.
    {false,
     [](const MatchFlow& m, const BackContext& c) {
         return c.allow_pause && c.match_started && !shows(m._match_over_root);
     },
     [](MatchFlow& m) { m._pause_game(); }},
};

}  // namespace

bool MatchFlow::_menu_back(bool allow_pause) {
    const MenuHost* h = host();
    const BackContext context{allow_pause, h && h->is_match_started(), h && h->is_drawing_pad_open()};
    const bool menu_shows = shows(_menu_root);
    for (const BackStep& step : BACK_CHAIN) {
        if (step.menu_only && !menu_shows) continue;
        if (!step.applies(*this, context)) continue;
        step.act(*this);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ input

bool MatchFlow::_focus_first_on_press(platform::InputEvent& event) {
    using namespace platform;
    bool press = false;
    if (auto* b = event_as<PadButtonEvent>(event)) {
        press = b->pressed && b->button != PadButton::Right && b->button != PadButton::Start;
    } else if (auto* a = event_as<PadAxisEvent>(event)) {
        press = (a->axis == PadAxis::LeftX || a->axis == PadAxis::LeftY) && std::abs(a->value) > PAD_PRESS_AXIS;
    } else if (auto* k = event_as<KeyEvent>(event)) {
        // The keyboard's menu keys follow the same rule, so arrows and Tab can reach a menu that
        // nothing has focused yet.
        const UiAction act = ui_action_of(*k);
        press = act == UiAction::Left || act == UiAction::Right || act == UiAction::Up ||
                act == UiAction::Down || act == UiAction::FocusNext || act == UiAction::FocusPrevious;
    }
    if (!press) return false;
    Control* screen = _active_menu_root();
    if (!screen || !tree()) return false;
    Gui& gui = Gui::of(*tree());
    if (Control* f = gui.focus_owner(); f && f->is_visible_in_tree()) return false;
    BaseButton* first = _first_focusable(screen);
    if (!first) return false;
    first->grab_focus();
    event.handled = true;
    return true;
}

void MatchFlow::input(platform::InputEvent& event) {
    using namespace platform;
    if (event.handled || !tree()) return;
    // A controls row waiting for its new key or button sees everything first.
    if (_rebind_input(event)) return;
    if (event_as<MouseMotionEvent>(event)) {
        // The mouse takes over from the controller: its focus highlight goes at once.
        Gui& gui = Gui::of(*tree());
        if (dynamic_cast<BaseButton*>(gui.focus_owner())) gui.set_focus(nullptr);
        return;
    }
    // The fighter select takes controllers itself, and gives no button the focus.
    if (select_showing()) return;
    _focus_first_on_press(event);
}

void MatchFlow::unhandled_input(platform::InputEvent& event) {
    using namespace platform;
    if (event.handled) return;
    if (select_showing()) {
        if (event_as<PadButtonEvent>(event) || event_as<PadAxisEvent>(event)) {
            _select_pad_input(event);
            event.handled = true;
            return;
        }
        if (event_as<KeyEvent>(event)) {
            _select_key_input(event);
            return;
        }
    }
    if (auto* b = event_as<PadButtonEvent>(event); b && b->pressed) {
        if (b->button == PadButton::Start) {
            MenuHost* h = host();
            if (_close_open_symbol_pad()) {
                event.handled = true;
            } else if (shows(_pause_root) && !shows(_settings_panel)) {
                _resume_game();
                event.handled = true;
            } else if (h && h->is_match_started() && !_any_menu_open()) {
                _pause_game();
                event.handled = true;
            }
        } else if (b->button == PadButton::Right && _any_menu_open()) {
            if (_menu_back(false)) event.handled = true;
        }
        return;
    }
    if (auto* k = event_as<KeyEvent>(event)) {
        if (k->pressed && !k->repeat && k->keycode == keycode::ESCAPE && !mobile_) {
            if (_menu_back(true)) event.handled = true;
        }
    }
}

// ------------------------------------------------------------------ every frame

void MatchFlow::process(double) {
    _fit_to_window();
    if (_howto_first_run_pending) {
        _howto_first_run_pending = false;
        if (_menu_root && _menu_root->is_visible()) _show_howto();
    }
    if (is_pause_overlay_open() && _online_pause_active) {
        // The world runs on under an online pause: whatever hands control or the pad back meanwhile
        // (the end of an online countdown) is undone, and the resume remembers it.
        if (_close_open_symbol_pad()) _hide_gameplay_hud();
        if (Fighter* p = player(); p && p->input_enabled) {
            _online_pause_restore_input = true;
            _set_local_input(false);
        }
    }
    _update_mouse_capture();
}

bool MatchFlow::wants_mouse_captured() const {
    if (mobile_) return false;
    if (_any_menu_open() || is_pause_overlay_open()) return false;
    if (tree() && tree()->is_paused()) return false;
    const MenuHost* h = host();
    return !(h && h->is_drawing_pad_open());
}

// Asked every frame (this layer runs while the world is paused), so a screen that opens or closes by
// any path frees or takes the pointer without having to say so itself.
void MatchFlow::_update_mouse_capture() {
    if (mobile_ || !tree()) return;
    platform::Input& in = platform::Input::of(*tree());
    const platform::Display* display = tree()->find_service<platform::Display>();
    const bool want = wants_mouse_captured();
    if (!display || display->is_mouse_capture_wanted() != want) in.set_mouse_captured(want);
}

}  // namespace vantrel
