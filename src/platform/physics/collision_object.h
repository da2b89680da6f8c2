#pragma once
// Collision objects: nodes that have shapes in the PhysicsWorld. A body's shapes come from its
// CollisionShape3D children (placed by their own transforms) and from add_shape. Every object takes
// part in queries while it is inside the tree; groups (Node::add_to_group) are read back from a hit's
// collider, e.g. hit.collider->is_in_group("climbable").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node3d.h"
#include "platform/core/signal.h"
#include "platform/physics/shape.h"

namespace platform {

class PhysicsWorld;
class CollisionShape3D;

class CollisionObject3D : public Node3D {
public:
    ~CollisionObject3D() override;

    // Bit values: layer 1 is bit 0x1, layer "8" of the value table is 0x8.
    uint32_t collision_layer() const { return layer_; }
    uint32_t collision_mask() const { return mask_; }
    void set_collision_layer(uint32_t layer);
    void set_collision_mask(uint32_t mask);
    // Layer numbers 1..32 (number n is bit 1 << (n - 1)).
    bool collision_layer_value(int number) const;
    void set_collision_layer_value(int number, bool on);
    bool collision_mask_value(int number) const;
    void set_collision_mask_value(int number, bool on);

    // Shapes owned by the body itself, placed by `local` in the body's frame. Returns the shape's index.
    int add_shape(ShapePtr shape, const Transform3D& local = {});
    void clear_shapes();

    // Every active shape of the body: its own and those of enabled CollisionShape3D children.
    struct ShapeSlot {
        ShapePtr shape;
        Transform3D local;  // relative to the body, may carry scale
        const CollisionShape3D* node = nullptr;  // null for add_shape
    };
    std::vector<ShapeSlot> shapes() const;
    size_t shape_count() const { return shapes().size(); }

    PhysicsWorld* physics_world() const { return world_; }
    bool is_area() const { return is_area_; }

    // Internal: the library's object (null while outside the tree).
    void* _native = nullptr;
    size_t _world_index = SIZE_MAX;
    uint64_t _shape_version = 0;
    void _shapes_changed();

protected:
    explicit CollisionObject3D(std::string name, bool is_area = false);
    void transform_changed() override;
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

    PhysicsWorld* world_ = nullptr;

private:
    friend class CollisionShape3D;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    bool is_area_ = false;
    std::vector<ShapeSlot> own_shapes_;
    std::vector<CollisionShape3D*> shape_nodes_;
};

// A shape given to the nearest CollisionObject3D parent (direct child or deeper through Node3Ds),
// placed by its transform relative to that body.
class CollisionShape3D : public Node3D {
public:
    explicit CollisionShape3D(std::string name = "CollisionShape3D") : Node3D(std::move(name)) {}
    CollisionShape3D(ShapePtr shape, std::string name = "CollisionShape3D")
        : Node3D(std::move(name)), shape_(std::move(shape)) {}
    ~CollisionShape3D() override;

    const ShapePtr& shape() const { return shape_; }
    void set_shape(ShapePtr shape);
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    CollisionObject3D* owner_body() const { return owner_; }

protected:
    void transform_changed() override;
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    friend class CollisionObject3D;
    Transform3D relative_to_owner() const;
    ShapePtr shape_;
    bool disabled_ = false;
    CollisionObject3D* owner_ = nullptr;
    Transform3D relative_;  // placement in the owner's frame, kept current by transform_changed
};

// A body that never moves by itself: floors, blocks, ramps, walls. Moving it by code is allowed.
class StaticBody3D : public CollisionObject3D {
public:
    explicit StaticBody3D(std::string name = "StaticBody3D") : CollisionObject3D(std::move(name)) {}
};

// A region that reports the bodies inside it. Areas are not solid: characters pass through them and
// rays ignore them unless a query asks for areas. Overlaps are refreshed at the end of every fixed
// step while `monitoring` is on; body_entered/body_exited are emitted then, in registration order.
class Area3D : public CollisionObject3D {
public:
    explicit Area3D(std::string name = "Area3D");
    ~Area3D() override;

    bool monitoring = true;
    // The bodies (not areas) inside the area now: a fresh query, independent of the step refresh.
    std::vector<CollisionObject3D*> overlapping_bodies() const;
    bool overlaps_body(const CollisionObject3D* body) const;

    Signal<CollisionObject3D*> body_entered;
    Signal<CollisionObject3D*> body_exited;

    // Runs the refresh now (the tree calls it after each fixed step).
    void _refresh_overlaps();

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    std::vector<Ref<CollisionObject3D>> inside_;
    Connection step_connection_;
};

}  // namespace platform
