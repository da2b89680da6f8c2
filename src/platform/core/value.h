#pragma once
// Value: the one typed dynamic value (settings, network messages, events). It keeps integers and
// reals apart and maps in insertion order. The helpers below never throw: a missing key or a value
// of the wrong kind gives the caller's fallback.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace platform {

using Value = nlohmann::ordered_json;

namespace value {

inline bool is_number(const Value& v) { return v.is_number_integer() || v.is_number_float(); }
// A number that is neither infinite nor NaN.
bool is_finite_number(const Value& v);

double to_double(const Value& v, double fallback = 0.0);
int64_t to_int(const Value& v, int64_t fallback = 0);
bool to_bool(const Value& v, bool fallback = false);
std::string to_string(const Value& v, const std::string& fallback = {});

// Reads a member of a map, with a fallback when the value is no map, the key is missing or of the wrong kind.
const Value* find(const Value& map, std::string_view key);
double get_double(const Value& map, std::string_view key, double fallback = 0.0);
int64_t get_int(const Value& map, std::string_view key, int64_t fallback = 0);
bool get_bool(const Value& map, std::string_view key, bool fallback = false);
std::string get_string(const Value& map, std::string_view key, const std::string& fallback = {});

// Vectors as plain arrays of numbers; nullopt unless the array has the size and every element is finite.
std::optional<glm::vec2> to_vec2(const Value& v);
std::optional<glm::vec3> to_vec3(const Value& v);
std::optional<glm::vec4> to_vec4(const Value& v);
Value from_vec(const glm::vec2& v);
Value from_vec(const glm::vec3& v);
Value from_vec(const glm::vec4& v);

// Compact JSON text; invalid UTF-8 in texts is replaced rather than thrown.
std::string dump(const Value& v);
// Parses JSON text; nullopt on any error (never throws).
std::optional<Value> parse(std::string_view text);

}  // namespace value
}  // namespace platform
