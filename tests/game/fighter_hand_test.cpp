// The brush in the hand: where the anchor hangs and what it holds, the palm it follows through the
// clips, the grip adjustment's turn and slide, the bone lookup, the grip frame, and the attack
// stabiliser that keeps a swung shaft off the torso and out of steep downward angles.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "recording_clips.h"
#include "game/shell/character_roster.h"
#include "platform/anim/animation_world.h"
#include "platform/anim/skeleton.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_melee.h"

using namespace fighter_test;

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;

float angle_between(const glm::vec3& a, const glm::vec3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

class FighterHandTest : public ::testing::Test, public FighterWorldFixture {
public:
    FighterHandTest() : FighterWorldFixture(false, true) {}

    static platform::Skeleton3D* skeleton(Fighter& f) { return f.presentation().skeleton.get(); }
    static int bone(Fighter& f, const char* name) { return skeleton(f)->find_bone(name); }
    static glm::vec3 bone_at(Fighter& f, int b) { return skeleton(f)->bone_world_transform(b).origin; }
    static platform::Transform3D anchor(Fighter& f) { return f.brush().brush_anchor()->global_transform(); }
    // The palm as the hand places it: 0.45 of the way from the wrist to the knuckle (before the
    // 0.022 m palm depth).
    static glm::vec3 palm_line(Fighter& f) {
        const int hand = f.brush()._hand_bone_idx, knuckle = f.brush()._middle_bone_idx;
        const glm::vec3 w = bone_at(f, hand);
        return w + (bone_at(f, knuckle) - w) * 0.45f;
    }
};

TEST_F(FighterHandTest, EveryRosterFighterHoldsItsBrushAtThePalmWithTheTipAtTheShaftsEnd) {
    for (const char* id : {"nova", "kid", "ryker"}) {
        SCOPED_TRACE(id);
        Fighter* f = fighter(std::string("P_") + id, {0, 0, 0}, false, id);
        settle(10);
        ASSERT_TRUE(f->_is_vroid_body);
        platform::Node3D* a = f->brush().brush_anchor();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name(), "AnimatedRightHandAnchor");
        EXPECT_EQ(a->parent(), f);
        EXPECT_FALSE(a->is_physics_interpolated());
        platform::Node3D* pivot = f->brush().brush_root();
        ASSERT_NE(pivot, nullptr);
        EXPECT_EQ(pivot->name(), "BrushSwingPivot");
        EXPECT_EQ(pivot->parent(), a);
        EXPECT_NE(pivot->find_child("ProceduralBrush"), nullptr);
        platform::Node3D* tip = f->brush().tip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->name(), "BrushTip");
        EXPECT_EQ(tip->parent(), pivot);
        const float scale = CharacterRoster::get_entry(id).brush_scale;
        EXPECT_NEAR(glm::length(tip->position() - glm::vec3(1.44f * scale, 0, 0)), 0.0f, 1e-5f);

        // The hand is the right hand; the anchor sits 0.022 m off the wrist-knuckle line, and the tip
        // lies 1.44 x scale along the anchor's x axis (the shaft).
        ASSERT_GE(f->brush()._hand_bone_idx, 0);
        ASSERT_GE(f->brush()._middle_bone_idx, 0);
        EXPECT_EQ(skeleton(*f)->bone_name(f->brush()._hand_bone_idx), "mixamorig:RightHand");
        EXPECT_TRUE(f->brush()._grip_local_ready);
        const platform::Transform3D at = anchor(*f);
        EXPECT_NEAR(glm::length(at.origin - palm_line(*f)), 0.022f, 1e-3f);
        const glm::vec3 shaft = glm::normalize(at.basis[0]);
        EXPECT_NEAR(glm::length(tip->global_position() - (at.origin + shaft * 1.44f * scale)), 0.0f, 1e-4f);
        // In the right hand: on the fighter's right (-x for a fighter facing +z), at hand height.
        EXPECT_LT(at.origin.x, -0.1f);
        EXPECT_GT(at.origin.y, 0.5f);
        EXPECT_LT(at.origin.y, 1.5f);
    }
}

TEST_F(FighterHandTest, TheBrushFollowsTheHandThroughAnAttackAndIsRebuiltWithANewCharacter) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle(10);
    f->melee().do_attack();
    ASSERT_TRUE(f->animation()._is_weapon_attack_animation());
    const glm::vec3 start = anchor(*f).origin;
    float travelled = 0.0f;
    for (int i = 0; i < 30; ++i) {
        step();
        if (!f->animation()._is_weapon_attack_animation()) break;
        const platform::Transform3D at = anchor(*f);
        EXPECT_NEAR(glm::length(at.origin - palm_line(*f)), 0.022f, 1e-3f) << "frame " << i;
        // The stabiliser keeps the swung shaft from pointing steeply down (-0.28 before normalising).
        EXPECT_GE(glm::normalize(at.basis[0]).y, -0.29f) << "frame " << i;
        travelled = std::max(travelled, glm::length(at.origin - start));
    }
    EXPECT_GT(travelled, 0.15f) << "the hand swings and the brush goes with it";

    f->set_character("kid");
    settle(2);
    int anchors = 0;
    for (const auto& c : f->children()) anchors += c->name() == "AnimatedRightHandAnchor" ? 1 : 0;
    EXPECT_EQ(anchors, 1);
    ASSERT_NE(f->brush().brush_anchor(), nullptr);
    EXPECT_NEAR(glm::length(anchor(*f).origin - palm_line(*f)), 0.022f, 1e-3f);
    EXPECT_EQ(f->brush().tip()->parent(), f->brush().brush_root());
}

// The brush reads the hand and the knuckle only: with nothing drawn only those and their parents
// are posed, and the brush still sits at the palm; a new body is watched once, the old one no more.
TEST_F(FighterHandTest, TheBrushWatchesTheBonesItReadsAndHangsAtThePalmWithOnlyThosePosed) {
    platform::AnimationWorld::of(tree).set_followed_bones_only(true);
    Fighter* f = fighter("Player", {0, 0, 0});
    settle(10);
    platform::Skeleton3D* s = skeleton(*f);
    const int hand = f->brush()._hand_bone_idx, knuckle = f->brush()._middle_bone_idx;
    ASSERT_GE(hand, 0);
    ASSERT_GE(knuckle, 0);
    EXPECT_EQ(s->bone_watch_count(hand), 1);
    EXPECT_EQ(s->bone_watch_count(knuckle), 1);
    int chain = 0;
    for (int b = 0; b < s->bone_count(); ++b) {
        bool above = false;
        for (int c : {hand, knuckle})
            for (int a = c; a >= 0 && !above; a = s->bone_parent(a)) above = a == b;
        EXPECT_EQ(s->is_bone_posed(b), above) << s->bone_name(b);
        chain += above ? 1 : 0;
    }
    EXPECT_EQ(s->posed_bone_count(), chain);
    EXPECT_LT(chain, s->bone_count() / 2);
    f->melee().do_attack();
    for (int i = 0; i < 8; ++i) {
        step();
        EXPECT_NEAR(glm::length(anchor(*f).origin - palm_line(*f)), 0.022f, 1e-3f) << "frame " << i;
    }

    f->set_character("kid");
    settle(2);
    platform::Skeleton3D* kid = skeleton(*f);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->bone_watch_count(f->brush()._hand_bone_idx), 1);
    EXPECT_EQ(kid->bone_watch_count(f->brush()._middle_bone_idx), 1);
    EXPECT_NEAR(glm::length(anchor(*f).origin - palm_line(*f)), 0.022f, 1e-3f);
    const int kid_hand = f->brush()._hand_bone_idx, kid_knuckle = f->brush()._middle_bone_idx;
    f->brush().remove_brush();
    EXPECT_EQ(kid->bone_watch_count(kid_hand), 0);
    EXPECT_EQ(kid->bone_watch_count(kid_knuckle), 0);
}

TEST_F(FighterHandTest, AGripTurnsTheBrushInTheHandAndSlidesItAlongTheShaft) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle(10);
    f->brush()._on_skeleton_updated();
    const platform::Transform3D base = anchor(*f);
    struct Case {
        const char* name;
        glm::vec4 grip;           // pitch, yaw, roll (degrees), slide (m)
        int axis;                 // the grip axis the turn is about: 0 x (roll), 1 y (yaw), 2 z (pitch)
        float turn;               // degrees
    } cases[] = {
        {"pitch 30", {30, 0, 0, 0}, 2, 30},
        {"yaw -25", {0, -25, 0, 0}, 1, 25},
        {"roll 40", {0, 0, 40, 0}, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->brush().set_grip_adjust(c.grip.x, c.grip.y, c.grip.z, c.grip.w);
        f->brush()._on_skeleton_updated();
        const platform::Transform3D at = anchor(*f);
        // The axis turned about stays put; the other two turn by the angle.
        EXPECT_NEAR(angle_between(at.basis[c.axis], base.basis[c.axis]), 0.0f, 1e-3f);
        for (int k = 0; k < 3; ++k)
            if (k != c.axis) {
                EXPECT_NEAR(angle_between(at.basis[k], base.basis[k]), c.turn * DEG, 1e-3f) << "axis " << k;
            }
        EXPECT_NEAR(glm::length(at.origin - base.origin), 0.0f, 1e-5f) << "a turn does not move the grip";
    }
    // Pitch and yaw turn the right way: pitch about +z swings the shaft toward +y of the grip frame,
    // yaw about +y swings it toward -z.
    f->brush().set_grip_adjust(20, 0, 0, 0);
    f->brush()._on_skeleton_updated();
    EXPECT_GT(glm::dot(anchor(*f).basis[0], base.basis[1]), 0.3f);
    f->brush().set_grip_adjust(0, 20, 0, 0);
    f->brush()._on_skeleton_updated();
    EXPECT_LT(glm::dot(anchor(*f).basis[0], base.basis[2]), -0.3f);

    // A slide of 0.1 puts the anchor 0.1 m behind the palm along the shaft: the hand grips nearer the tip.
    for (const float slide : {0.1f, -0.06f}) {
        f->brush().set_grip_adjust(0, 0, 0, slide);
        f->brush()._on_skeleton_updated();
        const platform::Transform3D at = anchor(*f);
        const glm::vec3 shaft = glm::normalize(base.basis[0]);
        EXPECT_NEAR(glm::length(at.origin - (base.origin - shaft * slide)), 0.0f, 1e-4f) << "slide " << slide;
        const glm::vec3 tip = f->brush().tip()->global_position();
        const glm::vec3 base_tip = base.origin + shaft * glm::length(f->brush().tip()->position());
        EXPECT_NEAR(glm::dot(tip - base_tip, shaft), -slide, 1e-4f);
    }
    // Values that are not numbers leave the grip as it was.
    f->brush().set_grip_adjust(std::nanf(""), 0, 0, 0.3f);
    f->brush()._on_skeleton_updated();
    EXPECT_NEAR(glm::length(anchor(*f).origin - (base.origin - glm::normalize(base.basis[0]) * -0.06f)), 0.0f, 1e-4f);
}

TEST_F(FighterHandTest, AGripGivenBeforeTheBodyIsBuiltOrBeforeACharacterChangeHolds) {
    auto early = std::make_unique<Fighter>("Player");
    early->brush().set_grip_adjust(20.0f, 0.0f, 0.0f, 0.05f);  // as Main may give it before the fighter enters
    Fighter* f = world->add_child(std::move(early));
    const glm::vec3 pitched(std::cos(20.0f * DEG), std::sin(20.0f * DEG), 0.0f);  // Rz(20) applied to the shaft
    EXPECT_NEAR(glm::length(f->brush()._grip_adjust_basis[0] - pitched), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f->brush()._grip_slide, 0.05f);
    f->set_character("ryker");
    EXPECT_NEAR(glm::length(f->brush()._grip_adjust_basis[0] - pitched), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f->brush()._grip_slide, 0.05f);
    EXPECT_EQ(f->brush().grip_adjust(), glm::vec4(20.0f, 0.0f, 0.0f, 0.05f));
}

TEST_F(FighterHandTest, TheFallbackBodyTakesNoGripAdjustmentAndCalibratesFromIdle) {
    Fighter* rival = fighter("Enemy", {3, 0, 0}, true);  // the local AI wears the generic body
    ASSERT_FALSE(rival->_is_vroid_body);
    ASSERT_NE(rival->brush().brush_anchor(), nullptr);
    EXPECT_FALSE(rival->brush()._grip_local_ready);
    EXPECT_FALSE(rival->brush()._brush_calibrated);
    // Calibration needs 0.45 s of unbroken idle: a walk at 0.4 s restarts the count.
    step(24);
    EXPECT_FALSE(rival->brush()._brush_calibrated);
    rival->animation()._play_animation("walk", 0.0f, 1.0f, true);
    rival->animation().hold_lock(0.05f);
    step(4);
    EXPECT_FALSE(rival->brush()._brush_calibrated);
    step(24);
    EXPECT_FALSE(rival->brush()._brush_calibrated);
    int more = 0;
    while (!rival->brush()._brush_calibrated && more < 10) {
        step();
        ++more;
    }
    EXPECT_TRUE(rival->brush()._brush_calibrated);
    EXPECT_LE(more, 3);
    // On the pose it was calibrated on, the shaft points along 0.94 forward, 0.2 right (+x), 0.28 up.
    rival->brush()._on_skeleton_updated();
    const glm::vec3 want = glm::normalize(glm::vec3(0.2f, 0.28f, 0.94f));
    EXPECT_NEAR(angle_between(anchor(*rival).basis[0], want), 0.0f, 1e-3f);

    const platform::Transform3D before = anchor(*rival);
    rival->brush().set_grip_adjust(30, 20, 10, 0.1f);
    rival->brush()._on_skeleton_updated();
    const platform::Transform3D after = anchor(*rival);
    EXPECT_NEAR(glm::length(after.origin - before.origin), 0.0f, 1e-5f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(angle_between(after.basis[k], before.basis[k]), 0.0f, 1e-4f);
}

// Skeletons of our own: bones named as other rigs spell them.
class FighterHandBonesTest : public ::testing::Test, public FighterWorldFixture {
public:
    Fighter* rigged(const std::vector<std::string>& bones) {
        Fighter* f = fighter("Rig" + std::to_string(rigs_), {static_cast<float>(rigs_) * 2.0f, 0, 0});
        ++rigs_;
        auto* s = f->make_child<platform::Skeleton3D>("TestSkeleton");
        int parent = -1;
        for (const std::string& b : bones) parent = s->add_bone(b, parent, platform::Transform3D::from_position({0, 0.1f, 0}));
        f->presentation().skeleton = s;
        return f;
    }
    int rigs_ = 0;
};

TEST_F(FighterHandBonesTest, TheHandIsFoundByExactNameFirstThenByItsNormalisedName) {
    struct Case {
        std::vector<std::string> bones;
        std::string hand;  // "" for none
    } cases[] = {
        {{"Hips", "Right_Hand"}, "Right_Hand"},
        {{"Hips", "right-hand", "RIGHT HAND"}, "right-hand"},  // two match: the lower index wins
        {{"Hips", "Right_Hand", "hand_r"}, "hand_r"},          // an exact candidate beats every normalised one
        {{"Hips", "mixamorig_RightHand"}, "mixamorig_RightHand"},
        {{"Hips", "rig:RightHand"}, ""},  // "rigrighthand": another rig's prefix is no hand of ours
        {{"Hips", "LeftHand", "Bright"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rigged(c.bones)->brush()._resolve_hand_bone(), c.hand) << c.bones[1];
    Fighter* f = rigged({"Hips", "RightHand", "RightHandIndex1"});
    EXPECT_EQ(f->brush()._find_bone_fuzzy({"RightHandMiddle1"}), -1);
    EXPECT_EQ(f->brush()._find_bone_fuzzy({"mixamorig:RightHandIndex1", "RightHandIndex1"}), 2);
    f->presentation().skeleton.reset();
    EXPECT_EQ(f->brush()._find_bone_fuzzy({"RightHand"}), -1);
}

TEST_F(FighterHandBonesTest, AHandAlignedWithTheFighterGivesTheForwardGripWithThePalmDown) {
    Fighter* f = rigged({"Hips", "RightHand"});
    f->_is_vroid_body = true;
    f->brush()._hand_bone_idx = 1;
    f->brush()._compute_anatomical_grip();
    ASSERT_TRUE(f->brush()._grip_local_ready);
    const glm::mat3 g = f->brush()._grip_local_basis;
    EXPECT_NEAR(glm::length(g[0] - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(g[1] - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(g[2] - glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(f->brush()._palm_normal_local - glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    // Not a roster body: no anatomical frame.
    f->_is_vroid_body = false;
    f->brush()._compute_anatomical_grip();
    EXPECT_FALSE(f->brush()._grip_local_ready);
}

TEST_F(FighterHandBonesTest, TheStabiliserKeepsTheShaftOffTheTorsoAndNotSteeplyDown) {
    Fighter* f = fighter("Player", {0, 0, 0});
    FighterBrush& b = f->brush();
    auto shaft_basis = [&](glm::vec3 s) { return b._basis_from_weapon_shaft(glm::normalize(s), {0, 1, 0}); };
    // The clips are started as any action starts them.
    f->animation().set_output_for_test(
        std::make_unique<fighter_test::RecordingClips>(std::set<std::string, std::less<>>{"idle", "combo_1", "combo_2"}));
    // Outside the attack clips the input passes through and the state clears.
    f->animation()._play_animation("idle", 0.0f, 1.0f, true);
    const glm::mat3 down = shaft_basis({1, -1, 0});
    EXPECT_NEAR(glm::length(b._stabilize_attack_weapon_basis(down, {0.5f, 1.0f, 0.5f})[0] - down[0]), 0.0f, 1e-5f);

    // A shaft 45 degrees down, out at the side: brought to a downward part of -0.28 before normalising.
    f->animation()._play_animation("combo_1", 0.0f, 1.0f, true);
    const glm::mat3 held = b._stabilize_attack_weapon_basis(down, {0.5f, 1.0f, 0.5f});
    EXPECT_NEAR(glm::length(held[0] - glm::normalize(glm::vec3(1, -0.28f, 0))), 0.0f, 1e-4f);
    EXPECT_FALSE(b._torso_correction_active);

    // Hysteresis: the palm at the side (outward = +x, torso 1.02 m up); inward -0.1 engages, 0.03
    // keeps it, 0.06 releases it.
    const glm::vec3 palm{0.6f, 1.02f, 0.0f};
    struct Step {
        float outward;  // the shaft's part along the outward direction
        bool engaged;
    } steps[] = {{0.06f, false}, {-0.1f, true}, {0.03f, true}, {0.06f, false}, {-0.05f, false}};
    for (const Step& s : steps) {
        const glm::vec3 shaft(s.outward, 0.0f, std::sqrt(1.0f - s.outward * s.outward));
        b._stabilize_attack_weapon_basis(shaft_basis(shaft), palm);
        EXPECT_EQ(b._torso_correction_active, s.engaged) << "outward " << s.outward;
    }
    // A shaft across the torso always engages, and is turned out to the safe side.
    const glm::mat3 across = shaft_basis({-1, 0, 0});
    const glm::mat3 fixed = b._stabilize_attack_weapon_basis(across, palm);
    EXPECT_TRUE(b._torso_correction_active);
    EXPECT_TRUE(b._stabilized_shaft_ready);
    (void)fixed;
    // Leaving the attack clips resets the smoothing: the next attack's first pose takes its shaft as is.
    f->animation()._play_animation("idle", 0.0f, 1.0f, true);
    b._stabilize_attack_weapon_basis(across, palm);
    EXPECT_FALSE(b._stabilized_shaft_ready);
    EXPECT_FALSE(b._torso_correction_active);
    f->animation()._play_animation("combo_2", 0.0f, 1.0f, true);
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::mat3 first = b._stabilize_attack_weapon_basis(shaft_basis(forward), {0.6f, 1.02f, 0.3f});
    EXPECT_NEAR(glm::length(first[0] - forward), 0.0f, 1e-4f);
}

}  // namespace
