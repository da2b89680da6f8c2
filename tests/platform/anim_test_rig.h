#pragma once
// Small rigs built in code for the animation tests: a tree whose root holds a skeleton "Skeleton"
// and a clip player, clips made key by key, and checks of vectors and rotations with a tolerance.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_world.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/skeleton.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"

namespace anim_test {

using namespace platform;

inline ::testing::AssertionResult near3(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    if (glm::length(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

// Two rotations agree when they turn every direction alike (q and -q are the same turn).
inline ::testing::AssertionResult same_turn(const glm::quat& got, const glm::quat& want, float tol = 1e-4f) {
    if (1.0f - std::abs(glm::dot(glm::normalize(got), glm::normalize(want))) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.w << "; " << got.x << ", " << got.y << ", " << got.z
                                         << "), want (" << want.w << "; " << want.x << ", " << want.y << ", "
                                         << want.z << ")";
}

inline ClipPtr make_clip(const std::string& name, double length, LoopMode loop) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->loop_mode = loop;
    return c;
}

// Root "Root" -> "Skeleton" (bones added by the test) and "Player" (track paths from the root).
struct Rig {
    SceneTree tree;
    Node3D* root = nullptr;
    Skeleton3D* skeleton = nullptr;
    ClipPlayer* player = nullptr;
    ClipLibraryPtr library = std::make_shared<ClipLibrary>();

    Rig() {
        root = tree.set_root(std::make_unique<Node3D>("Root"));
        skeleton = root->make_child<Skeleton3D>("Skeleton");
        player = root->make_child<ClipPlayer>("Player");
        player->add_library("", library);
    }
    AnimationWorld& world() { return AnimationWorld::of(tree); }
    // One animation frame of dt seconds (players, then pose updates), without the rest of the tree.
    void step(double dt) { world().update(dt); }
    glm::vec3 bone_position(const std::string& bone) {
        return skeleton->bone_pose_position(skeleton->find_bone(bone));
    }
    glm::vec3 bone_world(const std::string& bone) {
        return skeleton->bone_world_transform(skeleton->find_bone(bone)).origin;
    }
};

}  // namespace anim_test
