// Input sources: the bound keys and mouse buttons, a controller's overlay and the touch controls for a
// locally driven fighter; the external InputState for one driven from outside (the online guest on the
// host, each player in local versus). Everything that comes from outside is checked here, once:
// non-finite or out-of-range numbers never reach the movement.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/fighter/fighter.h"
#include "game/shell/camera_rig.h"
#include "platform/input/input.h"

namespace vantrel {

namespace {

using platform::Value;

bool is_known_action(const std::string& name) {
    for (const char* a : Fighter::INPUT_ACTIONS())
        if (name == a) return true;
    return false;
}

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
std::map<std::string, bool> read_actions(const Value& map) {
    std::map<std::string, bool> out;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().is_boolean() && it.value().get<bool>() && is_known_action(it.key())) out[it.key()] = true;
    return out;
}

bool entry(const std::map<std::string, bool>& m, const std::string& action) {
    auto it = m.find(action);
    return it != m.end() && it->second;
}

glm::vec3 flat_unit(glm::vec3 v, const glm::vec3& fallback) {
    v.y = 0.0f;
    const float len = glm::length(v);
    if (!std::isfinite(len) || len < 1e-4f) return fallback;
    return v / len;
}

}  // namespace

void Fighter::set_network_controlled(bool enabled) {
    network_controlled = enabled;
    _network_input_pressed.clear();
    _network_input_just.clear();
    _network_move = glm::vec2(0.0f);
    _network_camera_forward = {0, 0, -1};
    _network_camera_right = {1, 0, 0};
    _network_aim_direction = {0, 0, -1};
    _network_aim_point = glm::vec3(0.0f);
    _network_sprint = false;
}

void Fighter::set_network_input(const Value& state) {
    if (!network_controlled || !state.is_object()) return;
    using platform::value::find;

    if (const Value* v = find(state, "move")) {
        if (auto m = read_vector<2>(*v)) _network_move = limit_length(*m);
    } else {
        _network_move = glm::vec2(0.0f);
    }
    if (const Value* v = find(state, "camera_forward"))
        if (auto d = read_direction(*v)) _network_camera_forward = *d;
    if (const Value* v = find(state, "camera_right"))
        if (auto d = read_direction(*v)) _network_camera_right = *d;
    if (const Value* v = find(state, "aim"))
        if (auto d = read_direction(*v)) _network_aim_direction = *d;

    _network_aim_point = glm::vec3(0.0f);
    if (const Value* v = find(state, "aim_point"))
        if (auto p = read_vector<3>(*v)) _network_aim_point = *p;

    const Value* sprint = find(state, "sprint");
    _network_sprint = sprint && sprint->is_boolean() && sprint->get<bool>();

    if (const Value* v = find(state, "pressed")) {
        if (v->is_object()) _network_input_pressed = read_actions(*v);
    } else {
        _network_input_pressed.clear();
    }
    if (const Value* v = find(state, "just"); v && v->is_object())
        for (const auto& [action, down] : read_actions(*v)) _network_input_just[action] = down;
}

void Fighter::set_pad_state(const Value& state) {
    _pad_pressed.clear();
    _pad_just.clear();
    _pad_move = glm::vec2(0.0f);
    _pad_sprint = false;
    if (!state.is_object()) return;
    using platform::value::find;
    if (const Value* v = find(state, "pressed"); v && v->is_object()) _pad_pressed = read_actions(*v);
    if (const Value* v = find(state, "just"); v && v->is_object()) _pad_just = read_actions(*v);
    if (const Value* v = find(state, "move"))
        if (auto m = read_vector<2>(*v); m && v->size() == 2) _pad_move = limit_length(*m);
    if (const Value* v = find(state, "sprint")) _pad_sprint = v->is_boolean() && v->get<bool>();
}

// ---------------------------------------------------------------- the queries

glm::vec2 Fighter::_keys_vector() const {
    platform::Input* in = _input();
    if (!in) return glm::vec2(0.0f);
    return in->get_vector("move_left", "move_right", "move_forward", "move_back");
}

bool Fighter::_action_pressed(const std::string& action) const {
    if (network_controlled) return entry(_network_input_pressed, action);
    platform::Input* in = _input();
    return (in && in->is_action_pressed(action)) || entry(_pad_pressed, action);
}

bool Fighter::_action_just_pressed(const std::string& action) const {
    if (network_controlled) return entry(_network_input_just, action);
    platform::Input* in = _input();
    return (in && in->is_action_just_pressed(action)) || entry(_pad_just, action);
}

glm::vec2 Fighter::_input_vector() const {
    if (network_controlled) return _network_move;
    const glm::vec2 keys = _keys_vector();
    return glm::length(_pad_move) > glm::length(keys) ? _pad_move : keys;
}

float Fighter::_input_axis(const std::string& negative_action, const std::string& positive_action) const {
    if (network_controlled) {
        const bool neg = _action_pressed(negative_action), pos = _action_pressed(positive_action);
        return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
    const glm::vec2 keys = _keys_vector();
    if (glm::length(_pad_move) > glm::length(keys)) {
        if (negative_action == "move_left" && positive_action == "move_right") return _pad_move.x;
        if (negative_action == "move_back" && positive_action == "move_forward") return -_pad_move.y;
    }
    platform::Input* in = _input();
    return in ? in->get_axis(negative_action, positive_action) : 0.0f;
}

// The touch stick, kept to a sane vector whatever the stick code wrote.
glm::vec2 Fighter::_touch_move() const {
    if (!std::isfinite(mobile_move.x) || !std::isfinite(mobile_move.y)) return glm::vec2(0.0f);
    return limit_length(mobile_move);
}

bool Fighter::_sprint_wish() const {
    if (glm::length(_touch_move()) > STICK_SPRINT) return true;
    return network_controlled ? _network_sprint : _pad_sprint;
}

glm::vec3 Fighter::movement_forward() const {
    if (network_controlled) return flat_unit(_network_camera_forward, {0, 0, -1});
    if (camera_rig) return flat_unit(camera_rig->get_flat_forward(), {0, 0, -1});
    return {0, 0, -1};
}

glm::vec3 Fighter::movement_right() const {
    if (network_controlled) return flat_unit(_network_camera_right, {1, 0, 0});
    if (camera_rig) return flat_unit(camera_rig->get_flat_right(), {1, 0, 0});
    return {1, 0, 0};
}

}  // namespace vantrel
