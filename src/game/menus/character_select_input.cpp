// The fighter select's keys and controllers: arrows or A/D change the fighter, W/S the ink colour, Enter
// or Space confirm, Esc goes back; a controller's stick and pad do the same, its shoulders cycle the
// mode, and its face buttons toggle the arena and the abilities.
#include "game/menus/character_select.h"

#include "game/menus/match_flow.h"
#include "platform/input/input_events.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace select_screen;

void CharacterSelect::_select_key_input(platform::InputEvent& event) {
    using namespace platform;
    auto* k = event_as<KeyEvent>(event);
    if (!k) return;
    // Every key stays on this screen: nothing reaches the game or the back chain.
    event.handled = true;
    if (!k->pressed || k->repeat || _select_busy) return;
    switch (k->keycode) {
    case keycode::LEFT:
    case keycode::A:
        _ui_sound("ui_click", -10.0);
        _select_step(-1);
        break;
    case keycode::RIGHT:
    case keycode::D:
        _ui_sound("ui_click", -10.0);
        _select_step(1);
        break;
    case keycode::UP:
    case keycode::W:
        _select_color(_select_color_index - 1);
        break;
    case keycode::DOWN:
    case keycode::S:
        _select_color(_select_color_index + 1);
        break;
    case keycode::ENTER:
    case keycode::KP_ENTER:
    case keycode::SPACE:
        _ui_sound("ui_click", -8.0);
        _confirm_character();
        break;
    case keycode::ESCAPE:
        _ui_sound("ui_back", -8.0);
        _back_from_select();
        break;
    default:
        break;
    }
}

void CharacterSelect::_select_pad_input(platform::InputEvent& event) {
    using namespace platform;
    if (auto* a = event_as<PadAxisEvent>(event)) {
        if (a->axis != PadAxis::LeftX && a->axis != PadAxis::LeftY) return;
        const std::string key = std::to_string(a->device) + ":" + std::to_string(static_cast<int>(a->axis));
        int& state = _select_pad_axis[key];
        const int before = state;
        state = stick_state(before, a->value);
        if (state == before || state == 0 || _select_busy) return;
        if (a->axis == PadAxis::LeftX) {
            _ui_sound("ui_click", -10.0);
            _select_step(state);
        } else {
            _select_color(_select_color_index + state);  // up is -1: the previous colour
        }
        return;
    }
    auto* b = event_as<PadButtonEvent>(event);
    if (!b || !b->pressed || _select_busy) return;
    switch (b->button) {
    case PadButton::DpadLeft:
    case PadButton::DpadRight:
        _ui_sound("ui_click", -10.0);
        _select_step(b->button == PadButton::DpadLeft ? -1 : 1);
        break;
    case PadButton::DpadUp:
        _select_color(_select_color_index - 1);
        break;
    case PadButton::DpadDown:
        _select_color(_select_color_index + 1);
        break;
    case PadButton::Bottom:
    case PadButton::Start:
        _ui_sound("ui_click", -8.0);
        _confirm_character();
        break;
    case PadButton::Right:
        _ui_sound("ui_back", -8.0);
        _back_from_select();
        break;
    case PadButton::LeftShoulder:
        _cycle_select_mode(-1);
        break;
    case PadButton::RightShoulder:
        _cycle_select_mode(1);
        break;
    case PadButton::Left:
        if (_select_arena_button && _select_arena_button->is_visible()) _toggle_select_arena();
        break;
    case PadButton::Top:
        if (_select_abilities_button && _select_abilities_button->is_visible()) _toggle_select_abilities();
        break;
    case PadButton::RightStick:
        _cycle_select_weapon(1);
        break;
    default:
        break;
    }
}

}  // namespace vantrel
