#pragma once
// Node3D: a node with a place in the world. Its transform is relative to the nearest parent that is a
// Node3D (a plain Node in between starts a new chain). Bodies moved in the fixed step are drawn between
// their last two step positions; reset_physics_interpolation makes one snap instead of gliding.
// Setting a transform (or a part of it) to exactly the value it has changes nothing: the node and its
// subtree are not marked as moved and transform_changed is not called.
// A node's global transform is worked out when read. A node waiting for that (moved since it was last
// read) always has its whole spatial subtree waiting too, so a move need not walk into a child
// subtree that is waiting already and in which no node takes notice of moves (transform_changed);
// a node that joins a parent, or leaves one, waits with its subtree.
// A tree that draws nothing may stop recording previous transforms (set_interpolation_wanted(false)):
// moved nodes are then not listed for the next step, and a node's previous transform is found when
// asked for, from the local transforms its chain began the step with; the answers are the same.
#include <cstdint>

#include "platform/core/node.h"
#include "platform/core/transform.h"

namespace platform {

class Node3D : public Node {
public:
    explicit Node3D(std::string name = "Node3D");
    ~Node3D() override;

    const Transform3D& transform() const { return local_; }
    void set_transform(const Transform3D& t);
    Transform3D global_transform() const { return dirty_ ? work_out_global() : global_; }
    void set_global_transform(const Transform3D& t);

    glm::vec3 position() const { return local_.origin; }
    void set_position(const glm::vec3& p);
    glm::vec3 global_position() const { return global_transform().origin; }
    void set_global_position(const glm::vec3& p);
    // Euler angles in radians (yaw about Y applied first).
    glm::vec3 rotation() const { return euler_from_basis(local_.basis); }
    void set_rotation(const glm::vec3& euler);
    glm::vec3 scale() const { return basis_scale(local_.basis); }
    void set_scale(const glm::vec3& s);
    void set_basis(const glm::mat3& b);
    // Rotates about the local Y axis... in the parent's frame.
    void rotate_y(float angle);
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    // Visible itself and through every Node3D parent.
    bool is_visible_in_tree() const;

    void set_physics_interpolated(bool on) { interpolated_ = on; }
    bool is_physics_interpolated() const { return interpolated_; }
    // The transform to draw at `fraction` of the way from the previous fixed step to the current one.
    Transform3D interpolated_global_transform(double fraction) const;
    // The global transform this node had when the current fixed step began (or where it entered
    // the tree, or stood when interpolation was last reset, if that came later). The same whether or
    // not the tree records previous transforms (SceneTree::set_interpolation_wanted).
    Transform3D previous_global_transform() const;
    void reset_physics_interpolation();
    // Called by the tree at the start of each fixed step.
    void _capture_previous() { previous_global_ = global_transform(); }
    // The tree stopped recording previous transforms: what this node reports for the current step
    // is kept as it is.
    void _keep_previous_for_this_step(uint64_t step) {
        previous_global_ = previous_global_transform();
        previous_step_ = step;
    }
    size_t _spatial_index = SIZE_MAX;
    size_t _moved_index = SIZE_MAX;  // place in the tree's list of nodes moved since the last step

    Node3D* parent_spatial() const;
    // Increases with every change of this node's global transform (or a parent's) after its global
    // transform was last read, so a reader that saw one version and read the transform sees the next.
    uint64_t transform_version() const { return version_; }

protected:
    // Called whenever this node's global transform changes (also through a parent). A class that
    // does not override it is not told again, while nothing has read its moved global transform, of
    // a parent's further moves (see mark_dirty). It may add and remove nodes, but must not free the
    // node it is called on or that node's parents.
    virtual void transform_changed() { notices_transform_ = false; }
    // The node got a new parent or lost its parent (Node::add_child, Node::remove_child).
    void _platform_parent_changed() override;
    virtual void visibility_changed() {}
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    void mark_dirty();
    // The global transform from the parent's and the local one; the node is clean after it.
    const Transform3D& work_out_global() const;
    // Marks the node and its subtree as waiting for their global transforms to be worked out,
    // without telling anyone (the node changed parents).
    void mark_subtree_waiting();
    // Before the local transform changes: with previous transforms not recorded by the tree, the
    // first change after a step began keeps the local transform the step began with.
    void keep_step_local();
    // The global transform at the start of the current step, from the local transforms each node
    // of the chain had then (with previous transforms not recorded).
    Transform3D step_start_global(uint64_t step) const;
    Transform3D local_;
    mutable Transform3D global_;
    mutable bool dirty_ = true;
    Transform3D previous_global_;
    // Not recorded by the tree: the local transform the step `local_step_` began with, and the step
    // in which previous_global_ was set directly (entering, a reset).
    Transform3D step_local_;
    uint64_t local_step_ = UINT64_MAX;
    uint64_t previous_step_ = UINT64_MAX;
    bool interpolated_ = true;
    bool notices_transform_ = true;  // until the base transform_changed has run once
    // Known that neither this node nor any node of its spatial subtree takes notice of moves: found by
    // the move walk, cleared up the chain when a node joins below (nodes only ever stop noticing).
    bool quiet_moves_ = false;
    uint64_t mark_walk_ = 0;  // the last move walk that marked this node as a child
    // Every spatial child waits for its transform to be worked out and is quiet (as the last move
    // walk left them): cleared when a child is read, or a node joins anywhere below.
    mutable bool children_waiting_quiet_ = false;
    bool visible_ = true;
    uint64_t version_ = 0;
};

}  // namespace platform
