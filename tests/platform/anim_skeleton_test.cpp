// Skeletons and what runs in their pose update: the frame's order (clips, modifiers, the pose event,
// palettes), modifier order and influence, two-bone IK, bone attachments, skinning palettes and a
// steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/pose_math.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/anim_test_rig.h"
#include "platform/core/log.h"
#include "platform/render/visual_instance.h"
#include "platform/render_alloc_count.h"

using namespace platform;
using anim_test::make_clip;
using anim_test::near3;
using anim_test::same_turn;

namespace {

constexpr float DEG = 3.14159265f / 180.0f;

// Writes its name into a log, remembers the first bone's position it was given and moves it by `add`.
class Recorder : public SkeletonModifier3D {
public:
    Recorder(std::string name, std::vector<std::string>* log, glm::vec3 add = glm::vec3(0.0f))
        : SkeletonModifier3D(std::move(name)), log_(log), add_(add) {}
    void _process_modification(Skeleton3D& s, double) override {
        log_->push_back(name());
        seen = s.bone_pose_position(0);
        s.set_bone_pose_position(0, seen + add_);
    }
    glm::vec3 seen{0.0f};

private:
    std::vector<std::string>* log_;
    glm::vec3 add_;
};

TEST(SkeletonTest, BonesKeepNamesParentsAndRestPoses) {
    Skeleton3D s;
    EXPECT_EQ(s.add_bone("Hips", -1, Transform3D::from_position({0, 1, 0})), 0);
    EXPECT_EQ(s.add_bone("Spine", 0, Transform3D::from_position({0, 0.25f, 0})), 1);
    EXPECT_EQ(s.add_bone("mixamorig:Head", 1, Transform3D::from_position({0, 0.5f, 0})), 2);
    {
        LogCapture log;
        EXPECT_EQ(s.add_bone("Spine", 0, Transform3D()), -1);  // a taken name
        EXPECT_EQ(s.add_bone("Tail", 7, Transform3D()), -1);   // a parent that is not an earlier bone
        EXPECT_EQ(log.warnings().size(), 2u);
    }
    EXPECT_EQ(s.find_bone("mixamorig:Head"), 2);
    EXPECT_EQ(s.bone_parent(2), 1);
    EXPECT_EQ(s.bone_children(0), std::vector<int>{1});
    EXPECT_TRUE(near3(s.bone_global_rest(2).origin, {0, 1.75f, 0}));
    EXPECT_TRUE(near3(s.bone_global_pose(2).origin, {0, 1.75f, 0}));  // poses start at rest
    s.set_bone_pose_rotation(0, glm::angleAxis(90.0f * DEG, glm::vec3(0, 0, 1)));
    // Turning the hips a quarter about z swings what is above them toward -x.
    EXPECT_TRUE(near3(s.bone_global_pose(2).origin, {-0.75f, 1.0f, 0}));
    s.set_bone_global_pose(1, Transform3D::from_position({2, 2, 2}));
    EXPECT_TRUE(near3(s.bone_global_pose(1).origin, {2, 2, 2}));
    s.reset_bone_poses();
    EXPECT_TRUE(near3(s.bone_global_pose(2).origin, {0, 1.75f, 0}));
}

// Root -> Skeleton (bone "Bone" at rest (0, 1, 0)) with a clip "lift" holding it at (0, 2, 0), and a
// skinned mesh following it.
struct FrameRig : anim_test::Rig {
    MeshInstance3D* mesh = nullptr;
    FrameRig() {
        skeleton->add_bone("Bone", -1, Transform3D::from_position({0, 1, 0}));
        ClipPtr lift = make_clip("lift", 1.0, LoopMode::Linear);
        lift->track(lift->add_track(TrackType::Position, "Skeleton:Bone")).insert_key(0.0, glm::vec3(0, 2, 0));
        library->add_clip("lift", lift);
        mesh = root->make_child<MeshInstance3D>("Body");
        mesh->set_position({0, 0, -1});
        // Bind: from the mesh's space to the bone's, with the bone at rest.
        SkinBinding skin;
        skin.bones = {0};
        skin.inverse_binds = {(skeleton->bone_global_rest(0).affine_inverse() * mesh->transform()).to_mat4()};
        skeleton->bind_mesh(mesh, skin);
    }
};

TEST(SkeletonTest, EachFrameRunsClipsThenModifiersThenThePoseEventThenThePalette) {
    FrameRig rig;
    std::vector<std::string> log;
    auto* modifier = rig.skeleton->make_child<Recorder>("Modifier", &log, glm::vec3(0, 0, 1));
    glm::vec3 seen_in_event(0.0f);
    glm::vec4 palette_in_event(0.0f);
    rig.skeleton->pose_updated.connect([&] {
        log.push_back("pose_updated");
        seen_in_event = rig.skeleton->bone_pose_position(0);
        palette_in_event = rig.mesh->bone_palette[0] * glm::vec4(0, 0, 0, 1);
    });
    rig.player->play("lift");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        log.clear();
        rig.tree.advance_frame(1.0 / 60.0);
        EXPECT_EQ(log, (std::vector<std::string>{"Modifier", "pose_updated"}));
        EXPECT_TRUE(near3(modifier->seen, {0, 2, 0}));     // the clip's pose, never the modifier's last output
        EXPECT_TRUE(near3(seen_in_event, {0, 2, 1}));      // the final pose
        EXPECT_TRUE(near3(rig.bone_position("Bone"), {0, 2, 1}));
        // The palette moves the mesh's vertices by the bone's move from rest: up 1, and 1 toward +z.
        EXPECT_TRUE(near3(glm::vec3(rig.mesh->bone_palette[0] * glm::vec4(0, 0, 0, 1)), {0, 1, 1}));
    }
    // In the event the palette still holds the previous frame's pose: it is written after it.
    EXPECT_TRUE(near3(glm::vec3(palette_in_event), {0, 1, 1}));
}

// With nothing drawn the bones are still posed and what hangs from them still follows, but the
// palette is left as it was; wanted again, it is written at the next frame.
TEST(SkeletonTest, PalettesCanBeLeftUnwrittenWhileBonesStillPose) {
    FrameRig rig;
    auto* slot = rig.skeleton->make_child<BoneAttachment3D>("Slot");
    slot->bone_name = "Bone";
    rig.world().set_palettes_wanted(false);
    rig.player->play("lift");
    for (int frame = 0; frame < 2; ++frame) rig.tree.advance_frame(1.0 / 60.0);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {0, 2, 0}));
    EXPECT_TRUE(near3(slot->global_position(), {0, 2, 0}));
    // As bound: the identity, which leaves the mesh where it lies.
    ASSERT_EQ(rig.mesh->bone_palette.size(), 1u);
    EXPECT_TRUE(near3(glm::vec3(rig.mesh->bone_palette[0] * glm::vec4(0, 0, 0, 1)), {0, 0, 0}));
    rig.world().set_palettes_wanted(true);
    rig.tree.advance_frame(1.0 / 60.0);
    ASSERT_EQ(rig.mesh->bone_palette.size(), 1u);
    // The bone stands 1 above its rest: the mesh's origin goes up by 1.
    EXPECT_TRUE(near3(glm::vec3(rig.mesh->bone_palette[0] * glm::vec4(0, 0, 0, 1)), {0, 1, 0}));
}

TEST(SkeletonTest, TargetsWrittenInThePoseEventApplyOnTheNextUpdate) {
    FrameRig rig;
    auto* over = rig.skeleton->make_child<BoneRotationOverride3D>();
    const glm::quat first = glm::angleAxis(30.0f * DEG, glm::vec3(0, 1, 0));
    const glm::quat second = glm::angleAxis(60.0f * DEG, glm::vec3(0, 1, 0));
    over->set_override(0, first);
    int events = 0;
    rig.skeleton->pose_updated.connect([&] {
        if (++events == 1) over->set_override(0, second);
    });
    rig.tree.advance_frame(1.0 / 60.0);
    EXPECT_TRUE(same_turn(rig.skeleton->bone_pose_rotation(0), first));
    rig.tree.advance_frame(1.0 / 60.0);
    EXPECT_TRUE(same_turn(rig.skeleton->bone_pose_rotation(0), second));
}

TEST(SkeletonTest, ModifiersRunInChildOrderAndOneCanGoFirst) {
    FrameRig rig;
    std::vector<std::string> log;
    rig.skeleton->make_child<Recorder>("First", &log);
    auto* late = rig.skeleton->make_child<Recorder>("Late", &log);
    rig.step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"First", "Late"}));
    rig.skeleton->move_child(late, 0);
    log.clear();
    rig.step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"Late", "First"}));
}

TEST(SkeletonTest, InfluenceMixesAModifierAndZeroLeavesItOut) {
    struct Case {
        float influence;
        float want_degrees;
    };
    for (const Case& c : {Case{1.0f, 90.0f}, Case{0.5f, 45.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.influence);
        FrameRig rig;
        auto* over = rig.skeleton->make_child<BoneRotationOverride3D>();
        over->set_override(0, glm::angleAxis(90.0f * DEG, glm::vec3(1, 0, 0)));
        over->influence = c.influence;
        rig.step(0.016);
        EXPECT_TRUE(same_turn(rig.skeleton->bone_pose_rotation(0), glm::angleAxis(c.want_degrees * DEG, glm::vec3(1, 0, 0))));
    }
}

// Upper (at the skeleton's origin) -> Lower (1 m up) -> Hand (1 m further up): two 1 m bones.
struct ArmRig : anim_test::Rig {
    TwoBoneIK3D* ik = nullptr;
    Node3D* target = nullptr;
    Node3D* pole = nullptr;
    ArmRig() {
        skeleton->add_bone("Upper", -1, Transform3D());
        skeleton->add_bone("Lower", 0, Transform3D::from_position({0, 1, 0}));
        skeleton->add_bone("Hand", 1, Transform3D::from_position({0, 1, 0}));
        ik = skeleton->make_child<TwoBoneIK3D>("ArmIK");
        EXPECT_TRUE(ik->set_chain(*skeleton, "Upper", "Lower", "Hand"));
        target = root->make_child<Node3D>("Target");
        pole = root->make_child<Node3D>("Pole");
        ik->target = Ref<Node3D>(target);
        ik->pole = Ref<Node3D>(pole);
    }
    void solve(glm::vec3 target_local, glm::vec3 pole_local) {
        target->set_global_position(skeleton->global_transform().xform(target_local));
        pole->set_global_position(skeleton->global_transform().xform(pole_local));
        step(0.016);
    }
    glm::vec3 at(const char* bone) { return skeleton->bone_global_pose(skeleton->find_bone(bone)).origin; }
};

TEST(TwoBoneIKTest, ReachesAndBendsTowardThePole) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        glm::vec3 target, pole;
        glm::vec3 lower, hand;
    };
    // Target sqrt(2) m away along x: the two 1 m bones meet at 45 degrees, the elbow on the pole's side.
    const Case cases[] = {
        {"pole in front", {std::sqrt(2.0f), 0, 0}, {0, 0, 5}, {h, 0, h}, {std::sqrt(2.0f), 0, 0}},
        {"pole behind", {std::sqrt(2.0f), 0, 0}, {0, 0, -5}, {h, 0, -h}, {std::sqrt(2.0f), 0, 0}},
        {"pole below, target up", {0, std::sqrt(2.0f), 0}, {0, -3, 4}, {0, h, h}, {0, std::sqrt(2.0f), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmRig rig;
        rig.solve(c.target, c.pole);
        EXPECT_TRUE(near3(rig.at("Lower"), c.lower, 1e-3f));
        EXPECT_TRUE(near3(rig.at("Hand"), c.hand, 1e-3f));
        EXPECT_NEAR(glm::length(rig.at("Hand") - rig.at("Lower")), 1.0f, 1e-4f);  // bones keep their length
    }
}

TEST(TwoBoneIKTest, StretchesTowardAnUnreachableTargetWithoutFlipping) {
    ArmRig rig;
    float last_bend = 1.0f;
    for (float x = 1.5f; x <= 3.0f; x += 0.1f) {
        SCOPED_TRACE(x);
        rig.solve({x, 0, 0}, {0, 0, 5});
        const float bend = rig.at("Lower").z;
        EXPECT_GE(bend, 0.0f);                 // on the pole's side
        EXPECT_LE(bend, last_bend + 1e-5f);    // straightening as the target goes away
        last_bend = bend;
        if (x > 2.0f) {
            EXPECT_TRUE(near3(rig.at("Hand"), {2, 0, 0}, 2e-3f));  // straight toward it
        }
    }
}

TEST(TwoBoneIKTest, WorksInTheWorldAndInfluenceZeroChangesNothing) {
    ArmRig rig;
    rig.root->set_transform(Transform3D(glm::mat3_cast(glm::angleAxis(90.0f * DEG, glm::vec3(0, 1, 0))), {3, 0, 1}));
    rig.solve({std::sqrt(2.0f), 0, 0}, {0, 0, 5});
    EXPECT_TRUE(near3(rig.skeleton->bone_world_transform(2).origin, rig.target->global_position(), 1e-3f));
    const glm::quat full = rig.skeleton->bone_pose_rotation(0);

    rig.ik->influence = 0.5f;
    rig.step(0.016);
    EXPECT_TRUE(same_turn(rig.skeleton->bone_pose_rotation(0), glm::slerp(glm::quat(1, 0, 0, 0), full, 0.5f), 1e-4f));

    rig.ik->influence = 0.0f;
    rig.step(0.016);
    EXPECT_TRUE(near3(rig.at("Hand"), {0, 2, 0}));
    EXPECT_TRUE(same_turn(rig.skeleton->bone_pose_rotation(0), glm::quat(1, 0, 0, 0)));
}

TEST(BoneAttachmentTest, FollowsItsBoneFromInsideAndOutsideTheSkeleton) {
    ArmRig rig;
    auto* inside = rig.skeleton->make_child<BoneAttachment3D>("HandSlot");
    inside->bone_name = "Hand";
    auto* held = inside->make_child<Node3D>("Brush");
    held->set_position({0, 0.1f, 0});
    auto* outside = rig.root->make_child<BoneAttachment3D>("Gun");
    outside->set_skeleton(rig.skeleton);
    outside->bone_name = "Lower";
    rig.root->set_position({0, 0, 4});
    rig.solve({std::sqrt(2.0f), 0, 0}, {0, 0, 5});
    EXPECT_TRUE(near3(inside->global_position(), rig.skeleton->bone_world_transform(2).origin, 1e-4f));
    EXPECT_TRUE(near3(outside->global_position(), rig.skeleton->bone_world_transform(1).origin, 1e-4f));
    // What hangs under the attachment turns with the hand: its +y now runs along the forearm (+x).
    EXPECT_TRUE(near3(held->global_position(), rig.skeleton->bone_world_transform(2).origin + glm::vec3(0.1f * std::sqrt(0.5f), 0, -0.1f * std::sqrt(0.5f)), 1e-3f));
}

TEST(PoseMathTest, TurnsAndAngles) {
    EXPECT_TRUE(near3(rotation_between({1, 0, 0}, {0, 1, 0}) * glm::vec3(1, 0, 0), {0, 1, 0}));
    EXPECT_TRUE(near3(rotation_between({1, 0, 0}, {-1, 0, 0}) * glm::vec3(1, 0, 0), {-1, 0, 0}));
    EXPECT_NEAR(signed_angle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f * DEG, 1e-5f);
    EXPECT_NEAR(signed_angle({0, 0, 1}, {-1, 0.5f, 0}, {0, 1, 0}), -90.0f * DEG, 1e-5f);
    const glm::mat3 half = basis_slerp(glm::mat3(1.0f), glm::mat3_cast(glm::angleAxis(90.0f * DEG, glm::vec3(0, 0, 1))), 0.5f);
    EXPECT_TRUE(near3(half * glm::vec3(1, 0, 0), {std::sqrt(0.5f), std::sqrt(0.5f), 0}));
}

TEST(SkeletonTest, ASteadyFrameAllocatesNothing) {
    anim_test::Rig rig;
    // A 20-bone chain, two clips cross-fading over every bone, an IK on three of them, an attachment
    // and a skinned mesh.
    for (int i = 0; i < 20; ++i)
        rig.skeleton->add_bone("b" + std::to_string(i), i - 1, Transform3D::from_position({0, 0.1f, 0}));
    for (const char* name : {"x", "y"}) {
        ClipPtr c = make_clip(name, 1.0, LoopMode::Linear);
        for (int i = 0; i < 20; ++i) {
            Track& r = c->track(c->add_track(TrackType::Rotation, "Skeleton:b" + std::to_string(i)));
            r.insert_key(0.0, glm::quat(1, 0, 0, 0));
            r.insert_key(0.5, glm::angleAxis((name[0] == 'x' ? 10.0f : -10.0f) * DEG, glm::vec3(1, 0, 0)));
        }
        rig.library->add_clip(name, c);
    }
    auto* ik = rig.skeleton->make_child<TwoBoneIK3D>();
    ik->root_bone = 10;
    ik->middle_bone = 11;
    ik->end_bone = 12;
    ik->target_position = {0.1f, 1.0f, 0.1f};
    auto* slot = rig.skeleton->make_child<BoneAttachment3D>();
    slot->bone_name = "b19";
    auto* mesh = rig.root->make_child<MeshInstance3D>();
    SkinBinding skin;
    for (int i = 0; i < 20; ++i) {
        skin.bones.push_back(i);
        skin.inverse_binds.push_back(rig.skeleton->bone_global_rest(i).affine_inverse().to_mat4());
    }
    rig.skeleton->bind_mesh(mesh, skin);
    int events = 0;
    rig.skeleton->pose_updated.connect([&] { ++events; });
    rig.player->play("x");
    for (int i = 0; i < 5; ++i) rig.step(1.0 / 60.0);
    rig.player->play("y", 0.5);  // binding and the first fade may allocate
    rig.step(1.0 / 60.0);
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 60; ++i) rig.step(1.0 / 60.0);  // through the fade and beyond
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    EXPECT_EQ(events, 66);
}

TEST(SkeletonTest, AnIdleSkeletonCostsNothing) {
    FrameRig rig;
    rig.step(0.016);  // the first update after entering
    const uint64_t updates = rig.skeleton->pose_update_count();
    for (int i = 0; i < 5; ++i) rig.step(0.016);
    EXPECT_EQ(rig.skeleton->pose_update_count(), updates);  // nothing played, nothing changed
    rig.skeleton->set_bone_pose_position(0, {0, 3, 0});
    rig.step(0.016);
    EXPECT_EQ(rig.skeleton->pose_update_count(), updates + 1);
}

}  // namespace
