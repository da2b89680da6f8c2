#pragma once
// Two-bone IK: turns a chain of three bones (root, middle, end: upper arm, forearm, hand) so that the
// end reaches a target, bending the middle joint toward a pole. A target out of reach straightens the
// chain toward it; the bend stays on the pole's side, so it never flips. The end bone keeps its local
// rotation. Target and pole are nodes (their world positions), or fixed world points when no node is
// set.
#include <string>

#include <glm/glm.hpp>

#include "platform/anim/pose_math.h"
#include "platform/anim/skeleton.h"

namespace platform {

class Node3D;

class TwoBoneIK3D : public SkeletonModifier3D {
public:
    explicit TwoBoneIK3D(std::string name = "TwoBoneIK3D") : SkeletonModifier3D(std::move(name)) {}

    int root_bone = -1, middle_bone = -1, end_bone = -1;
    Ref<Node3D> target;
    Ref<Node3D> pole;
    glm::vec3 target_position{0.0f};  // world, used when target is unset
    glm::vec3 pole_position{0.0f, 0.0f, 1.0f};
    bool use_pole = true;

    // Sets the chain by bone names; false when a bone is missing or they do not form a chain.
    bool set_chain(const Skeleton3D& skeleton, const std::string& root, const std::string& middle, const std::string& end);
    void _process_modification(Skeleton3D& skeleton, double delta) override;
};

}  // namespace platform
