#pragma once
// Whether a generated mesh's triangles face the way its normals say. Our meshes put front faces
// counter-clockwise; a surface written the other way round is drawn inside out (back faces culled
// hide its outer side, an inverted-hull outline covers it). Any generated surface can be checked.
//
// Header only: every test program links tests/support/*.cpp.
#include <cstddef>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace test_support {

struct WindingReport {
    int triangles = 0;    // with an area
    int degenerate = 0;   // no area (a closed end's fan, a strip's joint)
    int disagreeing = 0;  // the counter-clockwise face normal points against the vertex normals
    int first_disagreeing = -1;
};

inline WindingReport check_winding(const platform::PrimitiveType primitive, const platform::SurfaceArrays& a) {
    WindingReport r;
    const bool strip = primitive == platform::PrimitiveType::TriangleStrip;
    if ((primitive != platform::PrimitiveType::Triangles && !strip) || a.normals.size() != a.positions.size())
        return r;
    const size_t n = a.indices.empty() ? a.positions.size() : a.indices.size();
    auto vertex = [&](size_t i) -> size_t { return a.indices.empty() ? i : a.indices[i]; };
    const size_t count = strip ? (n >= 3 ? n - 2 : 0) : n / 3;
    for (size_t t = 0; t < count; ++t) {
        size_t i0 = strip ? t : 3 * t, i1 = i0 + 1, i2 = i0 + 2;
        if (strip && (t % 2) == 1) std::swap(i1, i2);  // every other strip triangle turns the other way
        const size_t v0 = vertex(i0), v1 = vertex(i1), v2 = vertex(i2);
        const glm::vec3 p0 = a.positions[v0], p1 = a.positions[v1], p2 = a.positions[v2];
        const glm::vec3 face = glm::cross(p1 - p0, p2 - p0);
        const float scale = glm::max(glm::dot(p1 - p0, p1 - p0), glm::dot(p2 - p0, p2 - p0));
        if (glm::length(face) <= 1e-6f * scale || scale <= 0.0f) {
            ++r.degenerate;
            continue;
        }
        ++r.triangles;
        const glm::vec3 normal = a.normals[v0] + a.normals[v1] + a.normals[v2];
        if (glm::dot(face, normal) <= 0.0f) {
            if (r.first_disagreeing < 0) r.first_disagreeing = static_cast<int>(t);
            ++r.disagreeing;
        }
    }
    return r;
}

// Every surface of a mesh, added up.
inline WindingReport check_winding(const platform::Mesh& mesh) {
    WindingReport total;
    for (int s = 0; s < mesh.surface_count(); ++s) {
        const platform::Surface& surface = mesh.surface(s);
        const WindingReport r = check_winding(surface.primitive, surface.arrays);
        if (total.first_disagreeing < 0 && r.first_disagreeing >= 0) total.first_disagreeing = r.first_disagreeing;
        total.triangles += r.triangles;
        total.degenerate += r.degenerate;
        total.disagreeing += r.disagreeing;
    }
    return total;
}

}  // namespace test_support
