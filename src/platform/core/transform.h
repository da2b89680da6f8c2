#pragma once
// Transform3D: a basis (rotation and scale, columns are the local axes) and an origin.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

struct Transform3D {
    glm::mat3 basis{1.0f};
    glm::vec3 origin{0.0f};

    Transform3D() = default;
    Transform3D(const glm::mat3& b, const glm::vec3& o) : basis(b), origin(o) {}
    static Transform3D identity() { return {}; }
    static Transform3D from_position(const glm::vec3& p) { return {glm::mat3(1.0f), p}; }

    glm::vec3 xform(const glm::vec3& p) const { return basis * p + origin; }
    glm::vec3 xform_dir(const glm::vec3& d) const { return basis * d; }
    Transform3D operator*(const Transform3D& o) const { return {basis * o.basis, basis * o.origin + origin}; }
    Transform3D affine_inverse() const {
        glm::mat3 inv = glm::inverse(basis);
        return {inv, inv * -origin};
    }
    glm::mat4 to_mat4() const {
        glm::mat4 m(basis);
        m[3] = glm::vec4(origin, 1.0f);
        return m;
    }
    static Transform3D from_mat4(const glm::mat4& m) { return {glm::mat3(m), glm::vec3(m[3])}; }
    bool operator==(const Transform3D& o) const { return basis == o.basis && origin == o.origin; }

    // Turns -Z toward target (the camera convention); up must not be parallel to the view.
    Transform3D looking_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0}) const;
    // Interpolates position linearly and rotation spherically (scale linearly).
    Transform3D interpolate_with(const Transform3D& to, float weight) const;
};

// Euler angles in radians, applied Y then X then Z (yaw, pitch, roll), as a game camera expects.
glm::mat3 basis_from_euler(const glm::vec3& euler);
glm::vec3 euler_from_basis(const glm::mat3& basis);
glm::mat3 basis_rotated(const glm::mat3& basis, const glm::vec3& axis, float angle);
glm::mat3 orthonormalized(const glm::mat3& basis);
glm::vec3 basis_scale(const glm::mat3& basis);

}  // namespace platform
