// The fighter select's pick: opening the screen with the saved choices, and the steps that change the
// fighter, the ink colour, the mode, the weapon, the arena and the abilities.
#include "game/menus/character_select.h"

#include <algorithm>

#include "game/fighter/fighter.h"
#include "game/menus/match_flow.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/weapon_roster.h"
#include "platform/ui/basic_controls.h"

namespace vantrel {

using namespace select_screen;

namespace {

// The fallback goes to both the lookup and the text conversion. The settings pointer is not
// checked here, so callers test settings() first.
std::string setting_text(VantrelSettings* s, const char* name, const char* fallback) {
    return platform::value::to_string(s->get_value(name, fallback), fallback);
}

}  // namespace

// ------------------------------------------------------------------ state helpers

bool CharacterSelect::select_showing() const {
    // The widget pointer stays null until _build_character_select has run, which counts as not
    // showing.
    return _character_select && _character_select->is_visible();
}

// The index is clamped before the table is read, so an out-of-range mode index still gives an
// answer.
bool CharacterSelect::_select_is_splash() const {
    return SELECT_MODES[size_t(std::clamp(_select_mode_index, 0, int(SELECT_MODES.size()) - 1))] == GameMode::Splash;
}

// The flag is set first because the layout call at the end reads it. Leaving the busy state shows
// every listed button and then lets the layout hide some again, so that order matters. The ink
// swatches are not in the list: they stay visible while loading, and _select_color ignores their
// clicks.
void CharacterSelect::_select_set_busy(bool busy) {
    _select_busy = busy;
    if (_select_loading) _select_loading->set_visible(busy);
    if (busy) {
        for (platform::Control* b : _select_buttons)
            b->hide();
        return;
    }
    for (platform::Control* b : _select_buttons)
        b->show();
    // The rows this slot does not offer stay hidden.
    _apply_select_slot_layout();
}

// ------------------------------------------------------------------ opening and saving

void CharacterSelect::_load_select_weapon() {
    // Slots 0 and 1 share one pair of keys and player 2 has another. What is kept is the id of the
    // entry the roster returns, not the stored text itself.
    if (!settings()) return;
    const bool p2 = _select_versus_slot == 2;
    _select_weapon = WeaponRoster::get_entry(setting_text(settings(), p2 ? "p2_weapon" : "weapon", "brush")).id;
    _select_gun = WeaponRoster::get_gun(setting_text(settings(), p2 ? "p2_gun" : "gun", "blaster")).id;
}

void CharacterSelect::_save_select_weapon() {
    if (!settings()) return;
    const bool p2 = _select_versus_slot == 2;
    settings()->set_value(p2 ? "p2_weapon" : "weapon", _select_weapon);
    settings()->set_value(p2 ? "p2_gun" : "gun", _select_gun);
}

// Set _select_versus_slot before calling this: the layout and the weapon keys both depend on it.
// Without settings, the colour, mode, arena and abilities keep their last values.
void CharacterSelect::_show_character_select() {
    if (!_character_select) return;
    _apply_select_slot_layout();
    const Fighter* p = player();
    _select_index = CharacterRoster::index_of(p ? p->character_id : CharacterRoster::DEFAULT_ID);
    if (settings()) {
        const auto index = platform::value::to_int(settings()->get_value("ink_color_index", 0), 0);
        // The clamp runs on 64 bits before the cast to int. A stored 4294967296 becomes 3 here,
        // while a bare cast would typically cut it to 0.
        _select_color_index = CharacterRoster::clamp_ink_index(static_cast<int>(std::clamp<int64_t>(index, -1, 3)));
        _select_mode_index = mode_index_of(setting_text(settings(), "game_mode", "duel"));
        _select_arena_night = setting_text(settings(), "arena", "day") == "night";
        _select_abilities_on = platform::value::to_bool(settings()->get_value("abilities", false), false);
    }
    _load_select_weapon();
    _select_set_busy(false);
    _refresh_character_select();
    _character_select->show();
    flow_._update_mouse_capture();
}

// ------------------------------------------------------------------ controls

void CharacterSelect::_select_step(int direction) {
    // The step itself is silent. The key and controller handlers play the click before they call
    // it.
    if (_select_busy) return;
    _select_index = wrap_index(_select_index, direction, static_cast<int>(CharacterRoster::LIST().size()));
    _refresh_character_select();
}

// Callers may pass an index one step outside the range, such as -1 from the first colour, and
// wrap_index brings it back. The mode and option rows are refreshed too because their pills are
// tinted with the ink.
void CharacterSelect::_select_color(int index) {
    if (_select_busy) return;
    _select_color_index = wrap_index(index, 0, CharacterRoster::INK_COLOR_COUNT);
    _ui_sound("ui_click", -10.0);
    _refresh_select_color();
    _refresh_select_mode();
    _refresh_select_options();
}

// The options follow the mode because splash turns the weapon row into a gun row.
void CharacterSelect::_select_mode(int index) {
    if (_select_busy) return;
    _select_mode_index = wrap_index(index, 0, static_cast<int>(SELECT_MODES.size()));
    _ui_sound("ui_click", -10.0);
    _refresh_select_mode();
    _refresh_select_options();
}

// The visible label stands for the whole row: player 2's layout hides it, so the shoulder buttons
// change nothing there. In a versus slot the cycle covers just the first VERSUS_MODE_COUNT entries
// of SELECT_MODES.
void CharacterSelect::_cycle_select_mode(int step) {
    if (_select_busy || !_select_mode_label || !_select_mode_label->is_visible()) return;
    const int count = _select_versus_slot > 0 ? VERSUS_MODE_COUNT : static_cast<int>(SELECT_MODES.size());
    _select_mode_index = wrap_index(_select_mode_index, step, count);
    _ui_sound("ui_click", -10.0);
    _refresh_select_mode();
    _refresh_select_options();
}

// The gun and the melee weapon are remembered separately, so switching modes back and forth loses
// neither. The choice is saved at once, whereas the mode, arena and abilities steps write no
// setting.
void CharacterSelect::_cycle_select_weapon(int step) {
    if (_select_busy) return;
    if (_select_is_splash()) {
        const auto& guns = WeaponRoster::GUNS();
        const int i = wrap_index(WeaponRoster::gun_index_of(_select_gun), step, static_cast<int>(guns.size()));
        _select_gun = guns[size_t(i)].id;
    } else {
        const auto& list = WeaponRoster::LIST();
        const int i = wrap_index(WeaponRoster::index_of(_select_weapon), step, static_cast<int>(list.size()));
        _select_weapon = list[size_t(i)].id;
    }
    _ui_sound("ui_click", -10.0);
    _save_select_weapon();
    _refresh_select_options();
}

void CharacterSelect::_toggle_select_arena() {
    if (_select_busy) return;
    _select_arena_night = !_select_arena_night;
    _ui_sound("ui_click", -10.0);
    _refresh_select_options();
}

void CharacterSelect::_toggle_select_abilities() {
    if (_select_busy) return;
    _select_abilities_on = !_select_abilities_on;
    _ui_sound("ui_click", -10.0);
    _refresh_select_options();
}

}  // namespace vantrel
