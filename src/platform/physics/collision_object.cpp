/*
 * Connects scene nodes to the PhysicsWorld: bodies gather shapes, report their changes to the
 * world, and areas turn contact queries into enter and exit signals. A shape node finds its body
 * when it enters the tree and joins that body's list. From then on an edit to its shape, placement
 * or disabled state goes through the body's _shapes_changed, which raises a version count and asks
 * the world to update. Body and shape node hold plain pointers to each other, so whichever goes
 * first must clear the link. The world pointer is set only between entering and leaving the tree.
 */
#include "platform/physics/collision_object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {
// Number 4 gives 0x8. A number outside 1..32 gives no bit, so reading it yields false and setting
// it changes nothing.
uint32_t layer_bit(int number) { return (number >= 1 && number <= 32) ? (1u << (number - 1)) : 0u; }

bool nearly_equal(const Transform3D& a, const Transform3D& b) {
    constexpr float EPS = 1e-5f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (std::abs(a.basis[c][r] - b.basis[c][r]) > EPS) return false;
    return glm::all(glm::lessThanEqual(glm::abs(a.origin - b.origin), glm::vec3(EPS)));
}
}  // namespace

// ---------------------------------------------------------------- CollisionObject3D

CollisionObject3D::CollisionObject3D(std::string name, bool is_area) : Node3D(std::move(name)), is_area_(is_area) {}

CollisionObject3D::~CollisionObject3D() {
    if (world_) world_->_remove(this);
    // Shape nodes may outlive the body; without this their setters and destructor would follow a
    // dangling pointer.
    for (CollisionShape3D* s : shape_nodes_) s->owner_ = nullptr;
}

void CollisionObject3D::set_collision_layer(uint32_t layer) {
    if (layer == layer_) return;
    // The union covers the layers being left as well as those being joined: going from 0x1 to 0x4
    // passes 0x5.
    if (world_ && _native) world_->_layers_changed(layer | layer_);
    layer_ = layer;
}
void CollisionObject3D::set_collision_mask(uint32_t mask) { mask_ = mask; }
bool CollisionObject3D::collision_layer_value(int number) const { return (layer_ & layer_bit(number)) != 0; }
bool CollisionObject3D::collision_mask_value(int number) const { return (mask_ & layer_bit(number)) != 0; }
void CollisionObject3D::set_collision_layer_value(int number, bool on) {
    set_collision_layer(on ? (layer_ | layer_bit(number)) : (layer_ & ~layer_bit(number)));
}
void CollisionObject3D::set_collision_mask_value(int number, bool on) {
    set_collision_mask(on ? (mask_ | layer_bit(number)) : (mask_ & ~layer_bit(number)));
}

int CollisionObject3D::add_shape(ShapePtr shape, const Transform3D& local) {
    own_shapes_.push_back(ShapeSlot{std::move(shape), local, nullptr});
    _shapes_changed();
    // The index counts own_shapes_ only. A null shape takes an index here too, yet shapes() leaves
    // it out, so the two numberings can differ.
    return static_cast<int>(own_shapes_.size() - 1);
}

void CollisionObject3D::clear_shapes() {
    own_shapes_.clear();
    _shapes_changed();
}

std::vector<CollisionObject3D::ShapeSlot> CollisionObject3D::shapes() const {
    std::vector<ShapeSlot> out;
    out.reserve(own_shapes_.size() + shape_nodes_.size());
    for (const auto& s : own_shapes_)
        if (s.shape) out.push_back(s);
    // Uses the placement cached in relative_, which must therefore be current before the world is
    // told to update.
    for (const CollisionShape3D* n : shape_nodes_)
        if (n->shape() && !n->is_disabled()) out.push_back(ShapeSlot{n->shape(), n->relative_, n});
    return out;
}

void CollisionObject3D::_shapes_changed() {
    ++_shape_version;
    if (world_) world_->_update(this);
}

void CollisionObject3D::transform_changed() {
    if (world_) world_->_update(this);
}

void CollisionObject3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    world_ = &tree()->service<PhysicsWorld>();
    _shape_version = 0;
    world_->_add(this);
}

void CollisionObject3D::_platform_exit_tree() {
    if (world_) world_->_remove(this);
    // Cleared so that later edits and the destructor no longer reach the world; the removal above
    // needs it still set.
    world_ = nullptr;
    Node3D::_platform_exit_tree();
}

// ---------------------------------------------------------------- CollisionShape3D

CollisionShape3D::~CollisionShape3D() {
    if (owner_) {
        auto& list = owner_->shape_nodes_;
        // Leaves the list before the body is told, so that shapes() cannot read this node while it
        // is being destroyed.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        owner_->_shapes_changed();
    }
}

void CollisionShape3D::set_shape(ShapePtr shape) {
    shape_ = std::move(shape);
    if (owner_) owner_->_shapes_changed();
}

void CollisionShape3D::set_disabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    if (owner_) owner_->_shapes_changed();
}

Transform3D CollisionShape3D::relative_to_owner() const {
    Transform3D t = transform();
    // Each parent is applied on the left, stopping short of the body itself: under a pivot 1 m up,
    // a shape 0.5 m up sits 1.5 m up in the body's frame if nothing is rotated or scaled.
    for (const Node3D* p = parent_spatial(); p && p != owner_; p = p->parent_spatial()) t = p->transform() * t;
    return t;
}

void CollisionShape3D::transform_changed() {
    // A moving body moves its shapes too; only a change relative to the body reshapes it.
    if (!owner_) return;
    const Transform3D rel = relative_to_owner();
    // Compares with the stored placement, not the previous call's, so tiny moves add up until they
    // pass the tolerance and are then taken over.
    if (nearly_equal(rel, relative_)) return;
    relative_ = rel;
    owner_->_shapes_changed();
}

void CollisionShape3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    // The nearest collision object above wins. With none, owner_ stays null and the shape takes no
    // part in physics.
    for (Node3D* p = parent_spatial(); p; p = p->parent_spatial()) {
        if (auto* body = dynamic_cast<CollisionObject3D*>(p)) {
            owner_ = body;
            break;
        }
    }
    if (!owner_) return;
    relative_ = relative_to_owner();
    owner_->shape_nodes_.push_back(this);
    owner_->_shapes_changed();
}

void CollisionShape3D::_platform_exit_tree() {
    if (owner_) {
        auto& list = owner_->shape_nodes_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        owner_->_shapes_changed();
        owner_ = nullptr;
    }
    Node3D::_platform_exit_tree();
}

// ---------------------------------------------------------------- Area3D

Area3D::Area3D(std::string name) : CollisionObject3D(std::move(name), true) {}

Area3D::~Area3D() { step_connection_.disconnect(); }

// Tests the area's native shape at threshold 0 against bodies on the area's own mask. The result
// is empty while the area is outside the tree or not in the library's world.
std::vector<CollisionObject3D*> Area3D::overlapping_bodies() const {
    std::vector<CollisionObject3D*> out;
    if (!world_ || !_native) return out;
    auto* obj = static_cast<NativeObject*>(_native);
    if (!obj->in_world) return out;
    QueryFilter filter;
    filter.mask = collision_mask();
    filter.self = this;
    filter.bodies = true;
    filter.areas = false;
    std::vector<NativeContact> found;
    world_->_impl().contacts(obj->bt.getCollisionShape(), obj->bt.getWorldTransform(), 0.0f, filter, found);
    for (const auto& c : found) {
        CollisionObject3D* n = node_of(c.other);
        // A body can give several contacts, for instance one per shape, but is listed once.
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    // Contacts arrive in the index's walk order, which shifts when objects come loose or the tree
    // is rebuilt; sorting by serial makes the order independent of that.
    std::sort(out.begin(), out.end(), [](CollisionObject3D* a, CollisionObject3D* b) {
        return static_cast<NativeObject*>(a->_native)->serial < static_cast<NativeObject*>(b->_native)->serial;
    });
    return out;
}

bool Area3D::overlaps_body(const CollisionObject3D* body) const {
    // Runs the whole query on each call; to test many bodies, fetch overlapping_bodies once.
    const auto now = overlapping_bodies();
    return std::find(now.begin(), now.end(), body) != now.end();
}

// Compares the bodies inside now with those remembered. With A and B remembered and B and C found,
// A exits, C enters, and B and C are kept. Turning monitoring off leaves the new list empty, so
// the next refresh reports every remembered body that still exists as exited.
void Area3D::_refresh_overlaps() {
    std::vector<CollisionObject3D*> now;
    if (monitoring) now = overlapping_bodies();
    // Gone: freed bodies are dropped silently, bodies that left are reported.
    std::vector<CollisionObject3D*> left;
    std::vector<Ref<CollisionObject3D>> kept;
    for (const auto& r : inside_) {
        CollisionObject3D* b = r.get();
        if (!b) continue;
        if (std::find(now.begin(), now.end(), b) == now.end()) left.push_back(b);
        else kept.push_back(r);
    }
    std::vector<CollisionObject3D*> entered;
    for (CollisionObject3D* b : now) {
        const bool known = std::any_of(kept.begin(), kept.end(), [b](const auto& r) { return r.get() == b; });
        if (!known) {
            entered.push_back(b);
            kept.push_back(Ref<CollisionObject3D>(b));
        }
    }
    // Stored before any signal goes out, so a listener that triggers another refresh compares
    // against the new state and does not repeat these events.
    inside_ = std::move(kept);
    // Listeners may free bodies or this area: hold handles across the calls.
    const Ref<Area3D> self(this);
    std::vector<Ref<CollisionObject3D>> left_refs(left.begin(), left.end());
    std::vector<Ref<CollisionObject3D>> entered_refs(entered.begin(), entered.end());
    for (auto& r : left_refs) {
        if (!self) return;
        if (CollisionObject3D* b = r.get()) body_exited.emit(b);
    }
    for (auto& r : entered_refs) {
        if (!self) return;
        if (CollisionObject3D* b = r.get()) body_entered.emit(b);
    }
}

void Area3D::_platform_enter_tree() {
    CollisionObject3D::_platform_enter_tree();
    step_connection_ = tree()->physics_step_finished.connect(this, [this] { _refresh_overlaps(); });
}

void Area3D::_platform_exit_tree() {
    step_connection_.disconnect();
    // Forgets the bodies without emitting body_exited; those still inside after the area enters a
    // tree again are reported as entered anew.
    inside_.clear();
    CollisionObject3D::_platform_exit_tree();
}

}  // namespace platform
