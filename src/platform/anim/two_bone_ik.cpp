#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node3d.h"

namespace platform {

bool TwoBoneIK3D::set_chain(const Skeleton3D& s, const std::string& root, const std::string& middle, const std::string& end) {
    const int r = s.find_bone(root), m = s.find_bone(middle), e = s.find_bone(end);
    if (r < 0 || m < 0 || e < 0 || s.bone_parent(m) != r || s.bone_parent(e) != m) return false;
    root_bone = r;
    middle_bone = m;
    end_bone = e;
    return true;
}

namespace {

// Turns a bone by `turn` (in the skeleton's space) about its own origin, by changing its local rotation.
void turn_bone(Skeleton3D& s, int bone, const glm::quat& turn) {
    const int parent = s.bone_parent(bone);
    const glm::quat parent_rot =
        parent < 0 ? glm::quat(1, 0, 0, 0) : glm::quat_cast(orthonormalized(s.bone_global_pose(parent).basis));
    const glm::quat global_rot = parent_rot * s.bone_pose_rotation(bone);
    s.set_bone_pose_rotation(bone, glm::normalize(glm::inverse(parent_rot) * turn * global_rot));
}

}  // namespace

void TwoBoneIK3D::_process_modification(Skeleton3D& s, double /*delta*/) {
    if (!s.has_bone(root_bone) || !s.has_bone(middle_bone) || !s.has_bone(end_bone)) return;
    const Transform3D to_skeleton = s.global_transform().affine_inverse();
    const glm::vec3 t = to_skeleton.xform(target ? target->global_position() : target_position);
    const glm::vec3 a = s.bone_global_pose(root_bone).origin;
    const glm::vec3 b = s.bone_global_pose(middle_bone).origin;
    const glm::vec3 c = s.bone_global_pose(end_bone).origin;
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    const glm::vec3 to_target = t - a;
    const float dist = glm::length(to_target);
    if (l1 < 1e-6f || l2 < 1e-6f || dist < 1e-6f) return;
    const glm::vec3 dir = to_target / dist;

    // The side the middle joint bends to: toward the pole, square to the reach; failing that, the way
    // it bends now; failing that, any side.
    glm::vec3 bend(0.0f);
    if (use_pole) {
        const glm::vec3 p = to_skeleton.xform(pole ? pole->global_position() : pole_position) - a;
        bend = p - dir * glm::dot(p, dir);
    }
    if (glm::dot(bend, bend) < 1e-10f) bend = (b - a) - dir * glm::dot(b - a, dir);
    if (glm::dot(bend, bend) < 1e-10f) {
        bend = glm::cross(dir, glm::vec3(0, 1, 0));
        if (glm::dot(bend, bend) < 1e-10f) bend = glm::cross(dir, glm::vec3(1, 0, 0));
    }
    bend = glm::normalize(bend);

    // Out of reach the chain straightens, keeping a hair of bend so the pole still picks the side.
    const float reach = std::clamp(dist, std::abs(l1 - l2) + 1e-5f * (l1 + l2), (l1 + l2) * (1.0f - 1e-5f));
    const float cos_a = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
    const float sin_a = std::sqrt(std::max(0.0f, 1.0f - cos_a * cos_a));
    const glm::vec3 middle_goal = a + (dir * cos_a + bend * sin_a) * l1;
    const glm::vec3 end_goal = a + dir * reach;

    turn_bone(s, root_bone, rotation_between(b - a, middle_goal - a));
    const glm::vec3 c_now = s.bone_global_pose(end_bone).origin;
    const glm::vec3 b_now = s.bone_global_pose(middle_bone).origin;
    turn_bone(s, middle_bone, rotation_between(c_now - b_now, end_goal - b_now));
}

}  // namespace platform
