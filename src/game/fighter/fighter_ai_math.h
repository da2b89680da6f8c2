#pragma once
// Small vector helpers the AI's step and its steering share.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/maths.h"

namespace vantrel::ai_math {

using platform::PI;

inline glm::vec3 flat_of(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }
inline glm::vec3 side_of(const glm::vec3& d) { return {-d.z, 0.0f, d.x}; }
inline glm::vec3 normalised(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : glm::vec3(0.0f);
}
// What is left of `keep` (a share kept per 60 Hz step) after `steps` such steps; a whole nominal step,
// the usual case, is the share itself (the power's own answer for an exponent of one).
inline float kept_after(float keep, float steps) { return steps == 1.0f ? keep : std::pow(keep, steps); }

}  // namespace vantrel::ai_math
