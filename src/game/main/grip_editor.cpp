// The debug builds' grip editor (F4): the player turns and slides the brush in the fighter's hand with
// the keys and sees the numbers in an overlay; closing it keeps the grip for that character.
#include <algorithm>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "game/main/main.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/canvas_layer.h"

namespace vantrel {

namespace {

// Near the top left, below the score band.
constexpr glm::vec2 GRIP_LABEL_POSITION{24.0f, 96.0f};  // px

// An angle turned back into [-180, 180) by whole turns.
float wrap_degrees(float a) {
    while (a >= 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

std::string formatted(const char* format, double value) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace

std::string Main::_grip_editor_text() const {
    const std::string& name = CharacterRoster::get_entry(_grip_character_id()).name;
    std::string text = "GRIFF-EDITOR  " + name + "  (F4 = fertig, wird gespeichert)\n";
    text += formatted("I / K   Neigung:   %+.0f\xC2\xB0\n", _grip_values[0]);
    text += formatted("J / L   Schwenk:   %+.0f\xC2\xB0\n", _grip_values[1]);
    text += formatted("U / O   Drehung um den Stiel:   %+.0f\xC2\xB0\n", _grip_values[2]);
    text += formatted("Y / H   Griff am Stiel:   %+.2f m\n", _grip_values[3]);
    text += "Backspace = Standard";
    return text;
}

void Main::_toggle_grip_editor() {
    _grip_editor_active = !_grip_editor_active;
    if (!_grip_label && ui_layer) {
        _grip_label = ui_layer->make_child<platform::Label>("GripEditor");
        _grip_label->set_mouse_filter(platform::MouseFilter::Ignore);
        _grip_label->set_position(GRIP_LABEL_POSITION);
        _grip_label->set_font_size(GRIP_LABEL_FONT_SIZE);
        _grip_label->set_font_color(glm::vec4(1.0f));
        _grip_label->set_outline(GRIP_LABEL_OUTLINE, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    if (_grip_label) _grip_label->set_visible(_grip_editor_active);
    // The rival stands still while the player looks at the grip. Closing gives it back the control it
    // had, so that the editor opened in a menu or a countdown does not set the rival loose.
    if (enemy) {
        if (_grip_editor_active) {
            _grip_rival_had_input = enemy->input_enabled;
            enemy->set_input_enabled(false);
        } else {
            enemy->set_input_enabled(_grip_rival_had_input);
        }
    }
    if (!_grip_editor_active) {
        _store_setting(std::string(VantrelSettings::GRIP_PREFIX) + _grip_character_id(), _grip_list(_grip_values));
    }
    _apply_grip_to_fighters();
}

bool Main::_grip_editor_key(int32_t keycode) {
    using namespace platform;
    const float a = GRIP_ANGLE_STEP;
    const float s = GRIP_SLIDE_STEP;
    switch (keycode) {
        case keycode::I: _grip_values[0] += a; break;
        case keycode::K: _grip_values[0] -= a; break;
        case keycode::J: _grip_values[1] += a; break;
        case keycode::L: _grip_values[1] -= a; break;
        case keycode::U: _grip_values[2] += a; break;
        case keycode::O: _grip_values[2] -= a; break;
        case keycode::Y: _grip_values[3] += s; break;
        case keycode::H: _grip_values[3] -= s; break;
        case keycode::BACKSPACE: _grip_values = CharacterRoster::default_grip(_grip_character_id()); break;
        default: return false;
    }
    for (size_t i = 0; i < 3; ++i) _grip_values[i] = wrap_degrees(_grip_values[i]);
    _grip_values[3] = std::clamp(_grip_values[3], -GRIP_SLIDE_LIMIT, GRIP_SLIDE_LIMIT);
    _apply_grip_to_fighters();
    return true;
}

}  // namespace vantrel
