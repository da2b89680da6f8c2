// Posing followed bones only: a rig posed that way beside one posed fully, both playing the same
// clips, must agree exactly on every bone that is followed or is the parent of one, whatever the clips
// do (loops, cross-fades over several clips, clips at rest), while the bones nobody follows are left
// alone; and the set of followed bones may change at any frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/two_bone_ik.h"
#include "platform/anim_test_rig.h"
#include "platform/render_alloc_count.h"

using namespace platform;
using anim_test::make_clip;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A spine with an arm down to a finger, and side branches (the head, a leg, the other arm).
enum Bone { HIPS, SPINE, CHEST, ARM, HAND, FINGER, HEAD, LEG, FOOT, OTHER_ARM, BONES };
const char* const NAMES[BONES] = {"Hips", "Spine", "Chest", "Arm", "Hand", "Finger", "Head", "Leg", "Foot", "OtherArm"};
const int PARENTS[BONES] = {-1, HIPS, SPINE, CHEST, ARM, HAND, CHEST, HIPS, LEG, CHEST};

// Every bone moves, turns and scales; the keys sit at different times on each bone, with each kind
// of interpolation, so that sampling and blending take every path.
ClipPtr moving_clip(const std::string& name, double length, LoopMode loop, float phase) {
    ClipPtr c = make_clip(name, length, loop);
    for (int b = 0; b < BONES; ++b) {
        const std::string path = std::string("Skeleton:") + NAMES[b];
        const int first = c->add_track(TrackType::Position, path);
        c->add_track(TrackType::Rotation, path);
        c->add_track(TrackType::Scale, path);
        Track& p = c->track(first);
        Track& r = c->track(first + 1);
        Track& s = c->track(first + 2);
        r.interpolation = b % 3 == 0 ? Interpolation::Cubic : Interpolation::Linear;
        p.interpolation = b % 4 == 1 ? Interpolation::Cubic : Interpolation::Linear;
        for (int k = 0; k < 9; ++k) {
            const double t = length * (k + 0.3 * (b % 2)) / 9.0;
            const float a = 0.6f * std::sin(static_cast<float>(k) * 0.9f + static_cast<float>(b) + phase);
            p.insert_key(t, glm::vec3(0.01f * static_cast<float>(b), 0.2f + 0.05f * a, 0.03f * a));
            r.insert_key(t, glm::angleAxis(a, glm::normalize(glm::vec3(1.0f, 0.4f * static_cast<float>(b % 3), a))));
            s.insert_key(t, glm::vec3(1.0f + 0.1f * a));
        }
    }
    return c;
}

struct BodyRig : anim_test::Rig {
    explicit BodyRig(bool followed_only) {
        for (int b = 0; b < BONES; ++b)
            skeleton->add_bone(NAMES[b], PARENTS[b], Transform3D::from_position({0.05f * static_cast<float>(b), 0.2f, 0}));
        library->add_clip("walk", moving_clip("walk", 1.0, LoopMode::Linear, 0.0f));
        library->add_clip("swing", moving_clip("swing", 0.5, LoopMode::PingPong, 1.3f));
        library->add_clip("strike", moving_clip("strike", 0.3, LoopMode::None, 2.1f));
        world().set_followed_bones_only(followed_only);
    }
};

bool same(const Transform3D& a, const Transform3D& b) { return a.basis == b.basis && a.origin == b.origin; }
bool same(const BonePose& a, const BonePose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

// The same clips on a fully posed rig and on one posing followed bones only.
struct Pair {
    BodyRig full{false};
    BodyRig followed{true};
    void play(const char* clip, double blend) {
        full.player->play(clip, blend);
        followed.player->play(clip, blend);
    }
    void step() {
        full.tree.advance_frame(FRAME);
        followed.tree.advance_frame(FRAME);
    }
    ::testing::AssertionResult agree_on(std::initializer_list<int> bones) const {
        for (int b : bones) {
            if (!same(full.skeleton->bone_global_pose(b), followed.skeleton->bone_global_pose(b)))
                return ::testing::AssertionFailure() << NAMES[b] << "'s global pose differs";
            if (!same(full.skeleton->bone_pose(b), followed.skeleton->bone_pose(b)))
                return ::testing::AssertionFailure() << NAMES[b] << "'s pose differs";
        }
        return ::testing::AssertionSuccess();
    }
};

const std::initializer_list<int> HAND_CHAIN = {HIPS, SPINE, CHEST, ARM, HAND};
const std::initializer_list<int> UNFOLLOWED = {FINGER, HEAD, LEG, FOOT, OTHER_ARM};

TEST(FollowedBonesTest, AFollowedBoneIsPosedExactlyAsWithEveryBoneThroughCrossFades) {
    Pair p;
    p.full.skeleton->watch_bone(HAND);
    p.followed.skeleton->watch_bone(HAND);
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), 5);
    EXPECT_EQ(p.full.skeleton->posed_bone_count(), BONES);
    // A loop, then a fade to a ping-pong, a fade to a clip that plays once while the first fade still
    // runs (three clips blending), its end at rest, and a fade back to the loop.
    const struct {
        const char* clip;
        double blend;
        int frames;
    } script[] = {{"walk", 0.0, 20}, {"swing", 0.4, 8}, {"strike", 0.25, 40}, {"walk", 0.3, 25}};
    int frame = 0;
    for (const auto& s : script) {
        p.play(s.clip, s.blend);
        for (int i = 0; i < s.frames; ++i, ++frame) {
            p.step();
            ASSERT_TRUE(p.agree_on(HAND_CHAIN)) << "frame " << frame << " (" << s.clip << ")";
            ASSERT_TRUE(same(p.full.skeleton->bone_world_transform(HAND), p.followed.skeleton->bone_world_transform(HAND)));
        }
    }
}

TEST(FollowedBonesTest, BonesNobodyFollowsAreNotTouched) {
    BodyRig rig(true);
    rig.skeleton->watch_bone(HAND);
    std::vector<BonePose> before;
    for (int b = 0; b < BONES; ++b) before.push_back(rig.skeleton->bone_pose(b));
    rig.player->play("walk");
    for (int i = 0; i < 10; ++i) rig.tree.advance_frame(FRAME);
    for (int b : UNFOLLOWED) {
        EXPECT_FALSE(rig.skeleton->is_bone_posed(b)) << NAMES[b];
        EXPECT_TRUE(same(rig.skeleton->bone_pose(b), before[static_cast<size_t>(b)])) << NAMES[b];
    }
    for (int b : HAND_CHAIN) {
        EXPECT_TRUE(rig.skeleton->is_bone_posed(b)) << NAMES[b];
        EXPECT_FALSE(same(rig.skeleton->bone_pose(b), before[static_cast<size_t>(b)])) << NAMES[b];
    }
    // Nothing followed: no bone is posed.
    rig.skeleton->unwatch_bone(HAND);
    EXPECT_EQ(rig.skeleton->posed_bone_count(), 0);
    const BonePose hand = rig.skeleton->bone_pose(HAND);
    rig.tree.advance_frame(FRAME);
    EXPECT_TRUE(same(rig.skeleton->bone_pose(HAND), hand));
}

TEST(FollowedBonesTest, WatchesCountAndBadBonesAreRefused) {
    BodyRig rig(true);
    Skeleton3D& s = *rig.skeleton;
    for (int bad : {-1, static_cast<int>(BONES), 1000}) {
        s.watch_bone(bad);
        s.unwatch_bone(bad);
        EXPECT_EQ(s.bone_watch_count(bad), 0);
        EXPECT_FALSE(s.is_bone_posed(bad));
    }
    s.watch_bone(FOOT);
    s.watch_bone(FOOT);
    s.unwatch_bone(FOOT);
    EXPECT_EQ(s.bone_watch_count(FOOT), 1);
    EXPECT_TRUE(s.is_bone_posed(FOOT));
    EXPECT_TRUE(s.is_bone_posed(LEG));
    EXPECT_TRUE(s.is_bone_posed(HIPS));
    EXPECT_FALSE(s.is_bone_posed(SPINE));
    s.unwatch_bone(FOOT);
    s.unwatch_bone(FOOT);  // one too many: stays at none
    EXPECT_EQ(s.bone_watch_count(FOOT), 0);
    EXPECT_FALSE(s.is_bone_posed(FOOT));
    s.watch_bone(FOOT);
    EXPECT_TRUE(s.is_bone_posed(FOOT));
}

TEST(FollowedBonesTest, AnAttachmentsBoneAndItsParentsArePosedAndItFollows) {
    Pair p;
    BoneAttachment3D* slots[2];
    for (BodyRig* rig : {&p.full, &p.followed}) {
        auto* slot = rig->skeleton->make_child<BoneAttachment3D>("FootSlot");
        slot->bone_name = "Foot";
        slots[rig == &p.full ? 0 : 1] = slot;
    }
    p.play("walk", 0.0);
    for (int i = 0; i < 12; ++i) {
        p.step();
        ASSERT_TRUE(p.agree_on({HIPS, LEG, FOOT})) << "frame " << i;
        ASSERT_TRUE(same(slots[0]->global_transform(), slots[1]->global_transform())) << "frame " << i;
    }
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), 3);
    EXPECT_FALSE(p.followed.skeleton->is_bone_posed(SPINE));
    // The attachment takes another bone: that one is posed from the same frame on.
    for (BoneAttachment3D* slot : slots) slot->bone_index = HEAD;
    p.step();
    EXPECT_TRUE(p.agree_on({HIPS, SPINE, CHEST, HEAD}));
    EXPECT_TRUE(same(slots[0]->global_transform(), slots[1]->global_transform()));
    EXPECT_FALSE(p.followed.skeleton->is_bone_posed(FOOT));
    // Gone, it follows nothing.
    for (BodyRig* rig : {&p.full, &p.followed}) rig->skeleton->remove_child(rig->skeleton->get_node("FootSlot"));
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), 0);
}

TEST(FollowedBonesTest, ABoneWatchedLaterIsPosedAtTheNextFrameEvenWithTheClipAtRest) {
    Pair p;
    p.full.skeleton->watch_bone(HAND);
    p.followed.skeleton->watch_bone(HAND);
    p.play("strike", 0.1);
    for (int i = 0; i < 30; ++i) p.step();  // 0.3 s: the clip has ended and rests on its last pose
    ASSERT_FALSE(p.followed.player->is_playing());
    ASSERT_FALSE(p.followed.skeleton->is_bone_posed(FOOT));
    p.followed.skeleton->watch_bone(FOOT);
    p.step();
    EXPECT_TRUE(p.agree_on({HIPS, LEG, FOOT}));
    EXPECT_TRUE(p.agree_on(HAND_CHAIN));
    // Watched from inside the pose event: posed at the frame after.
    p.followed.skeleton->pose_updated.connect([&p] {
        if (p.followed.skeleton->bone_watch_count(OTHER_ARM) == 0) p.followed.skeleton->watch_bone(OTHER_ARM);
    });
    p.step();
    p.step();
    EXPECT_TRUE(p.agree_on({OTHER_ARM}));
}

TEST(FollowedBonesTest, TurnedOffEveryBoneIsPosedAgainAtTheNextFrame) {
    Pair p;
    p.followed.skeleton->watch_bone(HAND);
    p.play("walk", 0.0);
    for (int i = 0; i < 10; ++i) p.step();
    p.play("strike", 0.2);
    for (int i = 0; i < 40; ++i) p.step();  // at rest on its last pose
    ASSERT_FALSE(p.followed.player->is_playing());
    ASSERT_FALSE(p.agree_on(UNFOLLOWED));
    p.followed.world().set_followed_bones_only(false);
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), BONES);
    p.step();
    for (int b = 0; b < BONES; ++b) EXPECT_TRUE(p.agree_on({b}));
}

// A modifier may read any bone: its skeleton poses every bone while it is there.
TEST(FollowedBonesTest, ASkeletonWithAModifierPosesEveryBone) {
    Pair p;
    p.followed.skeleton->watch_bone(HAND);
    TwoBoneIK3D* iks[2];
    for (BodyRig* rig : {&p.full, &p.followed}) {
        auto* ik = rig->skeleton->make_child<TwoBoneIK3D>("LegIK");
        ik->root_bone = HIPS;
        ik->middle_bone = LEG;
        ik->end_bone = FOOT;
        ik->target_position = {0.2f, 0.1f, 0.1f};
        iks[rig == &p.full ? 0 : 1] = ik;
    }
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), BONES);
    p.play("walk", 0.0);
    for (int i = 0; i < 5; ++i) p.step();
    for (int b = 0; b < BONES; ++b) EXPECT_TRUE(p.agree_on({b}));
    p.followed.skeleton->remove_child(iks[1]);
    EXPECT_EQ(p.followed.skeleton->posed_bone_count(), 5);
}

TEST(FollowedBonesTest, ASteadyFrameAllocatesNothing) {
    BodyRig rig(true);
    rig.skeleton->watch_bone(HAND);
    auto* slot = rig.skeleton->make_child<BoneAttachment3D>();
    slot->bone_name = "Foot";
    int events = 0;
    rig.skeleton->pose_updated.connect([&] { ++events; });
    rig.player->play("walk");
    for (int i = 0; i < 5; ++i) rig.step(FRAME);
    rig.player->play("swing", 0.5);  // binding and the first fade may allocate
    rig.step(FRAME);
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 60; ++i) rig.step(FRAME);  // through the fade and beyond
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    EXPECT_EQ(events, 66);
}

}  // namespace
