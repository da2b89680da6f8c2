#include "platform/core/value.h"

#include <cmath>

namespace platform::value {

bool is_finite_number(const Value& v) {
    if (v.is_number_integer()) return true;
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    return false;
}

double to_double(const Value& v, double fallback) {
    if (v.is_number_integer() || v.is_number_float()) return v.get<double>();
    return fallback;
}

int64_t to_int(const Value& v, int64_t fallback) {
    if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return fallback;
        return static_cast<int64_t>(d);
    }
    return fallback;
}

bool to_bool(const Value& v, bool fallback) { return v.is_boolean() ? v.get<bool>() : fallback; }

std::string to_string(const Value& v, const std::string& fallback) {
    return v.is_string() ? v.get<std::string>() : fallback;
}

const Value* find(const Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    return &*it;
}

double get_double(const Value& map, std::string_view key, double fallback) {
    const Value* v = find(map, key);
    return v ? to_double(*v, fallback) : fallback;
}
int64_t get_int(const Value& map, std::string_view key, int64_t fallback) {
    const Value* v = find(map, key);
    return v ? to_int(*v, fallback) : fallback;
}
bool get_bool(const Value& map, std::string_view key, bool fallback) {
    const Value* v = find(map, key);
    return v ? to_bool(*v, fallback) : fallback;
}
std::string get_string(const Value& map, std::string_view key, const std::string& fallback) {
    const Value* v = find(map, key);
    return v ? to_string(*v, fallback) : fallback;
}

template <int N>
static std::optional<glm::vec<N, float>> to_vecn(const Value& v) {
    if (!v.is_array() || v.size() != N) return std::nullopt;
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        if (!is_finite_number(v[i])) return std::nullopt;
        out[i] = static_cast<float>(v[i].get<double>());
    }
    return out;
}

std::optional<glm::vec2> to_vec2(const Value& v) { return to_vecn<2>(v); }
std::optional<glm::vec3> to_vec3(const Value& v) { return to_vecn<3>(v); }
std::optional<glm::vec4> to_vec4(const Value& v) { return to_vecn<4>(v); }
Value from_vec(const glm::vec2& v) { return Value::array({v.x, v.y}); }
Value from_vec(const glm::vec3& v) { return Value::array({v.x, v.y, v.z}); }
Value from_vec(const glm::vec4& v) { return Value::array({v.x, v.y, v.z, v.w}); }

std::string dump(const Value& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::optional<Value> parse(std::string_view text) {
    Value out = Value::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) return std::nullopt;
    return out;
}

}  // namespace platform::value
