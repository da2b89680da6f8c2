#pragma once
// PhysicsWorld: the per-tree collision world (tree->service<PhysicsWorld>()). Collision objects
// register with it while inside the tree and keep their place in it current as they move, so a query
// always sees the world as it is at that moment. No dynamics: bodies move only when code moves them.
//
// Layers and masks: an object is found by a query, or blocks a character, when its collision_layer
// shares a bit with the query's (or the character's) collision_mask.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/scene_tree.h"

namespace platform {

class CollisionObject3D;

// A reusable ray query: fill it once, change from/to per cast.
struct RayQuery {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    uint32_t collision_mask = 0xffffffffu;
    std::vector<const CollisionObject3D*> exclude;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    // Off: a ray that starts inside a shape does not report that shape (it may still hit others).
    // On: a start inside a solid shape is a hit at `from` (fraction 0, normal against the ray).
    // Triangle meshes have no inside; they are hit from either side.
    bool hit_from_inside = false;
};

struct RayHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, facing the ray's start
    CollisionObject3D* collider = nullptr;
    int shape_index = 0;   // which of the collider's shapes
    float fraction = 0.0f;  // 0 at from, 1 at to
    float distance = 0.0f;  // metres from `from`
};

// A sphere swept from `from` to `to` (a camera boom, a thick projectile).
struct SphereCastQuery {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float radius = 0.2f;
    uint32_t collision_mask = 0xffffffffu;
    std::vector<const CollisionObject3D*> exclude;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    // Metres kept free in front of the first contact; the safe fraction is pulled back by it.
    float margin = 0.0f;
};

struct ShapeCastResult {
    bool hit = false;
    // The sphere can travel this fraction of the way without touching anything (1 without a hit),
    // already pulled back by the margin and never below 0.
    float safe_fraction = 1.0f;
    // The fraction at which it first touches (1 without a hit).
    float unsafe_fraction = 1.0f;
    glm::vec3 point{0.0f};   // the first contact
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    CollisionObject3D* collider = nullptr;
};

// An overlap test of a sphere against the world.
struct SphereOverlapQuery {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    uint32_t collision_mask = 0xffffffffu;
    std::vector<const CollisionObject3D*> exclude;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    size_t max_results = 32;
};

class PhysicsWorld : public TreeService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The first hit along the ray, or nothing. A zero-length ray hits nothing.
    std::optional<RayHit> intersect_ray(const RayQuery& query) const;
    // Shorthand for a ray against `mask` with nothing excluded.
    std::optional<RayHit> intersect_ray(const glm::vec3& from, const glm::vec3& to,
                                        uint32_t mask = 0xffffffffu) const;
    // Sweeps a sphere; a sphere that already overlaps something at `from` has safe fraction 0.
    ShapeCastResult cast_sphere(const SphereCastQuery& query) const;
    // Objects whose shapes overlap the sphere, in registration order.
    std::vector<CollisionObject3D*> intersect_sphere(const SphereOverlapQuery& query) const;

    size_t object_count() const;

    // ---- internal hooks for collision objects
    void _add(CollisionObject3D* object);
    void _remove(CollisionObject3D* object);
    void _update(CollisionObject3D* object);  // transform or shapes changed
    void _layers_changed(uint32_t layers);   // an object in the world moved between these layers
    struct Impl;
    Impl& _impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
