#pragma once
// Meshes: surfaces of vertex arrays with an optional material each. Meshes are shared resources
// (shared_ptr); several instances draw one mesh. A mesh rebuilt every frame (a ribbon, a trail)
// refills a surface in place with update_surface/commit_surface so its arrays keep their capacity.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/surface_arrays.h"
#include "platform/render/geometry.h"

namespace platform {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

enum class PrimitiveType { Triangles, TriangleStrip, Lines, LineStrip, Points };

struct Surface {
    PrimitiveType primitive = PrimitiveType::Triangles;
    SurfaceArrays arrays;
    MaterialPtr material;
    std::string name;
    AABB aabb;
    // Unique within its mesh and changed by every rebuild: a surface added where another one was (after
    // clear_surfaces, say) never carries the version the backend uploaded for the old one.
    uint64_t version = 1;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Adds a surface; invalid arrays (mismatched lengths, indices out of range) are refused with a
    // warning and -1. Normals are computed for triangles when none are given.
    int add_surface(PrimitiveType primitive, SurfaceArrays arrays, MaterialPtr material = nullptr,
                    std::string name = {});
    void clear_surfaces();
    int surface_count() const { return static_cast<int>(surfaces_.size()); }
    const Surface& surface(int i) const { return surfaces_.at(static_cast<size_t>(i)); }
    MaterialPtr surface_material(int i) const;
    void set_surface_material(int i, MaterialPtr material);
    int find_surface(const std::string& name) const;

    // Rebuilding in place: returns the emptied arrays of surface i (made when i == surface_count()),
    // then commit_surface recomputes its bounds and tells the backend to upload it again.
    SurfaceArrays& update_surface(int i, PrimitiveType primitive);
    void commit_surface(int i);

    AABB aabb() const { return aabb_; }
    // A fixed box used instead of the computed one (for meshes whose vertices a shader moves). A flat
    // box counts; one of zero size in every direction goes back to the computed box.
    void set_custom_aabb(const AABB& box) {
        custom_aabb_ = box;
        has_custom_aabb_ = box.size != glm::vec3(0.0f);
        recompute_aabb();
    }
    uint64_t version() const { return version_; }
    size_t triangle_count() const;

    std::string name;
    // Backend data, owned by the backend.
    uint32_t _gpu_handle = 0;
    static inline void (*_gpu_release)(uint32_t handle) = nullptr;

private:
    void recompute_aabb();
    std::vector<Surface> surfaces_;
    AABB aabb_;
    AABB custom_aabb_;
    bool has_custom_aabb_ = false;
    uint64_t version_ = 1;
    uint64_t next_surface_version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Smooth normals of indexed or plain triangles (area weighted).
std::vector<glm::vec3> compute_normals(const std::vector<glm::vec3>& positions,
                                       const std::vector<uint32_t>& indices);
AABB compute_aabb(const std::vector<glm::vec3>& positions);

// ---- primitives, centred on the origin, y up, counter-clockwise front faces, UVs 0..1
MeshPtr box_mesh(const glm::vec3& size = {1, 1, 1});
// A flat rectangle in the xz plane facing +y.
MeshPtr plane_mesh(const glm::vec2& size = {2, 2}, int subdivide_width = 0, int subdivide_depth = 0);
// A flat rectangle in the xy plane facing +z (sprites, decals, cards); center_offset moves it.
MeshPtr quad_mesh(const glm::vec2& size = {1, 1}, const glm::vec3& center_offset = {0, 0, 0});
// Cylinder along y; a zero top or bottom radius makes a cone.
MeshPtr cylinder_mesh(float top_radius = 0.5f, float bottom_radius = 0.5f, float height = 2.0f,
                      int radial_segments = 16, int rings = 1, bool cap_top = true, bool cap_bottom = true);
// A sphere (or spheroid: height != 2 * radius).
MeshPtr sphere_mesh(float radius = 0.5f, float height = 1.0f, int radial_segments = 32, int rings = 16,
                    bool hemisphere = false);
// A capsule along y: total height includes both caps (height >= 2 * radius).
MeshPtr capsule_mesh(float radius = 0.5f, float height = 2.0f, int radial_segments = 32, int rings = 8);
// A torus about y with the given inner and outer radius.
MeshPtr torus_mesh(float inner_radius = 0.5f, float outer_radius = 1.0f, int rings = 32,
                   int ring_segments = 16);
// A triangular prism along z; left_to_right in 0..1 places the apex over x.
MeshPtr prism_mesh(const glm::vec3& size = {1, 1, 1}, float left_to_right = 0.5f);
// A flat disc in the xz plane facing +y.
MeshPtr disc_mesh(float radius = 0.5f, int segments = 32);

}  // namespace platform
