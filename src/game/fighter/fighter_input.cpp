// Input sources: the bound keys and mouse buttons, a controller's overlay and the touch controls for a
// locally driven fighter; the external InputState for one driven from outside (the online guest on the
// host, each player in local versus). Everything that comes from outside is checked here, once:
// non-finite or out-of-range numbers never reach the movement.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/fighter/fighter_input.h"

#include "game/fighter/fighter.h"
#include "game/shell/camera_rig.h"
#include "platform/input/input.h"

namespace vantrel {

namespace {

using platform::Value;

// A vector key: an array of at least N entries whose first N are finite numbers.
template <int N>
std::optional<glm::vec<N, float>> read_vector(const Value& v) {
    if (!v.is_array() || v.size() < static_cast<size_t>(N)) return std::nullopt;
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        if (!platform::value::is_finite_number(v[static_cast<size_t>(i)])) return std::nullopt;
        const double d = v[static_cast<size_t>(i)].get<double>();
        // Finite doubles beyond float range would turn into infinities: treat them as malformed too.
        if (std::abs(d) > 1e30) return std::nullopt;
        out[i] = static_cast<float>(d);
    }
    return out;
}

// Measured in double: past about 1e19 the squared length overflows a float, and a move of [1e30, 0]
// would pass unshortened and fling the fighter across the arena.
glm::vec2 limit_length(glm::vec2 v) {
    const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (!(len > 1.0)) return v;
    return {static_cast<float>(v.x / len), static_cast<float>(v.y / len)};
}

// A direction key: normalised; a zero vector cannot be, so it counts as malformed.
std::optional<glm::vec3> read_direction(const Value& v) {
    auto d = read_vector<3>(v);
    if (!d) return std::nullopt;
    const float len = glm::length(*d);
    if (!std::isfinite(len) || len < 1e-6f) return std::nullopt;
    return *d / len;
}

// The true entries of an action map, only for the actions a fighter asks about.
ActionSet read_actions(const Value& map) {
    ActionSet out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().is_boolean() || !it.value().get<bool>()) continue;
        const auto action = action_from_name(it.key());
        if (action && is_fighter_action(*action)) out.set(action_index(*action));
    }
    return out;
}

glm::vec3 flat_unit(glm::vec3 v, const glm::vec3& fallback) {
    v.y = 0.0f;
    const float len = glm::length(v);
    if (!std::isfinite(len) || len < 1e-4f) return fallback;
    return v / len;
}

}  // namespace

void FighterInput::set_network_controlled(bool enabled) {
    f_.network_controlled = enabled;
    network_pressed.reset();
    network_just.reset();
    network_move = glm::vec2(0.0f);
    network_camera_forward = {0, 0, -1};
    network_camera_right = {1, 0, 0};
    network_aim_direction = {0, 0, -1};
    network_aim_point = glm::vec3(0.0f);
    network_sprint = false;
}

void FighterInput::set_network_input(const Value& state) {
    if (!f_.network_controlled || !state.is_object()) return;
    using platform::value::find;

    if (const Value* v = find(state, "move")) {
        if (auto m = read_vector<2>(*v)) network_move = limit_length(*m);
    } else {
        network_move = glm::vec2(0.0f);
    }
    if (const Value* v = find(state, "camera_forward"))
        if (auto d = read_direction(*v)) network_camera_forward = *d;
    if (const Value* v = find(state, "camera_right"))
        if (auto d = read_direction(*v)) network_camera_right = *d;
    if (const Value* v = find(state, "aim"))
        if (auto d = read_direction(*v)) network_aim_direction = *d;

    network_aim_point = glm::vec3(0.0f);
    if (const Value* v = find(state, "aim_point"))
        if (auto p = read_vector<3>(*v)) network_aim_point = *p;

    const Value* sprint = find(state, "sprint");
    network_sprint = sprint && sprint->is_boolean() && sprint->get<bool>();

    if (const Value* v = find(state, "pressed")) {
        if (v->is_object()) network_pressed = read_actions(*v);
    } else {
        network_pressed.reset();
    }
    // Presses add up until a step has seen them: two messages between steps lose none.
    if (const Value* v = find(state, "just"); v && v->is_object()) network_just |= read_actions(*v);
}

void FighterInput::set_pad_state(const Value& state) {
    pad_pressed.reset();
    pad_just.reset();
    pad_move = glm::vec2(0.0f);
    pad_sprint = false;
    if (!state.is_object()) return;
    using platform::value::find;
    if (const Value* v = find(state, "pressed"); v && v->is_object()) pad_pressed = read_actions(*v);
    if (const Value* v = find(state, "just"); v && v->is_object()) pad_just = read_actions(*v);
    if (const Value* v = find(state, "move"))
        if (auto m = read_vector<2>(*v); m && v->size() == 2) pad_move = limit_length(*m);
    if (const Value* v = find(state, "sprint")) pad_sprint = v->is_boolean() && v->get<bool>();
}

// ---------------------------------------------------------------- the queries

glm::vec2 FighterInput::_keys_vector() const {
    platform::Input* in = f_._input();
    if (!in) return glm::vec2(0.0f);
    return in->get_vector(action_string(Action::MoveLeft), action_string(Action::MoveRight),
                          action_string(Action::MoveForward), action_string(Action::MoveBack));
}

bool FighterInput::_action_pressed(Action action) const {
    const std::size_t i = action_index(action);
    if (f_.network_controlled) return network_pressed[i];
    platform::Input* in = f_._input();
    return (in && in->is_action_pressed(action_string(action))) || pad_pressed[i];
}

bool FighterInput::_action_just_pressed(Action action) const {
    const std::size_t i = action_index(action);
    if (f_.network_controlled) return network_just[i];
    platform::Input* in = f_._input();
    return (in && in->is_action_just_pressed(action_string(action))) || pad_just[i];
}

glm::vec2 FighterInput::_input_vector() const {
    if (f_.network_controlled) return network_move;
    const glm::vec2 keys = _keys_vector();
    return glm::length(pad_move) > glm::length(keys) ? pad_move : keys;
}

float FighterInput::_input_axis(Action negative, Action positive) const {
    if (f_.network_controlled) {
        const bool neg = _action_pressed(negative), pos = _action_pressed(positive);
        return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
    const glm::vec2 keys = _keys_vector();
    if (glm::length(pad_move) > glm::length(keys)) {
        if (negative == Action::MoveLeft && positive == Action::MoveRight) return pad_move.x;
        if (negative == Action::MoveBack && positive == Action::MoveForward) return -pad_move.y;
    }
    platform::Input* in = f_._input();
    return in ? in->get_axis(action_string(negative), action_string(positive)) : 0.0f;
}

glm::vec2 FighterInput::_touch_move() const {
    const glm::vec2 m = f_.mobile_move;
    if (!std::isfinite(m.x) || !std::isfinite(m.y)) return glm::vec2(0.0f);
    return limit_length(m);
}

bool FighterInput::_sprint_wish() const {
    if (glm::length(_touch_move()) > Fighter::STICK_SPRINT) return true;
    return f_.network_controlled ? network_sprint : pad_sprint;
}

glm::vec3 FighterInput::movement_forward() const {
    if (f_.network_controlled) return flat_unit(network_camera_forward, {0, 0, -1});
    if (VantrelCameraRig* rig = f_.camera_rig.get()) return flat_unit(rig->get_flat_forward(), {0, 0, -1});
    return {0, 0, -1};
}

glm::vec3 FighterInput::movement_right() const {
    if (f_.network_controlled) return flat_unit(network_camera_right, {1, 0, 0});
    if (VantrelCameraRig* rig = f_.camera_rig.get()) return flat_unit(rig->get_flat_right(), {1, 0, 0});
    return {1, 0, 0};
}

}  // namespace vantrel
