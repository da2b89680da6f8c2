#include "platform/physics/shape.h"

#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {
// Polyhedral shapes keep a thin rounding margin: enough for the library's distance solver, thin enough
// that block edges stay sharp for rays and contacts.
constexpr float POLY_MARGIN = 0.004f;  // m
}  // namespace

struct Shape3D::Native {
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

Shape3D::~Shape3D() = default;

ShapePtr Shape3D::box(const glm::vec3& size) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::Box;
    s->size_ = glm::max(size, glm::vec3(0.0f));
    return s;
}

ShapePtr Shape3D::sphere(float radius) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::Sphere;
    s->radius_ = std::max(radius, 0.0f);
    return s;
}

ShapePtr Shape3D::capsule(float radius, float height) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::Capsule;
    s->radius_ = std::max(radius, 0.0f);
    s->height_ = std::max(height, 2.0f * s->radius_);
    return s;
}

ShapePtr Shape3D::cylinder(float radius, float height) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::Cylinder;
    s->radius_ = std::max(radius, 0.0f);
    s->height_ = std::max(height, 0.0f);
    return s;
}

ShapePtr Shape3D::convex_hull(std::vector<glm::vec3> points) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::ConvexHull;
    s->points_ = std::move(points);
    return s;
}

ShapePtr Shape3D::triangle_mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    auto s = std::shared_ptr<Shape3D>(new Shape3D());
    s->type_ = ShapeType::TriangleMesh;
    if (indices.empty()) {
        indices.resize(vertices.size() - vertices.size() % 3);
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    }
    // Triangles that name a missing vertex are dropped rather than read out of bounds.
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() && indices[i + 2] < vertices.size())
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    s->points_ = std::move(vertices);
    s->indices_ = std::move(kept);
    return s;
}

bool Shape3D::is_empty() const {
    switch (type_) {
        case ShapeType::Box: return size_.x <= 0.0f || size_.y <= 0.0f || size_.z <= 0.0f;
        case ShapeType::Sphere:
        case ShapeType::Capsule: return radius_ <= 0.0f;
        case ShapeType::Cylinder: return radius_ <= 0.0f || height_ <= 0.0f;
        case ShapeType::ConvexHull: return points_.size() < 4;
        case ShapeType::TriangleMesh: return indices_.empty();
    }
    return true;
}

void* Shape3D::_native() const {
    if (type_ != ShapeType::TriangleMesh || is_empty()) return nullptr;
    if (!native_) {
        native_ = std::make_unique<Native>();
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices_.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(points_.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(points_.data());
        part.m_vertexStride = sizeof(glm::vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        native_->mesh = std::make_unique<btTriangleIndexVertexArray>();
        native_->mesh->addIndexedMesh(part, PHY_INTEGER);
        native_->bvh = std::make_unique<btBvhTriangleMeshShape>(native_->mesh.get(), true);
    }
    return native_->bvh.get();
}

std::unique_ptr<btCollisionShape> make_native_shape(const Shape3D& shape, const glm::vec3& scale) {
    if (shape.is_empty()) return nullptr;
    const glm::vec3 sc = glm::max(glm::abs(scale), glm::vec3(1e-6f));
    switch (shape.type()) {
        case ShapeType::Box: {
            auto b = std::make_unique<btBoxShape>(to_bt(shape.size() * sc * 0.5f));
            b->setMargin(std::min(POLY_MARGIN, 0.5f * std::min({shape.size().x * sc.x, shape.size().y * sc.y,
                                                                 shape.size().z * sc.z})));
            return b;
        }
        case ShapeType::Sphere: return std::make_unique<btSphereShape>(shape.radius() * std::max({sc.x, sc.y, sc.z}));
        case ShapeType::Capsule: {
            const float r = shape.radius() * std::max(sc.x, sc.z);
            const float h = std::max(shape.height() * sc.y, 2.0f * r);
            return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
        }
        case ShapeType::Cylinder: {
            const float r = shape.radius() * std::max(sc.x, sc.z);
            auto c = std::make_unique<btCylinderShape>(btVector3(r, 0.5f * shape.height() * sc.y, r));
            c->setMargin(std::min(POLY_MARGIN, 0.5f * std::min(r, 0.5f * shape.height() * sc.y)));
            return c;
        }
        case ShapeType::ConvexHull: {
            auto h = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& p : shape.points()) h->addPoint(to_bt(p * sc), false);
            h->recalcLocalAabb();
            h->setMargin(POLY_MARGIN);
            return h;
        }
        case ShapeType::TriangleMesh: {
            auto* bvh = static_cast<btBvhTriangleMeshShape*>(shape._native());
            if (!bvh) return nullptr;
            return std::make_unique<btScaledBvhTriangleMeshShape>(bvh, to_bt(sc));
        }
    }
    return nullptr;
}

}  // namespace platform
