#pragma once
// Skeleton3D: bones with names, parents, rest poses and current poses, in parent-first order.
//
// Each frame, once the clip players have written their poses (the animated pose), the skeleton's pose
// update runs: its modifiers (the SkeletonModifier3D children, in child order) adjust a working copy,
// the bone attachments move, `pose_updated` is emitted with the final pose, and the palettes of the
// bound skinned meshes are written for the renderer. The modifiers' adjustments hold only for that
// update: the next one starts again from the animated pose, so an IK never feeds on its own output,
// and a target moved in a `pose_updated` handler takes effect in the next update.
//
// Followed bones: the bones something reads (declared with watch_bone, and the bones of the
// attachments) and their ancestors. When the AnimationWorld poses followed bones only (nothing is
// drawn), the players blend only those bones and the global poses are computed only for them, by the
// same operations in the same order, so they come out exactly as with every bone posed; any other
// bone keeps whatever pose it had, and its getters return that. A skeleton with modifiers poses every
// bone: a modifier may read any bone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/node3d.h"
#include "platform/core/signal.h"

namespace platform {

class AnimationWorld;
class BoneAttachment3D;
class MeshInstance3D;
class SkeletonModifier3D;

// Mixing rotations for blends: the normalised straight mix on the near side, which for blend weights
// moving over a fraction of a second is as good as the arc and a good deal cheaper.
inline glm::quat blend_rotation(const glm::quat& from, const glm::quat& to, float weight) {
    if (weight >= 1.0f) return to;
    const float sign = glm::dot(from, to) < 0.0f ? -1.0f : 1.0f;
    const glm::quat q(from.w + (to.w * sign - from.w) * weight, from.x + (to.x * sign - from.x) * weight,
                      from.y + (to.y * sign - from.y) * weight, from.z + (to.z * sign - from.z) * weight);
    return glm::normalize(q);
}

// A bone's place: position, rotation and scale relative to its parent bone (or the skeleton).
struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    Transform3D to_transform() const;
    static BonePose from_transform(const Transform3D& t);
};

// How one skinned mesh binds to a skeleton: for each palette entry the bone it follows and the
// matrix from the mesh's space to that bone's space in the bind pose.
struct SkinBinding {
    std::vector<int> bones;
    std::vector<glm::mat4> inverse_binds;
};

class Skeleton3D : public Node3D {
public:
    explicit Skeleton3D(std::string name = "Skeleton3D");
    ~Skeleton3D() override;

    // ---- bones
    // A parent must come before its children (-1: a root bone). Returns the new index, or -1 (with a
    // warning) for an empty or taken name or a parent that is not an earlier bone.
    int add_bone(const std::string& name, int parent, const Transform3D& rest);
    int bone_count() const { return static_cast<int>(bones_.size()); }
    int find_bone(std::string_view name) const;
    // The same, looking at `hint` first (a bone index or anything else): for lookups that mostly come
    // in the bones' order.
    int find_bone(std::string_view name, int hint) const;
    const std::string& bone_name(int bone) const;
    int bone_parent(int bone) const;
    bool has_bone(int bone) const { return bone >= 0 && bone < bone_count(); }
    std::vector<int> bone_children(int bone) const;
    // Moves on whenever the bone list changes (names, parents or order): what was looked up by a
    // bone's name holds while it stays the same.
    uint64_t bone_list_version() const { return bone_list_version_; }

    Transform3D bone_rest(int bone) const;
    // The rest pose in the skeleton's space.
    Transform3D bone_global_rest(int bone) const;

    // ---- poses (the final pose of the last update; setters write the animated pose, or, while the
    // modifiers run, the working pose)
    const BonePose& bone_pose(int bone) const;
    glm::vec3 bone_pose_position(int bone) const { return bone_pose(bone).position; }
    glm::quat bone_pose_rotation(int bone) const { return bone_pose(bone).rotation; }
    glm::vec3 bone_pose_scale(int bone) const { return bone_pose(bone).scale; }
    Transform3D bone_pose_transform(int bone) const { return bone_pose(bone).to_transform(); }
    void set_bone_pose(int bone, const BonePose& pose);
    void set_bone_pose_position(int bone, const glm::vec3& p);
    void set_bone_pose_rotation(int bone, const glm::quat& q);
    void set_bone_pose_scale(int bone, const glm::vec3& s);
    // Every bone back to its rest pose.
    void reset_bone_poses();
    // The current pose in the skeleton's space.
    Transform3D bone_global_pose(int bone) const;
    // Places a bone in the skeleton's space by changing its local pose.
    void set_bone_global_pose(int bone, const Transform3D& global);
    // In the world.
    Transform3D bone_world_transform(int bone) const { return global_transform() * bone_global_pose(bone); }

    // ---- followed bones (see the top of this file)
    // Each watch counts: a bone watched twice stays followed until it is unwatched twice. A bone
    // watched while only followed bones are posed is posed from the next frame on.
    void watch_bone(int bone);
    void unwatch_bone(int bone);
    int bone_watch_count(int bone) const;
    // Whether the bone is posed now: always, unless the world poses followed bones only and the bone
    // is neither followed nor the ancestor of a followed bone.
    bool is_bone_posed(int bone) const;
    // How many bones are posed now.
    int posed_bone_count() const;

    // ---- skinned meshes: their palettes follow this skeleton
    void bind_mesh(MeshInstance3D* mesh, SkinBinding skin);
    void unbind_mesh(MeshInstance3D* mesh);
    size_t bound_mesh_count() const { return skins_.size(); }

    // Emitted after each pose update, with the final pose (clips, then every modifier).
    Signal<> pose_updated;
    // How many pose updates have run.
    uint64_t pose_update_count() const { return update_count_; }

    // ---- driven by the AnimationWorld
    // The animated pose changed (a player or code set a bone): the next frame updates the pose.
    void mark_pose_dirty() { pose_dirty_ = true; }
    bool _needs_update() const;
    void _update_pose(double delta);
    void _add_attachment(BoneAttachment3D* attachment);
    void _remove_attachment(BoneAttachment3D* attachment);
    // Blending into the animated pose: the players add weighted values, the world commits them.
    // (Defined below the class: each player calls them for every track it applies.)
    inline void _blend_position(int bone, const glm::vec3& p, float weight);
    inline void _blend_rotation(int bone, const glm::quat& q, float weight);
    inline void _blend_scale(int bone, const glm::vec3& s, float weight);
    void _commit_blend();
    // Any change to which bones are posed, here or in any skeleton or world, moves this count on:
    // the players re-select the tracks they apply when it moves.
    static uint64_t _posed_bones_epoch();
    static void _posed_bones_changed();
    // Once a frame, before the players: an attachment that changed its bone changes the followed bones.
    void _check_attachment_bones();
    void _add_modifier() { ++modifier_count_; posed_bones_changed(); }
    void _remove_modifier() { --modifier_count_; posed_bones_changed(); }

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
    };
    struct Blend {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        float position_weight = 0.0f, rotation_weight = 0.0f, scale_weight = 0.0f;
    };
    struct BoundSkin {
        Ref<MeshInstance3D> mesh;
        SkinBinding skin;
    };
    BonePose& writable_pose(int bone);
    int attachment_bone(const BoneAttachment3D& a) const;
    void posed_bones_changed();
    void refresh_posed() const;
    void refresh_globals() const;
    void write_palettes();

    std::vector<Bone> bones_;
    uint64_t bone_list_version_ = 0;
    std::vector<BonePose> animated_;  // what the players and code set
    std::vector<BonePose> final_;     // after the modifiers of the last update
    std::vector<BonePose> saved_;     // a modifier's input, for blending by its influence
    std::vector<Blend> blends_;
    std::vector<int> blended_bones_;
    mutable std::vector<Transform3D> globals_;
    mutable bool globals_dirty_ = true;
    bool pose_dirty_ = true;
    bool modifying_ = false;
    uint64_t update_count_ = 0;
    std::vector<BoundSkin> skins_;
    std::vector<BoneAttachment3D*> attachments_;
    std::vector<int> attachment_bones_;  // the bone each attachment followed when last looked at
    std::vector<int> watch_counts_;
    int modifier_count_ = 0;
    // Which bones are posed, as of posed_epoch_: all of them, or those marked (listed parent-first).
    mutable uint64_t posed_epoch_ = 0;
    mutable bool posed_all_ = true;
    mutable std::vector<uint8_t> posed_;
    mutable std::vector<int> posed_bones_;
    AnimationWorld* world_ = nullptr;
};

inline void Skeleton3D::_blend_position(int bone, const glm::vec3& p, float weight) {
    Blend& b = blends_[static_cast<size_t>(bone)];
    if (b.position_weight + b.rotation_weight + b.scale_weight <= 0.0f) blended_bones_.push_back(bone);
    b.position_weight += weight;
    b.position = glm::mix(b.position, p, weight / b.position_weight);
}

inline void Skeleton3D::_blend_rotation(int bone, const glm::quat& q, float weight) {
    Blend& b = blends_[static_cast<size_t>(bone)];
    if (b.position_weight + b.rotation_weight + b.scale_weight <= 0.0f) blended_bones_.push_back(bone);
    b.rotation_weight += weight;
    b.rotation = blend_rotation(b.rotation, q, weight / b.rotation_weight);
}

inline void Skeleton3D::_blend_scale(int bone, const glm::vec3& s, float weight) {
    Blend& b = blends_[static_cast<size_t>(bone)];
    if (b.position_weight + b.rotation_weight + b.scale_weight <= 0.0f) blended_bones_.push_back(bone);
    b.scale_weight += weight;
    b.scale = glm::mix(b.scale, s, weight / b.scale_weight);
}

// A bone adjustment run in the skeleton's pose update, after the clips, in the order of the
// skeleton's modifier children (move one to index 0 to run it first). Subclasses change the working
// pose through the skeleton's setters. With an influence below 1 the result is mixed with the pose
// the modifier was given; at 0 (or inactive) it does not run at all.
class SkeletonModifier3D : public Node {
public:
    explicit SkeletonModifier3D(std::string name = "SkeletonModifier3D") : Node(std::move(name)) {}
    bool active = true;
    float influence = 1.0f;  // 0..1

    Skeleton3D* skeleton() const;
    virtual void _process_modification(Skeleton3D& skeleton, double delta) = 0;

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    Ref<Skeleton3D> counted_in_;  // the skeleton that counts this modifier while it is in the tree
};

// Sets local rotations of chosen bones (replacing the animated rotation), mixed in by the influence.
class BoneRotationOverride3D : public SkeletonModifier3D {
public:
    explicit BoneRotationOverride3D(std::string name = "BoneRotationOverride3D")
        : SkeletonModifier3D(std::move(name)) {}
    // Replaces any override of that bone.
    void set_override(int bone, const glm::quat& local_rotation);
    void clear_override(int bone);
    void clear() { overrides_.clear(); }
    size_t override_count() const { return overrides_.size(); }
    void _process_modification(Skeleton3D& skeleton, double delta) override;

private:
    std::vector<std::pair<int, glm::quat>> overrides_;
};

// A node that follows a bone of its parent skeleton (or of `skeleton` when set), placed in each pose
// update before `pose_updated` is emitted: whatever hangs under it moves with the bone.
class BoneAttachment3D : public Node3D {
public:
    explicit BoneAttachment3D(std::string name = "BoneAttachment3D") : Node3D(std::move(name)) {}
    std::string bone_name;
    int bone_index = -1;  // resolved from bone_name when -1

    // Follows that skeleton's bone instead of the parent skeleton's (null: the parent again).
    void set_skeleton(Skeleton3D* skeleton);
    Skeleton3D* target_skeleton() const;
    void _follow(Skeleton3D& skeleton);

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    Ref<Skeleton3D> skeleton_;
    Ref<Skeleton3D> attached_;
};

}  // namespace platform
