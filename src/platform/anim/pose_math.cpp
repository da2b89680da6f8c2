/*
 * Stateless vector and quaternion maths in which each function normalises, orthonormalises or
 * projects its own inputs, so callers need not pass unit vectors.
 */
#include "platform/anim/pose_math.h"

#include <cmath>

#include "platform/core/transform.h"

namespace platform {

glm::quat rotation_between(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = glm::normalize(from), b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        // When a lies along x the first cross product vanishes, so y is crossed instead.
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // Normalising (1 + d, c) halves the angle: at 90 degrees d = 0 and |c| = 1, giving w = 0.707.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::mat3 basis_slerp(const glm::mat3& from, const glm::mat3& to, float weight) {
    const glm::quat a = glm::quat_cast(orthonormalized(from));
    const glm::quat b = glm::quat_cast(orthonormalized(to));
    return orthonormalized(glm::mat3_cast(glm::normalize(glm::slerp(a, b, weight))));
}

float signed_angle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const glm::vec3 n = glm::normalize(axis);
    const glm::vec3 a = from - n * glm::dot(from, n);
    const glm::vec3 b = to - n * glm::dot(to, n);
    // Both arguments carry the same length factor, which atan2 cancels.
    return std::atan2(glm::dot(glm::cross(a, b), n), glm::dot(a, b));
}

}  // namespace platform
