#pragma once
// Collision shapes: immutable descriptions shared between bodies (shared_ptr). Lengths are full sizes
// in metres; capsules and cylinders stand along their local Y axis. A body's scale is applied when the
// shape is placed in the world, so one shape serves bodies of different sizes.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

enum class ShapeType { Box, Sphere, Capsule, Cylinder, ConvexHull, TriangleMesh };

class Shape3D;
using ShapePtr = std::shared_ptr<const Shape3D>;

class Shape3D {
public:
    // Box of the given full size (not half extents).
    static ShapePtr box(const glm::vec3& size);
    static ShapePtr sphere(float radius);
    // Height includes both caps; a height below 2 x radius is raised to it.
    static ShapePtr capsule(float radius, float height);
    static ShapePtr cylinder(float radius, float height);
    // The convex hull of the points (a ramp's wedge, a rock). Fewer than 4 points make an empty shape.
    // Its faces stand 4 mm proud of the points (the rounding the distance solver needs); boxes and
    // cylinders keep their exact size.
    static ShapePtr convex_hull(std::vector<glm::vec3> points);
    // A static triangle soup: `vertices` three per triangle, or indexed by `indices` (three per triangle).
    // For static bodies only; a character never carries one.
    static ShapePtr triangle_mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices = {});

    ShapeType type() const { return type_; }
    const glm::vec3& size() const { return size_; }  // box
    float radius() const { return radius_; }         // sphere, capsule, cylinder
    float height() const { return height_; }         // capsule, cylinder
    const std::vector<glm::vec3>& points() const { return points_; }    // convex hull, triangle mesh
    const std::vector<uint32_t>& indices() const { return indices_; }  // triangle mesh (always indexed)
    bool is_convex() const { return type_ != ShapeType::TriangleMesh; }
    bool is_empty() const;

    // Internal: the library's shape, built once on first use and shared by every body.
    void* _native() const;
    ~Shape3D();

private:
    Shape3D() = default;
    ShapeType type_ = ShapeType::Box;
    glm::vec3 size_{1.0f};
    float radius_ = 0.5f;
    float height_ = 1.0f;
    std::vector<glm::vec3> points_;
    std::vector<uint32_t> indices_;
    struct Native;
    mutable std::unique_ptr<Native> native_;
};

}  // namespace platform
