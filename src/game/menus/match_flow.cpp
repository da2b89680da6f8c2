// MatchFlow, the router over the menu screens: set-up, the input hooks before and after the interface
// controls, the back chain, the per-frame guard of an online pause, the helpers every screen uses and
// the ways out of a match that close several screens at once.
#include "game/menus/match_flow.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/menus/character_select.h"
#include "game/menus/control_hints.h"
#include "game/menus/controls_panel.h"
#include "game/menus/info_panels.h"
#include "game/menus/ink_kit.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_panel.h"
#include "game/shell/settings_manager.h"
#include "platform/core/display.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"

namespace vantrel {

// ------------------------------------------------------------------ a screen's view of its layer

MenuHost* MenuScreen::host() const { return flow_.host(); }
// Each accessor asks the layer at call time and keeps nothing. The screens are constructed
// together with the layer, before setup() stores the host and the fighters, so a copy taken in a
// constructor would miss them.
Fighter* MenuScreen::player() const { return flow_.player(); }
VantrelSettings* MenuScreen::settings() const { return flow_.settings_store(); }
bool MenuScreen::mobile() const { return flow_.is_mobile(); }
platform::SceneTree* MenuScreen::tree() const { return flow_.tree(); }
void MenuScreen::_ui_sound(const std::string& sound, double volume_db) const { flow_._ui_sound(sound, volume_db); }

// ------------------------------------------------------------------ set-up

MatchFlow::MatchFlow()
    : platform::CanvasLayer("MatchFlow", LAYER),
      kit_(std::make_unique<InkKit>(*this)),
      main_menu_(std::make_unique<MainMenu>(*this)),
      info_panels_(std::make_unique<InfoPanels>(*this)),
      settings_panel_(std::make_unique<SettingsPanel>(*this)),
      controls_panel_(std::make_unique<ControlsPanel>(*this)),
      pause_menu_(std::make_unique<PauseMenu>(*this)),
      match_over_(std::make_unique<MatchOver>(*this)),
      character_select_(std::make_unique<CharacterSelect>(*this)),
      intro_(std::make_unique<MatchIntro>(*this)),
      hints_(std::make_unique<ControlHints>(*this)) {
    // Pausing the scene tree must not stop this layer: the input that resumes a match and the
    // per-frame work both run here.
    set_process_while_paused(true);
}
// Defined here, where every screen's full type is included, because destroying a unique_ptr needs
// the complete type.
MatchFlow::~MatchFlow() = default;

// Expects to run before any other call that uses the screens' controls. It stores the references
// first, since the builders reach them through the layer, and it ends with both fighters' input
// off and the main menu as the screen in front.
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

    // The screens, in drawing order: the hint bar under everything, the main menu with its panels,
    // the countdown, the pause menu, the settings panel (holding the controls panel), the match-over
    // panel, the fighter select.
    hints()._build_hint_bar();
    // Also builds the stats, how-to and credits panels and the countdown label, so the steps below
    // can rely on them.
    main_menu()._build_menu();
    pause_menu()._build_pause_menu();
    settings_panel()._build_settings_panel();
    match_over()._build_match_over_panel();
    PauseMenu& pause = pause_menu();
    // Has to follow both builders: the pause menu's settings button stays usable only if the
    // settings panel was really made.
    if (pause._pause_settings) pause._pause_settings->set_disabled(!settings_panel()._settings_panel);
    if (settings_) {
        settings_->setting_changed.connect(this, [this](const std::string& name, const platform::Value& value) {
            settings_panel()._on_setting_changed(name, value);
        });
    }
    character_select()._build_character_select();
    hints()._refresh_hint_keys();

    // Must come before the loop and before the title font is read below, as both depend on what
    // the kit has loaded.
    kit()._load_ink_ui();
    // Only the outer roots are listed. The information panels sit under the menu's root and the
    // controls panel under the settings panel, so they need no entry of their own.
    for (platform::Control* root : {main_menu()._menu_root, pause._pause_root, settings_panel()._settings_panel,
                                    character_select()._character_select, match_over()._match_over_root})
        if (root) kit()._inkify(root);
    character_select()._style_character_select();

    // The very first run opens the how-to once, after set-up and the rest of the start-up step.
    if (settings_) {
        const platform::Value seen = settings_->get_value("howto_seen", false);
        // A missing value falls back to false, and a stored value that isn't a boolean also counts
        // as not seen.
        if (!(seen.is_boolean() && seen.get<bool>())) {
            // Written as soon as the how-to is scheduled, not when it is closed, so quitting in
            // between doesn't bring it up again. process() picks up the pending flag.
            settings_->set_value("howto_seen", true);
            info_panels()._howto_first_run_pending = true;
        }
    }

    if (platform::Label* countdown = intro()._countdown_label; countdown && kit()._ink_font_title)
        countdown->set_font(kit()._ink_font_title);
    if (mobile_) pause._build_mobile_pause_button();

    set_fighters_input(false);
    hints().set_controls_visible(false);
    _update_mouse_capture();
}

// ------------------------------------------------------------------ helpers

float MatchFlow::fit_scale(glm::vec2 window_size) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes; the
    // division below never sees them.
    if (!(window_size.x > 0.0f && window_size.y > 0.0f)) return 1.0f;
    // The smaller ratio wins, so the whole design area stays inside the window. A window 2 times
    // the design width but 1.5 times its height gives 1.5, with spare room at the sides.
    return std::min(window_size.x / DESIGN_SIZE.x, window_size.y / DESIGN_SIZE.y);
}

void MatchFlow::_fit_to_window() {
    if (!tree()) return;
    const float s = fit_scale(platform::Gui::of(*tree()).viewport_size());
    // Runs every frame, so the scale is set only when the window's size has really changed it.
    if (scale() != glm::vec2(s)) set_scale(glm::vec2(s));
}

void MatchFlow::set_fighters_input(bool enabled) {
    // Either reference can be empty, so each fighter is tested on its own.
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
    // The button is built only on mobile, so elsewhere this pointer stays null.
    if (platform::Button* b = pause_menu()._mobile_pause_button) b->hide();
    hints().set_controls_visible(false);
}

// Returns true only when a pad was open and has been closed. Callers use that to tell whether the
// press was spent on the pad.
bool MatchFlow::_close_open_symbol_pad() {
    MenuHost* h = host();
    if (!h || !h->is_drawing_pad_open()) return false;
    h->_close_symbols();
    return true;
}

void MatchFlow::_drop_pending_rune_tap() {
    MenuHost* h = host();
    // A press time of zero or more means a tap is still waiting, and -1.0 means none. A press that
    // is already charging is left alone.
    if (h && h->rune_press_time() >= 0.0 && !h->is_rune_charging()) h->set_rune_press_time(-1.0);
}

namespace {

// Reads the control's own flag, which can stay true under a hidden parent. The focus code asks
// is_visible_in_tree() where the parents matter.
bool shows(const platform::Control* c) { return c && c->is_visible(); }

}  // namespace

bool MatchFlow::is_pause_overlay_open() const {
    if (shows(pause_menu()._pause_root)) return true;
    const SettingsPanel& s = settings_panel();
    // Settings opened from the pause menu still count as the pause overlay; the same panel opened
    // from the main menu doesn't.
    return s._settings_return_to_pause && shows(s._settings_panel);
}

platform::Control* MatchFlow::_active_menu_root() const {
    // Order matters, because the first one showing wins: the controls panel comes before the
    // settings panel that holds it, and the main menu comes last.
    for (platform::Control* c : {match_over()._match_over_root, controls_panel()._controls_panel,
                                 settings_panel()._settings_panel, pause_menu()._pause_root, main_menu()._menu_root})
        if (shows(c)) return c;
    return nullptr;
}

bool MatchFlow::_any_menu_open() const {
    // The fighter select isn't among the roots above, so it has to be asked for separately.
    return _active_menu_root() || character_select().select_showing();
}

platform::BaseButton* MatchFlow::_first_focusable(platform::Node* node) {
    if (!node) return nullptr;
    if (auto* c = dynamic_cast<platform::Control*>(node)) {
        // A hidden control rules out its whole subtree, which keeps buttons on closed pages from
        // being picked.
        if (!c->is_visible()) return nullptr;
        auto* b = dynamic_cast<platform::BaseButton*>(c);
        if (b && !b->is_disabled() && b->focus_mode() != platform::FocusMode::None) return b;
    }
    // Depth first, in child order. On the online page INTERNET and SAME WI-FI are disabled, so the
    // search passes them and returns BACK.
    for (const auto& child : node->children())
        if (platform::BaseButton* b = _first_focusable(child.get())) return b;
    return nullptr;
}

// ------------------------------------------------------------------ the back chain

namespace {

// What the back chain's conditions read besides the screens.
struct BackContext {
    // True for Esc, false for the controller's back button, which therefore never pauses a match.
    bool allow_pause;
    bool match_started;
    bool pad_open;
};

struct BackStep {
    // Needed because pages and panels keep their own visible flag when the root hides. After
    // OFFLINE BATTLE the play page still reads as visible, and without this flag Esc in a match
    // would turn a hidden page instead of pausing.
    bool menu_only;  // applies only while the main menu's root shows
    bool (*applies)(const MatchFlow& m, const BackContext& c);
    void (*act)(MatchFlow& m);
};

// Esc and B: the drawing pad, then the innermost open panel, then a paused match resumes, and (Esc
// only) a running match pauses.
const BackStep BACK_CHAIN[] = {
    {false, [](const MatchFlow&, const BackContext& c) { return c.pad_open; },
     [](MatchFlow& m) { m._close_open_symbol_pad(); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m.controls_panel()._controls_panel); },
     [](MatchFlow& m) { m.controls_panel()._hide_controls_panel(); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m.settings_panel()._settings_panel); },
     [](MatchFlow& m) { m.settings_panel()._close_settings(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.info_panels()._licenses_panel); },
     [](MatchFlow& m) { m.info_panels()._hide_licenses(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.info_panels()._credits_panel); },
     [](MatchFlow& m) { m.info_panels()._hide_credits(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.info_panels()._howto_panel); },
     [](MatchFlow& m) { m.info_panels()._hide_howto(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.info_panels()._stats_panel); },
     [](MatchFlow& m) { m.info_panels()._hide_stats(); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.main_menu()._online_page); },
     [](MatchFlow& m) { m.main_menu()._set_menu_page("play"); }},
    {true, [](const MatchFlow& m, const BackContext&) { return shows(m.main_menu()._play_page); },
     [](MatchFlow& m) { m.main_menu()._set_menu_page("main"); }},
    {false, [](const MatchFlow& m, const BackContext&) { return shows(m.pause_menu()._pause_root); },
     [](MatchFlow& m) { m.pause_menu()._resume_game(); }},
    // Never under the match-over panel, even while the match still reads as running.
    {false,
     [](const MatchFlow& m, const BackContext& c) {
         return c.allow_pause && c.match_started && !shows(m.match_over()._match_over_root);
     },
     [](MatchFlow& m) { m.pause_menu()._pause_game(); }},
};

}  // namespace

bool MatchFlow::_menu_back(bool allow_pause) {
    const MenuHost* h = host();
    const BackContext context{allow_pause, h && h->is_match_started(), h && h->is_drawing_pad_open()};
    const bool menu_shows = shows(main_menu()._menu_root);
    // Only the first step that applies is run, so one press closes one layer. With the controls
    // panel open over the settings, the first Esc closes the controls and the second the settings.
    for (const BackStep& step : BACK_CHAIN) {
        if (step.menu_only && !menu_shows) continue;
        if (!step.applies(*this, context)) continue;
        step.act(*this);
        return true;
    }
    // Nothing applied: the caller leaves the event unhandled.
    return false;
}

// ------------------------------------------------------------------ input

bool MatchFlow::_focus_first_on_press(platform::InputEvent& event) {
    using namespace platform;
    bool press = false;
    if (auto* b = event_as<PadButtonEvent>(event)) {
        // Right and Start are left out because unhandled_input() uses them for back and pause;
        // taking them here would swallow the press.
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
    // A visible focus owner means navigation is already under way, so the press passes through.
    // Focus left on a hidden screen doesn't count.
    if (Control* f = gui.focus_owner(); f && f->is_visible_in_tree()) return false;
    BaseButton* first = _first_focusable(screen);
    if (!first) return false;
    first->grab_focus();
    // This press is spent on placing the focus, so it doesn't also move it or press the button.
    // The next one finds a focus owner and goes on as usual.
    event.handled = true;
    return true;
}

void MatchFlow::input(platform::InputEvent& event) {
    using namespace platform;
    if (event.handled || !tree()) return;
    // A controls row waiting for its new key or button sees everything first.
    if (controls_panel()._rebind_input(event)) return;
    if (event_as<MouseMotionEvent>(event)) {
        // The mouse takes over from the controller: its focus highlight goes at once.
        Gui& gui = Gui::of(*tree());
        // Only buttons lose the focus; any other focused control keeps it when the mouse moves.
        if (dynamic_cast<BaseButton*>(gui.focus_owner())) gui.set_focus(nullptr);
        return;
    }
    // The fighter select takes controllers itself, and gives no button the focus.
    if (character_select().select_showing()) return;
    _focus_first_on_press(event);
}

void MatchFlow::unhandled_input(platform::InputEvent& event) {
    using namespace platform;
    if (event.handled) return;
    if (CharacterSelect& select = character_select(); select.select_showing()) {
        if (event_as<PadButtonEvent>(event) || event_as<PadAxisEvent>(event)) {
            select._select_pad_input(event);
            // Controller events stop here whatever the select did with them. Key events are marked
            // only by the select itself, but the return still keeps Esc from reaching the back
            // chain.
            event.handled = true;
            return;
        }
        if (event_as<KeyEvent>(event)) {
            select._select_key_input(event);
            return;
        }
    }
    if (auto* b = event_as<PadButtonEvent>(event); b && b->pressed) {
        if (b->button == PadButton::Start) {
            MenuHost* h = host();
            PauseMenu& pause = pause_menu();
            if (_close_open_symbol_pad()) {
                event.handled = true;
            } else if (shows(pause._pause_root) && !shows(settings_panel()._settings_panel)) {
                pause._resume_game();
                event.handled = true;
            } else if (h && h->is_match_started() && !_any_menu_open()) {
                pause._pause_game();
                event.handled = true;
            }
        } else if (b->button == PadButton::Right && _any_menu_open()) {
            if (_menu_back(false)) event.handled = true;
        }
        return;
    }
    if (auto* k = event_as<KeyEvent>(event)) {
        // Key repeats are ignored; otherwise holding Esc would close one layer after another.
        if (k->pressed && !k->repeat && k->keycode == keycode::ESCAPE && !mobile_) {
            if (_menu_back(true)) event.handled = true;
        }
    }
}

// ------------------------------------------------------------------ every frame

void MatchFlow::process(double) {
    _fit_to_window();
    info_panels()._open_howto_on_first_run();
    PauseMenu& pause = pause_menu();
    if (is_pause_overlay_open() && pause._online_pause_active) {
        // The world runs on under an online pause: whatever hands control or the pad back meanwhile
        // (the end of an online countdown) is undone, and the resume remembers it.
        if (_close_open_symbol_pad()) _hide_gameplay_hud();
        if (Fighter* p = player(); p && p->input_enabled) {
            pause._online_pause_restore_input = true;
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
    // The pointer mode is set only when the wanted state differs from the last one asked for.
    // Without a display service there is nothing to compare with, so it is set on every call.
    if (!display || display->is_mouse_capture_wanted() != want) in.set_mouse_captured(want);
}

// ------------------------------------------------------------------ across screens

void MatchFlow::_clear_match_ui() {
    intro()._cancel_intro();
    _drop_pending_rune_tap();
    _close_open_symbol_pad();
    pause_menu()._online_pause_active = false;
    if (tree()) tree()->set_paused(false);
    if (pause_menu()._pause_root) pause_menu()._pause_root->hide();
    controls_panel()._hide_controls_panel();
    if (settings_panel()._settings_panel) settings_panel()._settings_panel->hide();
    // The panel was hidden directly, not through its own close path, so the flag is reset here;
    // is_pause_overlay_open() reads it.
    settings_panel()._settings_return_to_pause = false;
    if (settings_) settings_->save_if_dirty();
    if (match_over()._match_over_root) match_over()._match_over_root->hide();
    if (MenuHost* h = host()) h->set_music_ducked(false);
    set_fighters_input(false);
    _hide_gameplay_hud();
    _update_mouse_capture();
}

void MatchFlow::_return_to_main_menu() {
    _clear_match_ui();
    main_menu()._set_menu_page("main");
    character_select()._select_versus_slot = 0;
    character_select()._from_match_over = false;
    const InfoPanels& info = info_panels();
    // The panels must be hidden by hand, as _restore_menu_children() brings back everything except
    // them.
    for (platform::Control* p : {character_select()._character_select, info._credits_panel, info._howto_panel,
                                 info._licenses_panel, info._stats_panel})
        if (p) p->hide();
    main_menu()._restore_menu_children();
    if (MenuHost* h = host()) {
        h->leave_online_room();
        h->play_music("menu", 0.9);
        h->return_to_main_menu();
    }
    // Leaving a room, ending local versus and resetting the fighters may each have switched control
    // back on.
    set_fighters_input(false);
    if (main_menu()._menu_root) main_menu()._menu_root->show();
    hints().set_controls_visible(false);
    // Asked again because _clear_match_ui() decided while the menu's root could still be hidden;
    // now that it shows, the pointer is freed.
    _update_mouse_capture();
}

void MatchFlow::start_match() {
    if (main_menu()._menu_root) main_menu()._menu_root->hide();
    if (character_select()._character_select) character_select()._character_select->hide();
    if (MenuHost* h = host()) h->start_quick_duel();
    // Comes after both screens are hidden, since an open menu would keep the pointer free.
    _update_mouse_capture();
    start_task(intro()._run_intro());
}

}  // namespace vantrel
