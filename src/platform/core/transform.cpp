#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Transform3D Transform3D::looking_at(const glm::vec3& target, const glm::vec3& up) const {
    glm::vec3 z = origin - target;
    if (glm::dot(z, z) < 1e-12f) return *this;
    z = glm::normalize(z);
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(glm::vec3(0, 0, 1), z);
    if (glm::dot(x, x) < 1e-12f) x = glm::vec3(1, 0, 0);
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    glm::vec3 s = basis_scale(basis);
    return {glm::mat3(x * s.x, y * s.y, z * s.z), origin};
}

glm::vec3 basis_scale(const glm::mat3& b) { return {glm::length(b[0]), glm::length(b[1]), glm::length(b[2])}; }

glm::mat3 orthonormalized(const glm::mat3& b) {
    glm::vec3 x = glm::normalize(b[0]);
    glm::vec3 y = glm::normalize(b[1] - x * glm::dot(x, b[1]));
    glm::vec3 z = glm::cross(x, y);
    if (glm::dot(z, b[2]) < 0) z = -z;
    return {x, y, z};
}

Transform3D Transform3D::interpolate_with(const Transform3D& to, float w) const {
    glm::vec3 s0 = basis_scale(basis), s1 = basis_scale(to.basis);
    auto safe = [](const glm::mat3& b, const glm::vec3& s) {
        return glm::mat3(s.x > 0 ? b[0] / s.x : glm::vec3(1, 0, 0), s.y > 0 ? b[1] / s.y : glm::vec3(0, 1, 0),
                         s.z > 0 ? b[2] / s.z : glm::vec3(0, 0, 1));
    };
    glm::quat q0 = glm::quat_cast(safe(basis, s0));
    glm::quat q1 = glm::quat_cast(safe(to.basis, s1));
    glm::mat3 r = glm::mat3_cast(glm::slerp(q0, q1, w));
    glm::vec3 s = glm::mix(s0, s1, w);
    return {glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z), glm::mix(origin, to.origin, w)};
}

namespace {

// m * (a turn by `angle` about the unit `axis`), the basis part of glm::rotate with the same
// operations in the same order, so the result is the same to the bit without the fourth row and column.
glm::mat3 turned(const glm::mat3& m, float angle, const glm::vec3& axis) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const glm::vec3 temp = (1.0f - c) * axis;
    const float r00 = c + temp[0] * axis[0];
    const float r01 = temp[0] * axis[1] + s * axis[2];
    const float r02 = temp[0] * axis[2] - s * axis[1];
    const float r10 = temp[1] * axis[0] - s * axis[2];
    const float r11 = c + temp[1] * axis[1];
    const float r12 = temp[1] * axis[2] + s * axis[0];
    const float r20 = temp[2] * axis[0] + s * axis[1];
    const float r21 = temp[2] * axis[1] - s * axis[0];
    const float r22 = c + temp[2] * axis[2];
    return glm::mat3(m[0] * r00 + m[1] * r01 + m[2] * r02, m[0] * r10 + m[1] * r11 + m[2] * r12,
                     m[0] * r20 + m[1] * r21 + m[2] * r22);
}

// Whether turning m by `angle` gives m back to the bit. A turn by +0 is the identity with +0 off
// the diagonal (cos(+0) is 1, sin(+0) is +0), so each entry of the product is the entry itself plus
// products by +0: exactly the entry, unless some entry is infinite or NaN (a product by zero is then
// NaN) or the entry is -0 (adding +0 makes it +0).
bool turn_keeps(const glm::mat3& m, float angle) {
    if (angle != 0.0f || std::signbit(angle)) return false;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(m[c][r]) || (m[c][r] == 0.0f && std::signbit(m[c][r]))) return false;
    return true;
}

}  // namespace

glm::mat3 basis_from_euler(const glm::vec3& e) {
    // Ry(yaw) * Rx(pitch) * Rz(roll); a turn that changes nothing is left out.
    glm::mat3 m(1.0f);
    m = turned(m, e.y, glm::vec3(0, 1, 0));
    if (!turn_keeps(m, e.x)) m = turned(m, e.x, glm::vec3(1, 0, 0));
    if (!turn_keeps(m, e.z)) m = turned(m, e.z, glm::vec3(0, 0, 1));
    return m;
}

glm::vec3 euler_from_basis(const glm::mat3& raw) {
    glm::mat3 m = orthonormalized(raw);
    // m = Ry * Rx * Rz; element [col][row].
    float m12 = m[2][1];  // row 1, col 2
    float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float yaw, roll;
    if (std::abs(m12) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {pitch, yaw, roll};
}

glm::mat3 basis_rotated(const glm::mat3& b, const glm::vec3& axis, float angle) {
    return glm::mat3(glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis))) * b;
}

}  // namespace platform
