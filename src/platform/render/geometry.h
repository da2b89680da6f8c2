#pragma once
// Boxes, planes and view frustums for culling and bounds.
#include <array>
#include <limits>

#include <glm/glm.hpp>

#include "platform/core/transform.h"

namespace platform {

// An axis-aligned box: its lowest corner and its size.
struct AABB {
    glm::vec3 position{0.0f};
    glm::vec3 size{0.0f};

    AABB() = default;
    AABB(const glm::vec3& pos, const glm::vec3& sz) : position(pos), size(sz) {}
    static AABB from_min_max(const glm::vec3& lo, const glm::vec3& hi) { return {lo, hi - lo}; }
    glm::vec3 end() const { return position + size; }
    glm::vec3 center() const { return position + size * 0.5f; }
    bool has_volume() const { return size.x > 0 && size.y > 0 && size.z > 0; }
    bool contains(const glm::vec3& p) const {
        glm::vec3 e = end();
        return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y && p.z <= e.z;
    }
    AABB merged(const AABB& o) const { return from_min_max(glm::min(position, o.position), glm::max(end(), o.end())); }
    AABB expanded_to(const glm::vec3& p) const { return from_min_max(glm::min(position, p), glm::max(end(), p)); }
    AABB grown(float by) const { return {position - glm::vec3(by), size + glm::vec3(2 * by)}; }
    // The box that holds this one after the transform (Arvo's method: exact for the 8 corners).
    AABB transformed(const Transform3D& t) const {
        glm::vec3 lo = t.origin, hi = t.origin;
        glm::vec3 e = end();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                float a = t.basis[j][i] * position[j];
                float b = t.basis[j][i] * e[j];
                lo[i] += a < b ? a : b;
                hi[i] += a < b ? b : a;
            }
        return from_min_max(lo, hi);
    }
    bool operator==(const AABB& o) const { return position == o.position && size == o.size; }
};

// n . p + d = 0; the positive side is inside.
struct Plane {
    glm::vec3 normal{0, 1, 0};
    float d = 0.0f;
    float distance_to(const glm::vec3& p) const { return glm::dot(normal, p) + d; }
};

struct Frustum {
    std::array<Plane, 6> planes{};  // left, right, bottom, top, near, far

    // From a projection * view matrix (OpenGL clip space, -w..w on every axis).
    static Frustum from_matrix(const glm::mat4& m) {
        Frustum f;
        glm::vec4 rows[4] = {glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                             glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3])};
        glm::vec4 p[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
        for (int i = 0; i < 6; ++i) {
            float len = glm::length(glm::vec3(p[i]));
            if (len < 1e-12f) len = 1.0f;
            f.planes[i] = {glm::vec3(p[i]) / len, p[i].w / len};
        }
        return f;
    }
    // False only when the box lies wholly outside one plane (may keep a few boxes near corners).
    bool intersects(const AABB& box) const {
        const glm::vec3 lo = box.position, hi = box.end();
        for (const Plane& pl : planes) {
            glm::vec3 v(pl.normal.x >= 0 ? hi.x : lo.x, pl.normal.y >= 0 ? hi.y : lo.y, pl.normal.z >= 0 ? hi.z : lo.z);
            if (pl.distance_to(v) < 0) return false;
        }
        return true;
    }
    bool contains_point(const glm::vec3& p) const {
        for (const Plane& pl : planes)
            if (pl.distance_to(p) < 0) return false;
        return true;
    }
};

}  // namespace platform
