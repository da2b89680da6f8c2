#pragma once
// The few bits of vector maths that code on every layer shares.
#include <cmath>

#include <glm/glm.hpp>

namespace platform {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float TAU = 2.0f * PI;

// The horizontal part of a vector: y dropped, the length left as it is.
inline glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// The direction of v, or `fallback` when v is too short (below 0.01) or not finite to have one.
inline glm::vec3 unit_or_fallback(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len < 0.01f || !std::isfinite(len) ? fallback : v / len;
}

}  // namespace platform
