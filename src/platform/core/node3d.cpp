#include "platform/core/node3d.h"

#include <cstring>
#include <type_traits>

#include "platform/core/scene_tree.h"

namespace platform {

namespace {

// Numbers each move walk, so that a walk started again knows the children it did.
thread_local uint64_t mark_walks = 0;

// Bit for bit, so that a zero's sign or a NaN's payload counts as a change.
template <class T>
bool same_bits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Node3D::Node3D(std::string name) : Node(std::move(name)) { is_spatial_ = true; }
Node3D::~Node3D() = default;

Node3D* Node3D::parent_spatial() const {
    Node* p = parent();
    return (p && p->is_spatial_) ? static_cast<Node3D*>(p) : nullptr;
}

void Node3D::mark_dirty() {
    ++version_;
    dirty_ = true;
    SceneTree* t = tree();
    if (t && t->interpolation_wanted() && _moved_index == SIZE_MAX) t->_spatial_moved(this);
    transform_changed();
    // A child subtree already waiting, in which nobody takes notice of moves, has nothing to learn
    // from this one: its nodes work out their transforms when read, their versions have moved on
    // since they were last read, and (with the tree recording previous transforms) they are listed.
    // When every child is such a subtree, as it was left by the last walk, the walk is not needed.
    if (children_waiting_quiet_) {
        quiet_moves_ = !notices_transform_;
        return;
    }
    // A notice that adds or removes children here starts the walk again, past the children it did.
    const uint64_t walk = ++mark_walks;
    bool children_quiet = true;
    for (;;) {
        const uint32_t edits = child_edits_;
        bool again = false;
        children_quiet = true;
        for (size_t i = 0; i < children().size(); ++i) {
            Node* c = children()[i].get();
            if (!c->is_spatial_) continue;
            auto* n = static_cast<Node3D*>(c);
            if (n->mark_walk_ != walk && !(n->dirty_ && n->quiet_moves_)) {
                n->mark_walk_ = walk;
                n->mark_dirty();
            }
            children_quiet = children_quiet && n->quiet_moves_;
            if (child_edits_ != edits) {
                again = true;
                break;
            }
        }
        if (!again) break;
    }
    quiet_moves_ = children_quiet && !notices_transform_;
    children_waiting_quiet_ = children_quiet;
}

void Node3D::mark_subtree_waiting() {
    // A node waiting already has its subtree waiting.
    if (dirty_) return;
    ++version_;
    dirty_ = true;
    for (const auto& c : children())
        if (c->is_spatial_) static_cast<Node3D*>(c.get())->mark_subtree_waiting();
}

void Node3D::_platform_parent_changed() {
    mark_subtree_waiting();
    // A node that may take notice of moves may have joined these subtrees.
    for (Node3D* p = parent_spatial(); p; p = p->parent_spatial()) {
        p->quiet_moves_ = false;
        p->children_waiting_quiet_ = false;
    }
}

void Node3D::keep_step_local() {
    const SceneTree* t = tree();
    if (!t || t->interpolation_wanted() || local_step_ == t->physics_frames()) return;
    step_local_ = local_;
    local_step_ = t->physics_frames();
}

void Node3D::set_transform(const Transform3D& t) {
    if (same_bits(local_.basis, t.basis) && same_bits(local_.origin, t.origin)) return;
    keep_step_local();
    local_ = t;
    mark_dirty();
}

const Transform3D& Node3D::work_out_global() const {
    if (Node3D* p = parent_spatial()) {
        global_ = p->global_transform() * local_;
        p->children_waiting_quiet_ = false;  // one of its children no longer waits
    } else {
        global_ = local_;
    }
    dirty_ = false;
    return global_;
}

void Node3D::set_global_transform(const Transform3D& t) {
    Node3D* p = parent_spatial();
    set_transform(p ? p->global_transform().affine_inverse() * t : t);
}

void Node3D::set_position(const glm::vec3& p) {
    if (same_bits(local_.origin, p)) return;
    keep_step_local();
    local_.origin = p;
    mark_dirty();
}

void Node3D::set_global_position(const glm::vec3& p) {
    Transform3D g = global_transform();
    g.origin = p;
    set_global_transform(g);
}

void Node3D::set_rotation(const glm::vec3& euler) {
    glm::vec3 s = scale();
    glm::mat3 r = basis_from_euler(euler);
    set_basis(glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z));
}

void Node3D::set_scale(const glm::vec3& s) {
    glm::mat3 r = orthonormalized(local_.basis);
    set_basis(glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z));
}

void Node3D::set_basis(const glm::mat3& b) {
    if (same_bits(local_.basis, b)) return;
    keep_step_local();
    local_.basis = b;
    mark_dirty();
}

void Node3D::rotate_y(float angle) { set_basis(basis_rotated(local_.basis, {0, 1, 0}, angle)); }

void Node3D::look_at(const glm::vec3& target, const glm::vec3& up) {
    set_global_transform(global_transform().looking_at(target, up));
}

void Node3D::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    visibility_changed();
}

bool Node3D::is_visible_in_tree() const {
    for (const Node3D* n = this; n; n = n->parent_spatial())
        if (!n->visible_) return false;
    return true;
}

Transform3D Node3D::interpolated_global_transform(double fraction) const {
    if (!interpolated_) return global_transform();
    return previous_global_transform().interpolate_with(global_transform(), static_cast<float>(fraction));
}

Transform3D Node3D::previous_global_transform() const {
    const SceneTree* t = tree();
    if (!t || t->interpolation_wanted() || previous_step_ == t->physics_frames()) return previous_global_;
    return step_start_global(t->physics_frames());
}

Transform3D Node3D::step_start_global(uint64_t step) const {
    // The same products, in the same order, as global_transform() made when the step began.
    const Transform3D& local = local_step_ == step ? step_local_ : local_;
    const Node3D* p = parent_spatial();
    return p ? p->step_start_global(step) * local : local;
}

void Node3D::reset_physics_interpolation() {
    previous_global_ = global_transform();
    if (const SceneTree* t = tree()) previous_step_ = t->physics_frames();
}

void Node3D::_platform_enter_tree() {
    dirty_ = true;
    previous_global_ = global_transform();
    previous_step_ = tree()->physics_frames();
    tree()->_register_spatial(this);
}

void Node3D::_platform_exit_tree() {
    tree()->_unregister_spatial(this);
    // Out of the tree the node's place no longer counts its old parents'.
    if (!dirty_) ++version_;
    dirty_ = true;
}

}  // namespace platform
