#include "game/main/grip_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_brush.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/canvas_layer.h"

namespace vantrel {

using platform::Value;

namespace {

// A stored grip that a rival may take: a list whose first four elements are finite numbers.
bool is_full_grip(const Value& v) {
    if (!v.is_array() || v.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (!platform::value::is_finite_number(v[i])) return false;
    return true;
}

std::string grip_setting_name(const std::string& character_id) {
    return std::string(VantrelSettings::GRIP_PREFIX) + character_id;
}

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

GripEditor::GripEditor(Fighter* const& player, Fighter* const& enemy, VantrelSettings* const& settings,
                       platform::CanvasLayer* const& ui_layer)
    : player_(player), enemy_(enemy), settings_(settings), ui_layer_(ui_layer) {}

Value GripEditor::_setting(const std::string& name, const Value& fallback) const {
    return settings_ ? settings_->get_value(name, fallback) : fallback;
}

// Floats go to the file through a short decimal, so that a slide of 0.1 reads as 0.1 there and not as
// the float's binary neighbour.
Value GripEditor::_grip_list(const GripAdjust& grip) {
    Value list = Value::array();
    for (float v : grip) list.push_back(std::round(static_cast<double>(v) * 1e6) / 1e6);
    return list;
}

std::string GripEditor::_grip_character_id() const {
    return player_ ? player_->character_id : std::string(CharacterRoster::DEFAULT_ID);
}

void GripEditor::_set_grip_from_array(const Value& list) {
    for (size_t i = 0; i < _grip_values.size(); ++i) {
        const bool present = list.is_array() && i < list.size() && platform::value::is_finite_number(list[i]);
        _grip_values[i] = present ? static_cast<float>(platform::value::to_double(list[i])) : 0.0f;
    }
}

void GripEditor::_load_grip_settings() {
    const std::string id = _grip_character_id();
    const Value fallback = _grip_list(CharacterRoster::default_grip(id));
    const Value stored = _setting(grip_setting_name(id), fallback);
    _set_grip_from_array(stored.is_array() ? stored : fallback);
    _apply_grip_to_fighters();
}

void GripEditor::_apply_grip_to_fighters() {
    if (player_) player_->brush().set_grip_adjust(_grip_values[0], _grip_values[1], _grip_values[2], _grip_values[3]);
    if (Fighter* enemy = enemy_) {
        GripAdjust grip = CharacterRoster::default_grip(enemy->character_id);
        const Value stored = _setting(grip_setting_name(enemy->character_id), Value());
        if (is_full_grip(stored))
            for (size_t i = 0; i < grip.size(); ++i) grip[i] = static_cast<float>(platform::value::to_double(stored[i]));
        enemy->brush().set_grip_adjust(grip[0], grip[1], grip[2], grip[3]);
    }
    if (_grip_label) _grip_label->set_text(_grip_editor_text());
}

std::string GripEditor::_grip_editor_text() const {
    const std::string& name = CharacterRoster::get_entry(_grip_character_id()).name;
    std::string text = "GRIFF-EDITOR  " + name + "  (F4 = fertig, wird gespeichert)\n";
    text += formatted("I / K   Neigung:   %+.0f\xC2\xB0\n", _grip_values[0]);
    text += formatted("J / L   Schwenk:   %+.0f\xC2\xB0\n", _grip_values[1]);
    text += formatted("U / O   Drehung um den Stiel:   %+.0f\xC2\xB0\n", _grip_values[2]);
    text += formatted("Y / H   Griff am Stiel:   %+.2f m\n", _grip_values[3]);
    text += "Backspace = Standard";
    return text;
}

void GripEditor::_toggle_grip_editor() {
    _grip_editor_active = !_grip_editor_active;
    if (!_grip_label && ui_layer_) {
        _grip_label = ui_layer_->make_child<platform::Label>("GripEditor");
        _grip_label->set_mouse_filter(platform::MouseFilter::Ignore);
        _grip_label->set_position(GRIP_LABEL_POSITION);
        _grip_label->set_font_size(GRIP_LABEL_FONT_SIZE);
        _grip_label->set_font_color(glm::vec4(1.0f));
        _grip_label->set_outline(GRIP_LABEL_OUTLINE, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    if (_grip_label) _grip_label->set_visible(_grip_editor_active);
    // The rival stands still while the player looks at the grip. Closing gives it back the control it
    // had, so that the editor opened in a menu or a countdown does not set the rival loose.
    if (enemy_) {
        if (_grip_editor_active) {
            _grip_rival_had_input = enemy_->input_enabled;
            enemy_->set_input_enabled(false);
        } else {
            enemy_->set_input_enabled(_grip_rival_had_input);
        }
    }
    if (!_grip_editor_active && settings_) {
        settings_->set_value(grip_setting_name(_grip_character_id()), _grip_list(_grip_values), true);
    }
    _apply_grip_to_fighters();
}

bool GripEditor::_grip_editor_key(int32_t keycode) {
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
