// The clip library and the clip machine: retargeting by bone name onto the body's skeleton, root
// travel removed, windows cut, the committed clip files built into a fighter's library, the bone-name
// helpers, and the locomotion machine's choices against a recording clip output.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "fighter_test_world.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/skeleton.h"
#include "platform/core/log.h"
#include "recording_clips.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_melee.h"

using namespace fighter_test;
using platform::Clip;
using platform::ClipPtr;
using platform::Skeleton3D;
using platform::TrackType;
using Anim = vantrel::FighterAnimation;

namespace {

// Builds a bone's rest from a position and a rotation by way of BonePose, so the rigs below never
// write a matrix by hand. glm's quaternion constructor takes w first, so the default (1, 0, 0, 0)
// is the identity and not a turn about x.
platform::Transform3D rest_at(const glm::vec3& p, const glm::quat& q = glm::quat(1, 0, 0, 0)) {
    platform::BonePose pose;
    pose.position = p;
    pose.rotation = q;
    return pose.to_transform();
}

// A small humanoid: hips, spine, right arm chain and a thumb, every name with `prefix`.
std::unique_ptr<Skeleton3D> rig(const std::string& prefix, float hips_height = 1.0f, float hips_turn_deg = 0.0f) {
    // The returned indices serve as parents for the bones that follow, so a parent has to be added
    // before its children. `hips_height` and `hips_turn_deg` touch the hips alone: two rigs built
    // with different values differ in the root's rest and nowhere else, which lets a test put any
    // change in the result down to the root.
    auto s = std::make_unique<Skeleton3D>("Skel");
    const glm::quat turn = glm::angleAxis(glm::radians(hips_turn_deg), glm::vec3(0, 1, 0));
    const int hips = s->add_bone(prefix + "Hips", -1, rest_at({0, hips_height, 0}, turn));
    const int spine = s->add_bone(prefix + "Spine", hips, rest_at({0, 0.1f, 0}));
    const int arm = s->add_bone(prefix + "RightArm", spine, rest_at({-0.2f, 0.3f, 0}));
    const int fore = s->add_bone(prefix + "RightForeArm", arm, rest_at({-0.25f, 0, 0}));
    const int hand = s->add_bone(prefix + "RightHand", fore, rest_at({-0.25f, 0, 0}));
    s->add_bone(prefix + "RightHandThumb2", hand, rest_at({-0.03f, 0, 0.02f}));
    s->add_bone(prefix + "LeftUpLeg", hips, rest_at({0.1f, -0.05f, 0}));
    return s;
}

// The target keeps a bare pointer to the skeleton, so the skeleton has to outlive it; the tests
// hold the rig in a local variable for that reason. The path given here is what the retargeted
// tracks carry before the colon, as in "Body/Skel:Hips".
Anim::BuildTarget target_of(const Skeleton3D& s) {
    Anim::BuildTarget t;
    t.skeleton = &s;
    t.skeleton_path = "Body/Skel";
    return t;
}

glm::quat key_rotation(const platform::Track& t, int k) { return t.key(k).rotation(); }

// Each row builds a rig with one naming style and asks for a bone by a name from another. The
// answer is the bone's name as the target skeleton spells it, prefix included, and an empty string
// means that no bone matched. For example "right_hand" on a "mixamorig_" rig gives
// "mixamorig_RightHand", so case and underscores don't count there, while "Pelvis" finds nothing
// because the mannequin table is compared letter by letter.
TEST(FighterRetargetTest, BonesResolveFromEveryNameFormAndTheMannequinTable) {
    struct Case {
        const char* skeleton_prefix;
        const char* source;
        const char* expected;
    } cases[] = {
        {"mixamorig:", "mixamorig:RightHand", "mixamorig:RightHand"},
        {"mixamorig:", "mixamorig_RightHand", "mixamorig:RightHand"},
        {"mixamorig:", "RightHand", "mixamorig:RightHand"},
        {"", "mixamorig:RightHand", "RightHand"},
        {"", "mixamorig_RightHand", "RightHand"},
        {"", "RightHand", "RightHand"},
        {"mixamorig_", "mixamorig:RightHand", "mixamorig_RightHand"},
        {"mixamorig_", "right_hand", "mixamorig_RightHand"},
        // The mannequin's names drive the matching bones; its extra bones are dropped.
        {"mixamorig:", "pelvis", "mixamorig:Hips"},
        {"", "thigh_l", "LeftUpLeg"},
        {"mixamorig:", "thumb_02_r", "mixamorig:RightHandThumb2"},
        {"", "upperarm_twist_01_r", ""},
        {"", "Pelvis", ""},  // the table is exact in case
        {"", "", ""},
    };
    // The rig has only seven bones, so a row that expects a name must pick one of those.
    for (const Case& c : cases) {
        auto s = rig(c.skeleton_prefix);
        EXPECT_EQ(Anim::_resolve_target_bone(s.get(), c.source), c.expected) << c.skeleton_prefix << " / " << c.source;
    }
    // A missing skeleton is answered like an unknown bone, with an empty string, so callers need
    // one check for both.
    EXPECT_EQ(Anim::_resolve_target_bone(nullptr, "Hips"), "");
    // The size is pinned: a pair added to or taken out of the table has to be matched by a change
    // here.
    EXPECT_EQ(Anim::UE4_TO_MIXAMO_BONES().size(), 52u);
    for (const char* n : {"mixamorig:Hips", "Hips", "root", "Armature", "mixamorig_hips"})
        EXPECT_TRUE(Anim::_is_root_motion_bone(n)) << n;
    // The root test compares the whole name once the prefix is off. "HipsTwist" and "rooted"
    // merely begin with a root name, and taking them for roots would let their position keys
    // through the retargeting.
    for (const char* n : {"Spine", "HipsTwist", "rooted"}) EXPECT_FALSE(Anim::_is_root_motion_bone(n)) << n;
}

// The source hips rest at 1.0 and the target's at 0.9, so root positions scale by 0.9.
// Horizontally each key takes the first key's value: x runs 0.2, 0.6, 1.0 in the source and comes
// out as 0.18 three times. Height keeps its motion: 1.0, 1.2, 0.8 become 0.9, 1.08, 0.72.
TEST(FighterRetargetTest, RootKeepsScaledHeightWithoutTravelAndOtherPositionsGo) {
    auto source = rig("mixamorig:", 1.0f);
    auto target = rig("", 0.9f);
    Clip clip;
    clip.length = 1.0;
    // In a track path the bone follows the node and a colon, and here the bone's own name holds a
    // second colon. Splitting the path must still end up at the hips.
    const int hp = clip.add_track(TrackType::Position, "Armature:mixamorig:Hips");
    clip.track(hp).insert_key(0.0, glm::vec3(0.2f, 1.0f, 0.1f));
    clip.track(hp).insert_key(0.5, glm::vec3(0.6f, 1.2f, 2.0f));
    clip.track(hp).insert_key(1.0, glm::vec3(1.0f, 0.8f, 4.0f));
    // This position track must vanish although its bone resolves: position keys survive for the
    // root bone only. The rotation track for the same bone, added next, stays.
    const int sp = clip.add_track(TrackType::Position, "Armature:mixamorig:Spine");
    clip.track(sp).insert_key(0.0, glm::vec3(0, 0.1f, 0));
    const int sr = clip.add_track(TrackType::Rotation, "Armature:mixamorig:Spine");
    const glm::quat bend = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    clip.track(sr).insert_key(0.0, bend);
    // The target rig has no tail, so the name resolves to nothing and the track is dropped without
    // failing the clip.
    const int tail = clip.add_track(TrackType::Rotation, "Armature:mixamorig:Tail");
    clip.track(tail).insert_key(0.0, bend);
    // A path without a colon names a node. Its last part, "Spine", is then taken as the bone name,
    // so this track lands on the same bone as the one above. That gives the count below: five
    // tracks go in, the spine position and the tail drop out, three remain.
    const int node_track = clip.add_track(TrackType::Rotation, "Armature/Props/Spine");
    clip.track(node_track).insert_key(0.0, bend);

    ClipPtr out = Anim::retarget_clip(clip, source.get(), target_of(*target));
    ASSERT_EQ(out->track_count(), 3);  // hips position, spine rotation, the node track's spine rotation
    const int hips = out->find_track("Body/Skel:Hips", TrackType::Position);
    ASSERT_GE(hips, 0);
    // Target hips height over source hips height, 0.9 / 1.0.
    const float ratio = 0.9f;
    const float ys[] = {1.0f, 1.2f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 v = out->track(hips).key(k).vector();
        EXPECT_NEAR(v.x, 0.2f * ratio, 1e-5f) << k;
        EXPECT_NEAR(v.z, 0.1f * ratio, 1e-5f) << k;
        EXPECT_NEAR(v.y, ys[k] * ratio, 1e-5f) << k;
    }
    EXPECT_EQ(out->find_track("Body/Skel:Spine", TrackType::Position), -1);
    // Two output tracks now share this path and type. Both carry the same bend, so it doesn't
    // matter which of them the search returns.
    const int spine = out->find_track("Body/Skel:Spine", TrackType::Rotation);
    ASSERT_GE(spine, 0);
    EXPECT_NEAR(glm::dot(key_rotation(out->track(spine), 0), bend), 1.0f, 1e-5f) << "other bones keep their keys";
    // The model's own clip never changes.
    EXPECT_EQ(clip.track_count(), 5);
    // The last key still holds its 4.0 of forward travel, which shows that the travel was removed
    // from a copy.
    EXPECT_NEAR(clip.track(hp).key(2).vector().z, 4.0f, 1e-6f);
}

// A root whose rest is turned differently in the two skeletons would make the whole body face the
// wrong way, so a large difference is multiplied into the root's rotation keys and a small one is
// ignored. The two rows lie on either side of that limit without fixing where it is: 4 degrees
// leaves the keys alone, 90 degrees changes them.
TEST(FighterRetargetTest, RootRestTurnsOfFourDegreesAreLeftAndOfNinetyCorrected) {
    struct Case {
        float turn_deg;
        bool corrected;
    } cases[] = {{4.0f, false}, {90.0f, true}};
    for (const Case& c : cases) {
        auto source = rig("");
        // The source rig has no turn, so the difference between the two rests is exactly the row's
        // angle.
        auto target = rig("", 1.0f, c.turn_deg);
        Clip clip;
        const int r = clip.add_track(TrackType::Rotation, "Armature:Hips");
        const glm::quat lean = glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
        clip.track(r).insert_key(0.0, lean);
        // An identity key shows the correction by itself: after a corrected retarget it must equal
        // the plain turn about y.
        clip.track(r).insert_key(0.5, glm::quat(1, 0, 0, 0));
        ClipPtr out = Anim::retarget_clip(clip, source.get(), target_of(*target));
        const glm::quat correction = glm::angleAxis(glm::radians(c.turn_deg), glm::vec3(0, 1, 0));
        // The correction stands on the left, so it is applied after the lean, about the parent's
        // axes. A turn about y and a lean about x don't commute, and the swapped product would
        // lean the body sideways.
        const glm::quat want0 = c.corrected ? correction * lean : lean;
        const glm::quat want1 = c.corrected ? correction : glm::quat(1, 0, 0, 0);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // ignored and only its size has to be 1.
        EXPECT_NEAR(std::abs(glm::dot(key_rotation(out->track(0), 0), want0)), 1.0f, 1e-5f) << c.turn_deg;
        EXPECT_NEAR(std::abs(glm::dot(key_rotation(out->track(0), 1), want1)), 1.0f, 1e-5f) << c.turn_deg;
    }
}

// The window 0.6 to 0.7 keeps the keys at 0.6, 0.65 and 0.7 and shifts them to start at zero,
// giving 0, 0.05 and 0.1. The keys at 0.5 and 0.8 fall outside. Key transitions and the track's
// interpolation must come along, or the cut would move differently from its source.
TEST(FighterRetargetTest, TrimmingCopiesKeysInsideTheWindowEdgesIncluded) {
    Clip source;
    source.length = 2.0;
    const int a = source.add_track(TrackType::Rotation, "Body/Skel:Spine");
    source.track(a).interpolation = platform::Interpolation::Cubic;
    for (double t : {0.5, 0.6, 0.65, 0.7, 0.8}) source.track(a).insert_key(t, glm::quat(1, 0, 0, 0), 0.5f);
    // The only key of this track lies far outside the window. The track itself still has to appear
    // in the cut, so track indices match those of the source.
    const int b = source.add_track(TrackType::Rotation, "Body/Skel:Hips");
    source.track(b).insert_key(1.5, glm::quat(1, 0, 0, 0));

    ClipPtr cut = Anim::_trim_animation(source, 0.6, 0.7);
    EXPECT_NEAR(cut->length, 0.1, 1e-9);
    EXPECT_EQ(cut->loop_mode, platform::LoopMode::None);
    ASSERT_EQ(cut->track_count(), 2);
    ASSERT_EQ(cut->track(0).key_count(), 3);
    EXPECT_NEAR(cut->track(0).key(0).time, 0.0, 1e-9);
    EXPECT_NEAR(cut->track(0).key(2).time, 0.1, 1e-9);
    EXPECT_FLOAT_EQ(cut->track(0).key(1).transition, 0.5f);
    EXPECT_EQ(cut->track(0).interpolation, platform::Interpolation::Cubic);
    EXPECT_EQ(cut->track(1).key_count(), 0) << "a track without keys in the window stays empty";
    // A window of 0.02 s is shorter than the least length a cut may have, so the clip gets 0.05 s
    // instead.
    EXPECT_NEAR(Anim::_trim_animation(source, 0.6, 0.62)->length, 0.05, 1e-9);
}

// Flattening holds every key of the hips position track at the first key's value, height included:
// (0, 1.5, 2) becomes (0, 1, 0). This goes further than retargeting, which leaves the vertical
// motion in. The first track has "Hips" in its node path but drives the spine, so it must stay as
// it was.
TEST(FighterRetargetTest, PinningLooksAtTheBoneNotTheNodePath) {
    platform::ClipLibrary library;
    auto clip = std::make_shared<Clip>();
    const int rig_hips = clip->add_track(TrackType::Position, "HipsRig/Skel:Spine");
    const int hips = clip->add_track(TrackType::Position, "Body/Skel:mixamorig:Hips");
    for (int i : {rig_hips, hips}) {
        clip->track(i).insert_key(0.0, glm::vec3(0, 1, 0));
        clip->track(i).insert_key(1.0, glm::vec3(0, 1.5f, 2));
    }
    // The library and this test share one clip. Flattening edits it in place, which is why the
    // results can be read through `clip` afterwards.
    library.add_clip("climb_loop", clip);
    Anim::_flatten_root_motion(library, "climb_loop");
    Anim::_flatten_root_motion(library, "not_there");  // nothing happens
    EXPECT_NEAR(clip->track(hips).key(1).vector().y, 1.0f, 1e-6f);
    EXPECT_NEAR(clip->track(hips).key(1).vector().z, 0.0f, 1e-6f);
    EXPECT_NEAR(clip->track(rig_hips).key(1).vector().y, 1.5f, 1e-6f) << "a skeleton named after hips is no hips bone";
}

// A segment source must animate at least max(10, 40 % of the skeleton's bones) distinct bones.
TEST(FighterRetargetTest, SegmentsNeedEnoughResolvedBones) {
    // The animation paths below are relative, so the root has to be set before the first file is
    // asked for.
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    static const char* BODY[] = {"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head", "LeftShoulder", "LeftArm",
                                 "LeftForeArm", "LeftHand", "RightShoulder", "RightArm", "RightForeArm", "RightHand",
                                 "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg", "RightLeg", "RightFoot"};
    struct Case {
        int body_bones;   // bones the clip drives (all 20 named above, or the first of them)
        int extra_bones;  // bones no clip drives
        bool registered;
    } cases[] = {
        {20, 40, false},  // 60 bones need 24
        {20, 30, true},   // 50 bones need 20
        {12, 8, true},    // 20 bones need 10
        {9, 0, false},    // below 10 never
    };
    // The rows cover both halves of the rule. With 60 bones, 40 % is 24 and the 20 driven ones
    // fall short; with 50 bones it is 20, which is just enough. With 20 bones 40 % would be only
    // 8, so the floor of 10 decides and 12 driven bones pass. Nine driven bones stay under the
    // floor although they are the whole skeleton.
    for (const Case& c : cases) {
        Skeleton3D s("Skel");
        // All bones hang directly from the first one. Bones are matched by name, so a real
        // hierarchy would add nothing to the count.
        for (int i = 0; i < c.body_bones; ++i) s.add_bone(std::string("mixamorig:") + BODY[i], i == 0 ? -1 : 0, rest_at({0, 0.1f, 0}));
        // These names match no bone in the clip. They raise the total, and with it the 40 % share,
        // but not the number of driven bones.
        for (int i = 0; i < c.extra_bones; ++i) s.add_bone("Extra" + std::to_string(i), -1, rest_at({0, 0, 0}));
        platform::ClipLibrary library;
        // The capture must exist before the registration below, or the warning would already have
        // gone by.
        platform::LogCapture log;
        // Both segments are cut from one file, and the bone count is judged for that file, so they
        // are registered together or not at all.
        Anim::_register_trimmed_segments(library, "assets/character/mixamo/animations/gs_slash.fbx",
                                         {{"lt_cut1", 0.0, 0.46}, {"lt_cut2", 0.4, 0.98}}, target_of(s));
        EXPECT_EQ(library.has_clip("lt_cut1"), c.registered) << c.body_bones << "+" << c.extra_bones;
        EXPECT_EQ(library.has_clip("lt_cut2"), c.registered);
        const std::string warning = "Skipping animation segments from assets/character/mixamo/animations/gs_slash.fbx - only " +
                                    std::to_string(c.body_bones) + " of " + std::to_string(c.body_bones + c.extra_bones) +
                                    " bones animated, bone names from this source likely aren't resolving.";
        // The warning and the missing clips go together: a source that passes must not log it, and
        // one that fails must not be dropped silently.
        EXPECT_EQ(log.contains(warning), !c.registered) << c.body_bones << "+" << c.extra_bones;
    }
    // A file that can't be loaded leaves the library empty and doesn't stop the caller.
    platform::ClipLibrary library;
    Skeleton3D s("Skel");
    Anim::_register_trimmed_segments(library, "assets/character/mixamo/animations/no_such.fbx", {{"x", 0, 1}}, target_of(s));
    EXPECT_EQ(library.size(), 0u);
}

// An empty result means that the name has no side, which is different from a name that comes back
// unchanged. A side counts only as a whole word: "Bright" and "cleft" merely contain one, and
// "Rightful" runs on in small letters. Single letters need a separator or an end of the name
// around them, so "hand_r" has a side and "hand_rest" has none. All sides must be swapped in one
// pass: replacing Left and then Right in "LeftRightLeft" would leave three equal sides.
TEST(FighterBoneNamesTest, MirroringSwapsWholeSidesOnly) {
    struct Case {
        const char* name;
        const char* mirrored;
    } cases[] = {
        {"mixamorig:RightHand", "mixamorig:LeftHand"},
        {"mixamorig:LeftUpLeg", "mixamorig:RightUpLeg"},
        {"mixamorig:RightHandThumb1", "mixamorig:LeftHandThumb1"},
        {"handRight", "handLeft"},
        {"left_arm", "right_arm"},
        {"spine_R_twist", "spine_L_twist"},
        {"arm.R", "arm.L"},
        {"hand_r", "hand_l"},
        {"upperarm_twist_01_l", "upperarm_twist_01_r"},
        {"R_foot", "L_foot"},
        {"LeftRightLeft", "RightLeftRight"},
        {"Bright", ""},
        {"mixamorig:Brightness", ""},
        {"Rightful", ""},
        {"cleft", ""},
        {"hand_rest", ""},
        {"mixamorig:Spine", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Anim::_mirror_bone_name(c.name), c.mirrored) << c.name;
}

// Three things are levelled out: the rig prefix in both spellings, upper and lower case, and the
// spaces, hyphens and underscores between words. Names that differ only in these compare as equal.
TEST(FighterBoneNamesTest, NormalisedNamesDropThePrefixAndMarks) {
    for (const char* n : {"mixamorig:RightHand", "mixamorig_RightHand", "RightHand", "Right Hand", "right-hand"})
        EXPECT_EQ(Anim::_normalize_bone_name(n), "righthand") << n;
}

// ---------------------------------------------------------------- the committed files

class FighterClipFilesTest : public ::testing::Test, public FighterWorldFixture {
public:
    // With these arguments the fighters get a body with a clip player and a full library. The
    // default-constructed fixture used for the machine tests gives them neither, and recorded
    // clips are put in there instead.
    FighterClipFilesTest() : FighterWorldFixture(false, true) {}
    Fighter* w_fighter() { return fighter("Player", {0, 0, 0}); }
};

// Checks the finished library rather than single build steps: the exact set of names, the loop
// mode of each clip, that every track points at a bone of this body, and that no clip moves the
// body sideways or forward by itself.
TEST_F(FighterClipFilesTest, EveryClipAndSegmentLoadsOntoTheBodiesWithoutTravel) {
    Fighter* f = w_fighter();
    ASSERT_TRUE(f->animation().has_player());
    const platform::ClipLibraryPtr& lib = f->animation().library();
    const std::set<std::string> whole{"idle", "walk", "run", "run_start", "running_jump", "crouch_walk", "dodge",
                                      "slash_in", "slash_out", "great_slash", "heavy", "block", "die", "jump_up",
                                      "jump_down", "land"};
    const std::set<std::string> segments{"combo_1", "combo_2", "combo_3", "ki_finisher", "knock_fall", "knock_getup",
                                         "air_float", "float_air", "jump_attack", "lt_cut1", "lt_cut2", "lt_spin",
                                         "lt_iai", "ult_power_up", "climb_loop", "climb_top", "wall_kick"};
    // Together with the name check inside the loop, the equal size makes this an exact match in
    // both directions. A clip added to the fighter has to be listed in one of the two sets, and in
    // `looping` if it repeats.
    EXPECT_EQ(lib->size(), whole.size() + segments.size());
    const std::set<std::string> looping{"idle", "walk", "run", "crouch_walk", "climb_loop", "float_air"};
    for (const auto& [name, clip] : lib->clips()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(whole.count(name) || segments.count(name));
        const platform::LoopMode want = name == "air_float" ? platform::LoopMode::PingPong
                                        : looping.count(name) ? platform::LoopMode::Linear
                                                              : platform::LoopMode::None;
        EXPECT_EQ(clip->loop_mode, want);
        int positions = 0;
        for (const platform::Track& t : clip->tracks()) {
            EXPECT_TRUE(t.path.starts_with("VRoidFighter/")) << t.path;
            // A track for an unknown bone would play without any visible effect, so each bone name
            // is looked up in the skeleton that is really used.
            EXPECT_GE(f->presentation().skeleton->find_bone(t.bone_name()), 0) << t.path;
            if (t.type != TrackType::Position) continue;
            ++positions;
            EXPECT_TRUE(Anim::_is_root_motion_bone(t.bone_name())) << t.path;
            // Each key is compared with the first one, so any horizontal drift shows. Height may
            // vary, as in a jump or a crouch, except in the three clips whose hips are pinned
            // completely.
            for (const platform::TrackKey& k : t.keys()) {
                EXPECT_FLOAT_EQ(k.value.x, t.key(0).value.x);
                EXPECT_FLOAT_EQ(k.value.z, t.key(0).value.z);
                if (name == "climb_loop" || name == "climb_top" || name == "wall_kick") {
                    EXPECT_FLOAT_EQ(k.value.y, t.key(0).value.y) << "hips pinned";
                }
            }
        }
        // A clip may have no position track at all, but never two, since only the root bone keeps
        // its positions.
        EXPECT_LE(positions, 1);
        EXPECT_GE(clip->track_count(), 52) << "every bone of the rig is driven";
    }
    EXPECT_NEAR(lib->get_clip("knock_getup")->length, 2.6, 1e-6);
    // The finisher's window depends on the character. Here it runs from 0.62 to 2.25, which makes
    // 1.63 s; the next test finds other lengths for other characters.
    EXPECT_NEAR(lib->get_clip("ki_finisher")->length, 2.25 - 0.62, 1e-5) << "nova's window";
}

// Follows the library through its life: two different bodies, a second fighter on a body already
// seen, and a change of character on a living fighter.
TEST_F(FighterClipFilesTest, BodiesByDriverAndTheLibraryBuiltOncePerLayout) {
    Fighter* player = w_fighter();
    Fighter* rival = fighter("Enemy", {0, 0, 5}, true, "kid");
    EXPECT_EQ(player->presentation().body_root->name(), "VRoidFighter");
    EXPECT_TRUE(player->_is_vroid_body);
    EXPECT_EQ(rival->presentation().body_root->name(), "MixamoFighter");
    EXPECT_FALSE(rival->_is_vroid_body);
    ASSERT_TRUE(rival->animation().has_player());
    EXPECT_TRUE(rival->animation()._has_clip("ki_finisher"));
    EXPECT_NEAR(rival->animation().library()->get_clip("ki_finisher")->length, 1.95, 1e-5) << "kid's window";
    // The imported players are stopped: only the fighter's own poses the body.
    EXPECT_EQ(player->animation().player()->name(), "RuntimeAnimationPlayer");
    EXPECT_EQ(player->animation().current_anim(), "idle");

    // The cache is static and may already hold layouts from earlier tests, so the count is read
    // here and compared, not assumed.
    const size_t layouts = Anim::library_cache_size();
    Fighter* second = fighter("Second", {3, 0, 0}, false, "nova");
    EXPECT_EQ(Anim::library_cache_size(), layouts) << "the same body takes the cached clips";
    // The two libraries hold the very same clip object under "run", so editing a clip in place
    // would show on both fighters. The lists themselves are separate, which allows each fighter a
    // "ki_finisher" of its own length.
    EXPECT_EQ(second->animation().library()->get_clip("run"), player->animation().library()->get_clip("run"));
    EXPECT_NE(second->animation().library(), player->animation().library()) << "each fighter has its own list";

    // A character change rebuilds body, player and library, plays idle and resets the clip state.
    player->animation().hold_lock(3.0f);
    // The long lock set just before makes the reset visible: without it a lock of zero after the
    // change would prove nothing.
    player->set_character("ryker");
    EXPECT_EQ(player->presentation().body_root->name(), "VRoidFighter");
    EXPECT_EQ(player->animation().current_anim(), "idle");
    EXPECT_FLOAT_EQ(player->animation().anim_lock(), 0.0f);
    // Counts the children by name, because a rebuild that left the old player in place would have
    // two of them posing one body.
    int players = 0;
    for (const auto& c : player->children()) players += c->name() == "RuntimeAnimationPlayer" ? 1 : 0;
    EXPECT_EQ(players, 1);
    EXPECT_NEAR(player->animation().library()->get_clip("ki_finisher")->length, 1.4, 1e-5) << "ryker's window";

    // The rival's arm chain from its right hand.
    const Skeleton3D* s = rival->presentation().skeleton.get();
    const int hand = s->find_bone("mixamorig:RightHand");
    // The chain runs from the upper arm down to the hand, so index 0 is the bone nearest the body.
    // A bone that isn't the end of an arm, such as the hips, gives an empty chain, and callers
    // must check for that before indexing.
    const std::vector<int> chain = rival->animation()._arm_chain(hand);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(s->bone_name(chain[0]), "mixamorig:RightArm");
    EXPECT_EQ(s->bone_name(chain[1]), "mixamorig:RightForeArm");
    EXPECT_TRUE(rival->animation()._arm_chain(s->find_bone("mixamorig:Hips")).empty());
}

// ---------------------------------------------------------------- the machine

class FighterClipMachineTest : public ::testing::Test, public FighterWorldFixture {};

// Each row sets up the complete state, runs the machine once and compares the one clip it started,
// or that it started none. Neighbouring rows mark the limits: a fall of 6 m/s plays "land" and one
// of 4 m/s goes to idle; 0.5 m/s is a jog while (0.3, 0.2), about 0.36 m/s, is idle; and 0.8 of
// move_speed makes a rival run but a player without sprint only jog.
TEST_F(FighterClipMachineTest, ChoosesTheClipByTheRulesInOrder) {
    const std::set<std::string, std::less<>> all{"idle", "walk", "run", "run_start", "running_jump", "crouch_walk",
                                                 "jump_up", "jump_down", "land", "air_float", "float_air"};
    struct Case {
        const char* name;
        bool air = false;
        glm::vec3 velocity{0.0f};  // in the fighter's frame (+z forward), m/s; horizontal as a fraction of move_speed when `rel`
        bool rel = false;
        bool landed = false;
        float previous_vy = 0.0f;
        float lock = 0.0f;
        bool sneak = false, sprint = false, hover = false, enemy = false, was_running = false;
        bool dead = false;
        const char* running = "";  // the clip still playing
        bool without_floats = false;
        // What plays (none: ""), with blend and speed, and the lock and running flag after.
        const char* clip = "";
        // Rows that leave these out still assert them: the lock must then be zero and the running
        // flag false after the step.
        float blend = 0.0f, speed = 0.0f, lock_after = 0.0f;
        bool running_after = false;
    } cases[] = {
        {.name = "hard landing", .landed = true, .previous_vy = -6.0f, .clip = "land", .blend = 0.045f, .speed = 1.78f, .lock_after = 0.2f},
        {.name = "soft landing", .landed = true, .previous_vy = -4.0f, .clip = "idle", .blend = 0.2f, .speed = 1.0f},
        {.name = "hard landing in an attack", .landed = true, .previous_vy = -6.0f, .lock = 0.3f, .lock_after = 0.3f},
        {.name = "locked", .velocity = {0, 0, 0.9f}, .rel = true, .lock = 0.5f, .lock_after = 0.5f},
        {.name = "dead", .landed = true, .previous_vy = -8.0f, .dead = true},
        {.name = "rising", .air = true, .velocity = {0, 2, 0}, .was_running = true, .clip = "jump_up", .blend = 0.11f, .speed = 1.08f},
        {.name = "hovering", .air = true, .velocity = {0, -0.5f, 0}, .hover = true, .clip = "float_air", .blend = 0.25f, .speed = 1.0f},
        {.name = "falling", .air = true, .velocity = {0, -3, 0}, .clip = "air_float", .blend = 0.18f, .speed = 0.55f},
        {.name = "falling without float clips", .air = true, .velocity = {0, -3, 0}, .hover = true, .without_floats = true, .clip = "jump_down", .blend = 0.11f, .speed = 1.18f},
        {.name = "running jump still on", .air = true, .velocity = {0, -3, 0}, .running = "running_jump"},
        {.name = "sneaking still", .sneak = true, .clip = "crouch_walk", .blend = 0.18f, .speed = 0.28f},
        {.name = "sneaking on", .velocity = {0, 0, 0.48f * 0.9f}, .rel = true, .sneak = true, .clip = "crouch_walk", .blend = 0.16f, .speed = 0.9f},
        {.name = "sprint starts", .velocity = {0, 0, 0.9f}, .rel = true, .sprint = true, .clip = "run_start", .blend = 0.045f, .speed = 1.34f, .lock_after = 0.12f, .running_after = true},
        {.name = "sprint goes on", .velocity = {0, 0, 0.9f}, .rel = true, .sprint = true, .was_running = true, .clip = "run", .blend = 0.11f, .speed = 0.92f, .running_after = true},
        {.name = "rival runs unsprinted", .velocity = {0, 0, 0.8f}, .rel = true, .enemy = true, .clip = "run_start", .blend = 0.045f, .speed = 1.34f, .lock_after = 0.12f, .running_after = true},
        {.name = "player jogs at that speed", .velocity = {0, 0, 0.8f}, .rel = true, .was_running = true, .clip = "run", .blend = 0.1f, .speed = 1.02f},
        {.name = "slow jog", .velocity = {0, 0, 0.5f}, .clip = "run", .blend = 0.1f, .speed = 0.76f},
        {.name = "idle", .velocity = {0.3f, 0, 0.2f}, .was_running = true, .clip = "idle", .blend = 0.2f, .speed = 1.0f},
    };
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->set_facing_yaw(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so taking out the float clips doesn't carry over to the rows
        // after it.
        std::set<std::string, std::less<>> clips = all;
        if (c.without_floats) {
            clips.erase("air_float");
            clips.erase("float_air");
        }
        RecordingClips* rec = give_clips(*f, clips);
        // Six metres up is far enough that the single step below can't reach the floor. That step
        // is needed because floor contact is worked out while stepping and not when the position
        // is set.
        f->set_global_position({0, c.air ? 6.0f : 0.0f, 0});
        f->velocity = glm::vec3(0.0f);
        step();  // the floor contact of this place
        ASSERT_EQ(f->is_on_floor(), !c.air);
        // The clip running before the step: started as any action starts it.
        f->animation().reset_clip();
        if (*c.running != '\0') f->animation()._play_animation(c.running, 0.0f, 1.0f, true);
        // Forgets the play that was only part of the setup, so whatever is recorded from here on
        // was chosen by the machine.
        rec->plays->clear();
        *rec->running = c.running;
        // These fields are written after step(), so that the step can't change them before the
        // machine reads them.
        f->animation().hold_lock(c.lock);
        f->animation().was_running = c.was_running;
        f->_previous_vertical_velocity = c.previous_vy;
        f->locomotion().sneaking = c.sneak;
        f->locomotion().sprinting = c.sprint;
        f->locomotion().is_hovering = c.hover;
        f->is_enemy = c.enemy;
        // Set on every row, so that the dead one doesn't leave the following rows dead as well.
        f->hp = c.dead ? 0.0f : f->max_hp;
        // Fractions are scaled by move_speed, so these rows stay valid when that speed is tuned.
        // The vertical part is taken unscaled from the row below, being in m/s either way.
        const glm::vec3 flat = c.rel ? c.velocity * f->move_speed : c.velocity;
        f->velocity = {flat.x, c.velocity.y, flat.z};  // facing +z: the fighter's frame is the world's
        f->animation()._update_animation_state(c.landed);
        if (*c.clip == '\0') {
            EXPECT_TRUE(rec->plays->empty()) << (rec->plays->empty() ? "" : rec->plays->front().name);
        } else {
            ASSERT_EQ(rec->plays->size(), 1u);
            EXPECT_EQ(rec->plays->front().name, c.clip);
            EXPECT_NEAR(rec->plays->front().blend, c.blend, 1e-5f);
            EXPECT_NEAR(rec->plays->front().speed, c.speed, 1e-4f);
            EXPECT_EQ(f->animation().current_anim(), c.clip);
        }
        // Checked for silent rows too: a row that plays nothing must also leave the lock as it was
        // and end with the expected running flag.
        EXPECT_NEAR(f->animation().anim_lock(), c.lock_after, 1e-6f);
        EXPECT_EQ(f->animation().was_running, c.running_after);
    }
    f->is_enemy = false;
    f->locomotion().sneaking = f->locomotion().sprinting = f->locomotion().is_hovering = false;
}

// The machine asks for a clip on every update, so an unforced request for the clip already playing
// must not restart it. A speed change of 0.01 is ignored and one of 0.05 starts the clip again at
// the new speed; the tolerance lies between the two.
TEST_F(FighterClipMachineTest, SameClipAtNearlyTheSameSpeedStartsNothingAndMissingClipsPlayNothing) {
    Fighter* f = fighter("Player", {0, 0, 0});
    RecordingClips* rec = give_clips(*f, {"run", "idle"});
    f->animation()._play_animation("run", 0.1f, 1.0f);
    f->animation()._play_animation("run", 0.1f, 1.01f);
    EXPECT_EQ(rec->plays->size(), 1u);
    f->animation()._play_animation("run", 0.1f, 1.05f);
    ASSERT_EQ(rec->plays->size(), 2u);
    EXPECT_FLOAT_EQ(rec->plays->back().speed, 1.05f);
    f->animation()._play_animation("run", 0.1f, 1.05f, true);
    EXPECT_EQ(rec->plays->size(), 3u) << "forced plays always start";
    *rec->speed_scale = 1.6f;  // the climbing code's factor
    // "dodge" isn't in this library. The lookup has to come before any state is changed: even a
    // forced play must leave the recorded plays, the current clip and the overall speed untouched.
    f->animation()._play_animation("dodge", 0.05f, 1.8f, true);
    EXPECT_EQ(rec->plays->size(), 3u);
    EXPECT_EQ(f->animation().current_anim(), "run") << "a clip the library lacks leaves the current one";
    EXPECT_FLOAT_EQ(*rec->speed_scale, 1.6f);
    f->animation()._play_animation("idle", 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(*rec->speed_scale, 1.0f) << "a new clip sets the overall speed back";

    // Without any clip output (the emergency body) nothing is recorded.
    Fighter* bare = fighter("Bare", {4, 0, 0});
    // Both calls below must get by without a player, the forced play as well as the landing, and
    // the current clip stays empty.
    EXPECT_FALSE(bare->animation().has_player());
    bare->animation()._play_animation("idle", 0.0f, 1.0f, true);
    bare->animation()._update_animation_state(true);
    EXPECT_EQ(bare->animation().current_anim(), "");
}

// An action's clip starts over even when it is the clip already playing at that speed: a second jump
// or dash straight after the first shows its take-off again, and so does an air shot after an air shot.
TEST_F(FighterClipMachineTest, ActionsPlayTheirClipsForced) {
    // The rows go through the real jump, dash and air shot and not through _play_animation, since
    // what matters is that these callers ask for a forced play.
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    RecordingClips* rec = give_clips(*f, {"idle", "jump_up", "dodge", "combo_1"});
    struct Case {
        const char* name;
        const char* clip;
        float speed;
        bool air;
        std::function<void()> act;
    };
    // The lambdas capture `f` by reference, which is fine while the table and the fighter pointer
    // live in the same function.
    const Case cases[] = {
        {"jump", "jump_up", 1.08f, false, [&] { f->locomotion().do_jump(); }},
        {"dash", "dodge", 1.82f, false, [&] { f->locomotion().do_dash(); }},
        {"air shot", "combo_1", 1.6f, true, [&] { f->finishers().do_air_shot(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->set_global_position({0, c.air ? 6.0f : 0.0f, 0});
        f->velocity = glm::vec3(0.0f);
        step();
        ASSERT_EQ(f->is_on_floor(), !c.air);
        f->ink = 0.0f;  // a plain jump
        // The cooldowns are cleared so that an action in an earlier row can't hold back the one
        // tried here.
        f->dash_cd = 0.0f;
        f->melee().set_attack_cd(0.0f);
        // Clip and speed must equal what the action itself asks for. If the speeds differed, an
        // unforced play would start as well and the test would pass without showing anything; a
        // changed action speed therefore has to be changed in the table too.
        f->animation()._play_animation(c.clip, 0.0f, c.speed, true);  // the clip already playing
        rec->plays->clear();
        c.act();
        ASSERT_EQ(rec->plays->size(), 1u) << "the clip already playing starts over";
        EXPECT_EQ(rec->plays->front().name, c.clip);
    }
}

// Sprinting: "run_start" once, then "run", and not again while the run goes on.
TEST_F(FighterClipMachineTest, RunStartPlaysOncePerRun) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    RecordingClips* rec = give_clips(*f, {"idle", "run", "run_start"});
    // Runs the machine once at a fraction of move_speed without stepping the world, so no time
    // passes and locks don't run out by themselves.
    auto machine = [&](float fraction, bool sprint) {
        f->locomotion().sprinting = sprint;
        f->velocity = {0, 0, fraction * f->move_speed};
        f->animation()._update_animation_state(false);
    };
    machine(0.9f, true);
    EXPECT_EQ(rec->plays->back().name, "run_start");
    // "run_start" takes a short lock, and a locked machine chooses nothing. As no time passes
    // here, the lock has to be let go by hand before "run" can follow.
    f->animation().release_lock();
    machine(0.9f, true);
    machine(0.95f, true);
    machine(1.0f, true);
    // Counts the lead-ins and not all plays, because the changing speed may rightly start "run"
    // again at another rate.
    int starts = 0;
    for (const auto& p : *rec->plays) starts += p.name == "run_start" ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(rec->plays->back().name, "run");
    // Standing still clears the running flag, and that alone makes the next sprint count as a new
    // run.
    machine(0.0f, false);  // idle clears the run
    machine(0.9f, true);
    EXPECT_EQ(rec->plays->back().name, "run_start");
    // A full heal (a respawn, a round reset) ends the run: the next one starts with its lead-in again.
    f->animation().release_lock();
    // Puts the fighter back in the middle of a run, with the flag set and "run" playing, so that
    // the heal has something to end.
    machine(0.95f, true);
    ASSERT_EQ(rec->plays->back().name, "run");
    // The speed never drops between the two calls, so idle can't have cleared the flag; a second
    // "run_start" can only come from the heal.
    f->damage().heal_full();
    machine(0.9f, true);
    EXPECT_EQ(rec->plays->back().name, "run_start") << "the heal ended the run";
    f->locomotion().sprinting = false;
}

}  // namespace
