/*
 * Holds a skeleton's poses and turns them into what is drawn. Clips and setters write animated_;
 * _update_pose copies it to final_, lets the modifier children change final_, moves the
 * attachments, emits pose_updated and then writes the skinning palettes. Global poses are worked
 * out lazily from final_ and cached until globals_dirty_ is set. When the animation world asks for
 * followed bones only, and no modifier is present, work is limited to watched or attached bones
 * and their ancestors; a process-wide epoch tells skeletons when that set may have changed. Bone
 * arrays run in parallel, indexed by bone, with parents before children.
 */
#include "platform/anim/skeleton.h"

#include <algorithm>
#include <atomic>

#include "platform/anim/animation_world.h"
#include "platform/core/log.h"
#include "platform/render/visual_instance.h"

namespace platform {

// ---------------------------------------------------------------- BonePose

Transform3D BonePose::to_transform() const {
    // Scaling the columns gives rotation times scale, so the scale acts along the bone's own axes
    // before the turn.
    const glm::mat3 r = glm::mat3_cast(rotation);
    return Transform3D(glm::mat3(r[0] * scale.x, r[1] * scale.y, r[2] * scale.z), position);
}

BonePose BonePose::from_transform(const Transform3D& t) {
    BonePose p;
    p.position = t.origin;
    p.scale = basis_scale(t.basis);
    glm::mat3 r = t.basis;
    // An axis of almost no length is left undivided, which avoids dividing by zero.
    for (int i = 0; i < 3; ++i)
        if (p.scale[i] > 1e-8f) r[i] /= p.scale[i];
    // A mirrored basis (negative determinant) keeps its turn with one axis flipped into the scale.
    if (glm::determinant(r) < 0.0f) {
        // Example: columns diag(1, -1, 1) have determinant -1; flipping x gives diag(-1, -1, 1), a
        // proper half turn about z, and the negated x scale restores the original basis in
        // to_transform().
        r[0] = -r[0];
        p.scale.x = -p.scale.x;
    }
    p.rotation = glm::normalize(glm::quat_cast(orthonormalized(r)));
    return p;
}

// ---------------------------------------------------------------- Skeleton3D

namespace {
// One counter serves every skeleton: raising it makes each of them rebuild its posed set at its
// next refresh_posed(). Relaxed order is enough for comparing the number, but it publishes no
// other data between threads.
std::atomic<uint64_t> posed_bones_epoch{1};
}  // namespace

uint64_t Skeleton3D::_posed_bones_epoch() { return posed_bones_epoch.load(std::memory_order_relaxed); }
void Skeleton3D::_posed_bones_changed() { posed_bones_epoch.fetch_add(1, std::memory_order_relaxed); }

Skeleton3D::Skeleton3D(std::string name) : Node3D(std::move(name)) {}
Skeleton3D::~Skeleton3D() = default;

int Skeleton3D::add_bone(const std::string& name, int parent, const Transform3D& rest) {
    // A parent must already exist, so its index is lower than the child's. refresh_globals() and
    // refresh_posed() rely on this order, and it also rules out cycles.
    if (name.empty() || find_bone(name) >= 0 || parent < -1 || parent >= bone_count()) {
        log_warn("Skeleton3D '" + this->name() + "': bone '" + name + "' refused (empty or taken name, or its parent is not an earlier bone)");
        return -1;
    }
    bones_.push_back(Bone{name, parent, rest});
    // The per-bone arrays must grow together, since has_bone() is the only check made before
    // indexing them. A new bone starts in its rest pose in all three pose arrays.
    const BonePose p = BonePose::from_transform(rest);
    animated_.push_back(p);
    final_.push_back(p);
    saved_.push_back(p);
    blends_.emplace_back();
    globals_.emplace_back();
    watch_counts_.push_back(0);
    blended_bones_.reserve(bones_.size());
    posed_.reserve(bones_.size());
    posed_bones_.reserve(bones_.size());
    globals_dirty_ = true;
    pose_dirty_ = true;
    ++bone_list_version_;
    posed_bones_changed();
    return bone_count() - 1;
}

int Skeleton3D::find_bone(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Skeleton3D::find_bone(std::string_view name, int hint) const {
    // A stale hint costs only this comparison before the full search, so callers may keep an index
    // from earlier.
    if (has_bone(hint) && bones_[static_cast<size_t>(hint)].name == name) return hint;  // names are unique
    return find_bone(name);
}

const std::string& Skeleton3D::bone_name(int bone) const {
    // A static empty string, because the function returns a reference that must outlive the call.
    static const std::string none;
    return has_bone(bone) ? bones_[static_cast<size_t>(bone)].name : none;
}

int Skeleton3D::bone_parent(int bone) const { return has_bone(bone) ? bones_[static_cast<size_t>(bone)].parent : -1; }

std::vector<int> Skeleton3D::bone_children(int bone) const {
    std::vector<int> out;
    // Passing -1 lists the root bones, as that is their stored parent.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].parent == bone) out.push_back(static_cast<int>(i));
    return out;
}

Transform3D Skeleton3D::bone_rest(int bone) const {
    return has_bone(bone) ? bones_[static_cast<size_t>(bone)].rest : Transform3D{};
}

Transform3D Skeleton3D::bone_global_rest(int bone) const {
    if (!has_bone(bone)) return {};
    const Bone& b = bones_[static_cast<size_t>(bone)];
    // Walks up to the root on each call without caching. With unrotated rests, a parent at y = 1
    // and a child at y = 0.5 give 1.5.
    return b.parent < 0 ? b.rest : bone_global_rest(b.parent) * b.rest;
}

const BonePose& Skeleton3D::bone_pose(int bone) const {
    static const BonePose identity;
    return has_bone(bone) ? final_[static_cast<size_t>(bone)] : identity;
}

// Picks the array a setter writes to. During an update that is final_, so a modifier's result
// never becomes the start of the next frame; otherwise it is animated_, and another update is
// requested. The caller must have checked the bone index.
BonePose& Skeleton3D::writable_pose(int bone) {
    globals_dirty_ = true;
    if (modifying_) return final_[static_cast<size_t>(bone)];
    pose_dirty_ = true;
    return animated_[static_cast<size_t>(bone)];
}

// Outside an update a change shows at once in the getters (final_), and the next update starts from it.
void Skeleton3D::set_bone_pose(int bone, const BonePose& pose) {
    if (!has_bone(bone)) return;
    writable_pose(bone) = pose;
    if (!modifying_) final_[static_cast<size_t>(bone)] = pose;
}

void Skeleton3D::set_bone_pose_position(int bone, const glm::vec3& p) {
    if (!has_bone(bone)) return;
    writable_pose(bone).position = p;
    if (!modifying_) final_[static_cast<size_t>(bone)].position = p;
}

void Skeleton3D::set_bone_pose_rotation(int bone, const glm::quat& q) {
    if (!has_bone(bone)) return;
    writable_pose(bone).rotation = q;
    if (!modifying_) final_[static_cast<size_t>(bone)].rotation = q;
}

void Skeleton3D::set_bone_pose_scale(int bone, const glm::vec3& s) {
    if (!has_bone(bone)) return;
    writable_pose(bone).scale = s;
    if (!modifying_) final_[static_cast<size_t>(bone)].scale = s;
}

void Skeleton3D::reset_bone_poses() {
    // Goes through the setter, so calling this from a modifier resets only the final pose of the
    // current update.
    for (int i = 0; i < bone_count(); ++i) set_bone_pose(i, BonePose::from_transform(bones_[static_cast<size_t>(i)].rest));
}

// ---- followed bones

void Skeleton3D::watch_bone(int bone) {
    if (!has_bone(bone)) return;
    // Watches are counted, so several followers can share a bone; the posed set is only
    // invalidated when the first arrives or the last leaves.
    if (watch_counts_[static_cast<size_t>(bone)]++ == 0) posed_bones_changed();
}

void Skeleton3D::unwatch_bone(int bone) {
    // An unmatched unwatch is ignored, which keeps the count from going below zero.
    if (!has_bone(bone) || watch_counts_[static_cast<size_t>(bone)] == 0) return;
    if (--watch_counts_[static_cast<size_t>(bone)] == 0) posed_bones_changed();
}

int Skeleton3D::bone_watch_count(int bone) const { return has_bone(bone) ? watch_counts_[static_cast<size_t>(bone)] : 0; }

bool Skeleton3D::is_bone_posed(int bone) const {
    if (!has_bone(bone)) return false;
    refresh_posed();
    return posed_all_ || posed_[static_cast<size_t>(bone)] != 0;
}

int Skeleton3D::posed_bone_count() const {
    refresh_posed();
    return posed_all_ ? bone_count() : static_cast<int>(posed_bones_.size());
}

// A newly followed bone must be posed at the next frame even by a player whose clip is at rest.
void Skeleton3D::posed_bones_changed() {
    _posed_bones_changed();
    if (world_) world_->_pose_again();
}

int Skeleton3D::attachment_bone(const BoneAttachment3D& a) const {
    // An explicit index wins over the name; -1 means that the attachment follows no known bone.
    if (a.bone_index >= 0) return a.bone_index;
    return a.bone_name.empty() ? -1 : find_bone(a.bone_name);
}

// attachment_bones_ caches what each attachment resolved to. Changing an attachment's public bone
// fields, or adding the bone it names after it was registered, alters the result without notice,
// so this compares again and invalidates the posed set on a difference.
void Skeleton3D::_check_attachment_bones() {
    for (size_t i = 0; i < attachments_.size(); ++i) {
        const int bone = attachment_bone(*attachments_[i]);
        if (bone != attachment_bones_[i]) {
            attachment_bones_[i] = bone;
            posed_bones_changed();
        }
    }
}

void Skeleton3D::refresh_posed() const {
    const uint64_t epoch = _posed_bones_epoch();
    if (posed_epoch_ == epoch) return;
    posed_epoch_ = epoch;
    globals_dirty_ = true;  // a bone posed again needs its global pose
    // All bones are posed outside a world, when the world does not restrict posing, or when there
    // are modifiers, which may read or write any bone. In that case posed_ and posed_bones_ are
    // not filled, so readers must test posed_all_ first.
    posed_all_ = !world_ || !world_->followed_bones_only() || modifier_count_ > 0;
    posed_bones_.clear();
    if (posed_all_) return;
    posed_.assign(bones_.size(), 0);
    const auto follow = [this](int bone) {
        // Stops at the first marked bone, since its ancestors were marked with it. Say bones 1 and
        // 3 are children of 0, and 2 is a child of 1: following 2 marks 2, 1 and 0, then following
        // 3 marks 3 and stops at 0.
        for (int b = bone; b >= 0 && !posed_[static_cast<size_t>(b)]; b = bones_[static_cast<size_t>(b)].parent)
            posed_[static_cast<size_t>(b)] = 1;
    };
    for (size_t i = 0; i < bones_.size(); ++i)
        if (watch_counts_[i] > 0) follow(static_cast<int>(i));
    for (int bone : attachment_bones_)
        if (has_bone(bone)) follow(bone);
    // Collecting in index order puts parents ahead of children, whatever order the bones were
    // followed in.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (posed_[i]) posed_bones_.push_back(static_cast<int>(i));
}

void Skeleton3D::refresh_globals() const {
    // Must come before the dirty test, because a changed posed set marks the globals dirty itself.
    refresh_posed();
    if (!globals_dirty_) return;
    // Parents come first, so one pass suffices; with followed bones only, the parents of a posed bone
    // are posed too and come before it in the list.
    const auto refresh = [this](size_t i) {
        const Transform3D local = final_[i].to_transform();
        const int parent = bones_[i].parent;
        globals_[i] = parent < 0 ? local : globals_[static_cast<size_t>(parent)] * local;
    };
    if (posed_all_)
        for (size_t i = 0; i < bones_.size(); ++i) refresh(i);
    else
        for (int bone : posed_bones_) refresh(static_cast<size_t>(bone));
    globals_dirty_ = false;
}

Transform3D Skeleton3D::bone_global_pose(int bone) const {
    if (!has_bone(bone)) return {};
    refresh_globals();
    return globals_[static_cast<size_t>(bone)];
}

void Skeleton3D::set_bone_global_pose(int bone, const Transform3D& global) {
    if (!has_bone(bone)) return;
    const int parent = bone_parent(bone);
    // Solves global = parent * local for local. With an unrotated parent at x = 2, asking for x =
    // 5 stores 3. Child bones keep their local poses and so move along.
    const Transform3D local = parent < 0 ? global : bone_global_pose(parent).affine_inverse() * global;
    set_bone_pose(bone, BonePose::from_transform(local));
}

// ---- skins

void Skeleton3D::bind_mesh(MeshInstance3D* mesh, SkinBinding skin) {
    if (!mesh) return;
    // Bones and inverse binds are paired by index, so the longer list is cut to the shorter.
    // Unbinding first keeps a mesh from being bound twice, and the identity palette stands until
    // the next update writes real matrices.
    const size_t n = std::min(skin.bones.size(), skin.inverse_binds.size());
    skin.bones.resize(n);
    skin.inverse_binds.resize(n);
    unbind_mesh(mesh);
    mesh->bone_palette.assign(n, glm::mat4(1.0f));
    skins_.push_back(BoundSkin{Ref<MeshInstance3D>(mesh), std::move(skin)});
    pose_dirty_ = true;
}

void Skeleton3D::unbind_mesh(MeshInstance3D* mesh) {
    skins_.erase(std::remove_if(skins_.begin(), skins_.end(), [mesh](const BoundSkin& s) { return s.mesh.get() == mesh; }),
                 skins_.end());
}

// Palette entry = (the mesh's space -> the skeleton's) x the bone's pose x the bind's inverse, so a
// mesh in its bind pose draws where it lies in the file, wherever the mesh node sits.
void Skeleton3D::write_palettes() {
    if (skins_.empty()) return;
    refresh_globals();
    const Transform3D skeleton_world = global_transform();
    for (BoundSkin& s : skins_) {
        MeshInstance3D* mesh = s.mesh.get();
        // The reference can be empty, so such an entry is skipped.
        if (!mesh) continue;
        const glm::mat4 to_mesh = (mesh->global_transform().affine_inverse() * skeleton_world).to_mat4();
        const size_t n = s.skin.bones.size();
        if (mesh->bone_palette.size() != n) mesh->bone_palette.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int b = s.skin.bones[i];
            // A bone index the skeleton does not have contributes an identity pose, so the palette
            // keeps its size and the vertex indices stay valid.
            const glm::mat4 pose = has_bone(b) ? globals_[static_cast<size_t>(b)].to_mat4() : glm::mat4(1.0f);
            mesh->bone_palette[i] = to_mesh * pose * s.skin.inverse_binds[i];
        }
    }
}

// ---- the pose update

bool Skeleton3D::_needs_update() const {
    if (pose_dirty_ || modifier_count_ > 0) return true;
    for (const BoneAttachment3D* a : attachments_)
        if (a->parent() != this) return true;  // placed in the world: follows the skeleton's own moves
    return pose_updated.connection_count() > 0;
}

void Skeleton3D::_update_pose(double delta) {
    // Cleared first, so that a pose set by a pose_updated listener below marks the skeleton dirty
    // again for the next update.
    pose_dirty_ = false;
    // The modifiers start from the animated pose, not from their own last result. A bone that is not
    // posed keeps its pose: no modifier runs (one would pose every bone), and code that sets a pose
    // sets both.
    refresh_posed();
    if (posed_all_)
        std::copy(animated_.begin(), animated_.end(), final_.begin());
    else
        for (int bone : posed_bones_) final_[static_cast<size_t>(bone)] = animated_[static_cast<size_t>(bone)];
    // The copies above bypass writable_pose(), so the cached globals must be invalidated here.
    globals_dirty_ = true;
    modifying_ = true;
    // Modifiers run in child order, each starting from the result of the one before it. Only
    // direct children are considered.
    for (size_t i = 0; i < child_count(); ++i) {
        auto* m = dynamic_cast<SkeletonModifier3D*>(child(i));
        if (!m || !m->active || m->influence <= 0.0f || !m->can_process()) continue;
        const float w = std::min(m->influence, 1.0f);
        // A partial influence needs the pose from before the modifier to blend from. At 0.25, a
        // position moved from x = 2 to x = 6 ends at 3.
        if (w < 1.0f) std::copy(final_.begin(), final_.end(), saved_.begin());
        m->_process_modification(*this, delta);
        if (w < 1.0f) {
            for (size_t b = 0; b < final_.size(); ++b) {
                BonePose& out = final_[b];
                const BonePose& in = saved_[b];
                out.position = glm::mix(in.position, out.position, w);
                out.rotation = glm::normalize(glm::slerp(in.rotation, out.rotation, w));
                out.scale = glm::mix(in.scale, out.scale, w);
            }
            // The modifier may have read global poses and so left the cache clean, yet the blend
            // has just altered final_ directly.
            globals_dirty_ = true;
        }
    }
    // Must be reset before the attachments and listeners run, so that poses set from there reach
    // animated_ as well.
    modifying_ = false;
    for (BoneAttachment3D* a : attachments_) a->_follow(*this);
    ++update_count_;
    pose_updated.emit();
    // Written after the signal, so that poses changed by listeners are still in this frame's
    // palettes.
    if (!world_ || world_->palettes_wanted()) write_palettes();
}

void Skeleton3D::_add_attachment(BoneAttachment3D* a) {
    if (std::find(attachments_.begin(), attachments_.end(), a) == attachments_.end()) {
        attachments_.push_back(a);
        attachment_bones_.push_back(attachment_bone(*a));
        posed_bones_changed();
    }
    pose_dirty_ = true;
}

void Skeleton3D::_remove_attachment(BoneAttachment3D* a) {
    const auto it = std::find(attachments_.begin(), attachments_.end(), a);
    if (it == attachments_.end()) return;
    // The two lists match by index. This one is erased first, as erasing from attachments_ would
    // invalidate the iterator the offset comes from.
    attachment_bones_.erase(attachment_bones_.begin() + (it - attachments_.begin()));
    attachments_.erase(it);
    posed_bones_changed();
}

// Each channel that some clip wrote takes the weighted mean of what the clips gave it; channels no
// clip wrote keep their pose.
void Skeleton3D::_commit_blend() {
    // Returning here leaves pose_dirty_ alone, so a skeleton no clip wrote to is not updated for
    // this reason.
    if (blended_bones_.empty()) return;
    for (int bone : blended_bones_) {
        Blend& b = blends_[static_cast<size_t>(bone)];
        BonePose& a = animated_[static_cast<size_t>(bone)];
        BonePose& f = final_[static_cast<size_t>(bone)];
        if (b.position_weight > 0.0f) a.position = f.position = b.position;
        if (b.rotation_weight > 0.0f) a.rotation = f.rotation = b.rotation;
        if (b.scale_weight > 0.0f) a.scale = f.scale = b.scale;
        // Clears the weights so the next blend starts from nothing.
        b = Blend{};
    }
    blended_bones_.clear();
    pose_dirty_ = true;
    globals_dirty_ = true;
}

void Skeleton3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    world_ = &AnimationWorld::of(*tree());
    world_->_add_skeleton(this);
    pose_dirty_ = true;
    // Needs world_ to be set already, since it also asks the world to pose again.
    posed_bones_changed();
}

void Skeleton3D::_platform_exit_tree() {
    if (world_) world_->_remove_skeleton(this);
    world_ = nullptr;
    // Only the epoch is raised, as there is no world left to notify. From here refresh_posed()
    // treats all bones as posed.
    _posed_bones_changed();
    Node3D::_platform_exit_tree();
}

// ---------------------------------------------------------------- SkeletonModifier3D

Skeleton3D* SkeletonModifier3D::skeleton() const { return dynamic_cast<Skeleton3D*>(parent()); }

void SkeletonModifier3D::_platform_enter_tree() {
    if (Skeleton3D* s = skeleton()) {
        s->mark_pose_dirty();
        s->_add_modifier();
        // Remembers which skeleton counted this modifier, so that leaving the tree lowers the same
        // count even if the parent differs by then.
        counted_in_ = Ref<Skeleton3D>(s);
    }
}

void SkeletonModifier3D::_platform_exit_tree() {
    if (Skeleton3D* s = skeleton()) s->mark_pose_dirty();  // the next update runs without it
    if (Skeleton3D* s = counted_in_.get()) s->_remove_modifier();
    counted_in_.reset();
}

// ---------------------------------------------------------------- BoneRotationOverride3D

void BoneRotationOverride3D::set_override(int bone, const glm::quat& local_rotation) {
    for (auto& o : overrides_)
        if (o.first == bone) {
            o.second = local_rotation;
            return;
        }
    overrides_.emplace_back(bone, local_rotation);
}

void BoneRotationOverride3D::clear_override(int bone) {
    overrides_.erase(std::remove_if(overrides_.begin(), overrides_.end(), [bone](const auto& o) { return o.first == bone; }),
                     overrides_.end());
}

void BoneRotationOverride3D::_process_modification(Skeleton3D& skeleton, double /*delta*/) {
    // Applied afresh in every update, because final_ restarts from animated_ each time; a cleared
    // override therefore leaves no trace once the next update has run.
    for (const auto& [bone, rotation] : overrides_) skeleton.set_bone_pose_rotation(bone, rotation);
}

// ---------------------------------------------------------------- BoneAttachment3D

void BoneAttachment3D::set_skeleton(Skeleton3D* s) {
    // attached_ is the skeleton this is registered with, which may be the parent instead of
    // skeleton_, so it is released before the target changes. Outside the tree nothing is
    // registered until _platform_enter_tree().
    if (attached_) attached_->_remove_attachment(this);
    attached_.reset();
    skeleton_ = Ref<Skeleton3D>(s);
    if (is_inside_tree()) {
        attached_ = Ref<Skeleton3D>(target_skeleton());
        if (attached_) attached_->_add_attachment(this);
    }
}

Skeleton3D* BoneAttachment3D::target_skeleton() const {
    if (Skeleton3D* s = skeleton_.get()) return s;
    return dynamic_cast<Skeleton3D*>(parent());
}

void BoneAttachment3D::_follow(Skeleton3D& s) {
    // The name is looked up until it is found, after which the stored index is used.
    if (bone_index < 0 && !bone_name.empty()) bone_index = s.find_bone(bone_name);
    if (!s.has_bone(bone_index)) return;
    const Transform3D pose = s.bone_global_pose(bone_index);
    // Under the skeleton the bone's pose already is the local transform; anywhere else it must go
    // through world space.
    if (parent() == &s) set_transform(pose);
    else set_global_transform(s.global_transform() * pose);
}

void BoneAttachment3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    attached_ = Ref<Skeleton3D>(target_skeleton());
    if (attached_) attached_->_add_attachment(this);
}

void BoneAttachment3D::_platform_exit_tree() {
    if (attached_) attached_->_remove_attachment(this);
    attached_.reset();
    Node3D::_platform_exit_tree();
}

}  // namespace platform
