// Clips and the clip player: sampling at and between keys in each interpolation, loop wrapping and
// key transitions, deep copies and rewrites, libraries, and the player's playing rules driven frame
// by frame on a one-bone rig.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/anim_test_rig.h"

using namespace platform;
using anim_test::make_clip;
using anim_test::near3;
using anim_test::same_turn;

namespace {

constexpr float DEG = 3.14159265f / 180.0f;

Track vector_track(Interpolation mode, std::initializer_list<std::pair<double, glm::vec3>> keys) {
    Track t(TrackType::Position, "Skeleton:Bone");
    t.interpolation = mode;
    for (const auto& [time, v] : keys) t.insert_key(time, v);
    return t;
}

TEST(ClipTrackTest, SamplesAtAndBetweenKeys) {
    // Keys: (0 s, origin), (1 s, x = 2), (3 s, x = 2 and y = 4).
    const auto keys = {std::pair{0.0, glm::vec3(0, 0, 0)}, std::pair{1.0, glm::vec3(2, 0, 0)},
                       std::pair{3.0, glm::vec3(2, 4, 0)}};
    struct Case {
        const char* name;
        Interpolation mode;
        double time;
        glm::vec3 want;
    };
    const Case cases[] = {
        {"linear at the first key", Interpolation::Linear, 0.0, {0, 0, 0}},
        {"linear half way to the second", Interpolation::Linear, 0.5, {1, 0, 0}},
        {"linear at the second key", Interpolation::Linear, 1.0, {2, 0, 0}},
        {"linear half way through a 2 s gap", Interpolation::Linear, 2.0, {2, 2, 0}},
        {"linear at the last key", Interpolation::Linear, 3.0, {2, 4, 0}},
        {"before the first key holds it", Interpolation::Linear, -1.0, {0, 0, 0}},
        {"after the last key holds it", Interpolation::Linear, 4.0, {2, 4, 0}},
        {"nearest just before a key keeps the one before", Interpolation::Nearest, 0.99, {0, 0, 0}},
        {"nearest at a key takes it", Interpolation::Nearest, 1.0, {2, 0, 0}},
        {"nearest between keys holds the earlier", Interpolation::Nearest, 2.5, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t = vector_track(c.mode, keys);
        EXPECT_TRUE(near3(t.sample_vector(c.time), c.want));
    }
}

TEST(ClipTrackTest, CubicRunsThroughTheNeighbours) {
    // On evenly spaced keys along a line the Catmull-Rom curve is the line itself...
    Track line = vector_track(Interpolation::Cubic, {{0.0, {0, 0, 0}}, {1.0, {1, 0, 0}}, {2.0, {2, 0, 0}}, {3.0, {3, 0, 0}}});
    EXPECT_TRUE(near3(line.sample_vector(1.5), {1.5f, 0, 0}));
    // ...and in the first segment, whose missing neighbour repeats the first key, it starts slowly:
    // 0.5 x (p2 t + (4 p2 - p3) t^2 + (p3 - 3 p2) t^3) with p2 = 1, p3 = 2, t = 0.5 gives 0.4375.
    EXPECT_NEAR(line.sample_vector(0.5).x, 0.4375f, 1e-5f);
    // A bump: the curve overshoots the middle keys' straight line toward the peak.
    Track bump = vector_track(Interpolation::Cubic, {{0.0, {0, 0, 0}}, {1.0, {0, 1, 0}}, {2.0, {0, 1, 0}}, {3.0, {0, 0, 0}}});
    EXPECT_GT(bump.sample_vector(1.5).y, 1.0f);
}

TEST(ClipTrackTest, RotationsTurnSphericallyAndTheShortWay) {
    Track t(TrackType::Rotation, "Skeleton:Bone");
    t.insert_key(0.0, glm::quat(1, 0, 0, 0));
    t.insert_key(1.0, glm::angleAxis(90.0f * DEG, glm::vec3(0, 1, 0)));
    EXPECT_TRUE(same_turn(t.sample_rotation(0.5), glm::angleAxis(45.0f * DEG, glm::vec3(0, 1, 0))));
    EXPECT_TRUE(near3(t.sample_rotation(0.5) * glm::vec3(1, 0, 0), {std::cos(45 * DEG), 0, -std::sin(45 * DEG)}));
    // The same end written as -q still turns 45 degrees half way, not the long way round.
    Track flipped(TrackType::Rotation, "Skeleton:Bone");
    flipped.insert_key(0.0, glm::quat(1, 0, 0, 0));
    flipped.insert_key(1.0, -glm::angleAxis(90.0f * DEG, glm::vec3(0, 1, 0)));
    EXPECT_TRUE(same_turn(flipped.sample_rotation(0.5), glm::angleAxis(45.0f * DEG, glm::vec3(0, 1, 0))));
    flipped.interpolation = Interpolation::Cubic;
    EXPECT_TRUE(same_turn(flipped.sample_rotation(0.5), glm::angleAxis(45.0f * DEG, glm::vec3(0, 1, 0)), 1e-3f));
}

// The spherical mix of a rotation track's two keys around `time`, found by walking the keys: what a
// sample must give however the track was built or edited.
glm::quat plain_spherical_sample(const Track& t, double time, double length, bool wrap) {
    const int n = t.key_count();
    int from = -1;
    for (int k = 0; k < n; ++k)
        if (t.key(k).time <= time) from = k;
    int to = from + 1;
    double span = 0.0, into = 0.0;
    if (from < 0 || to == n) {
        from = n - 1;
        to = 0;
        span = t.key(0).time + length - t.key(n - 1).time;
        into = time >= t.key(n - 1).time ? time - t.key(n - 1).time : time + length - t.key(n - 1).time;
    } else {
        span = t.key(to).time - t.key(from).time;
        into = time - t.key(from).time;
    }
    EXPECT_TRUE(wrap || (to != 0 && from >= 0)) << "the reference only looks inside the keys or round a loop";
    if (t.key(from).value == t.key(to).value) return t.key(from).rotation();  // a pause holds the key
    const float f = static_cast<float>(into / span);
    return glm::normalize(glm::slerp(t.key(from).rotation(), t.key(to).rotation(), f));
}

TEST(ClipTrackTest, RotationsSampleAsTheSphericalMixAfterEveryEdit) {
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    const glm::quat quarter = glm::angleAxis(90.0f * DEG, up);
    const glm::quat tilt = glm::angleAxis(50.0f * DEG, glm::normalize(glm::vec3(1, 1, 0)));
    // A turn so small that the mix between it and no turn is a straight one.
    const glm::quat hair = glm::normalize(glm::quat(1.0f, 1e-4f, 0.0f, 0.0f));
    struct Case {
        const char* name;
        std::function<void(Track&)> edit;  // applied to a track keyed at 0 s (none), 1 s (quarter), 2 s (tilt)
        double length;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"as built", [](Track&) {}, 3.0, {0.25, 0.5, 1.5, 1.99}},
        {"a key added between two", [&](Track& t) { t.insert_key(0.5, glm::angleAxis(-40.0f * DEG, side)); }, 3.0, {0.1, 0.4, 0.6, 0.9}},
        {"a key added before the first", [&](Track& t) { t.insert_key(-1.0, tilt); }, 3.0, {-0.5, 0.5}},
        {"a key added after the last", [&](Track& t) { t.insert_key(2.5, -quarter); }, 3.0, {2.2, 2.4}},
        {"a key replaced at its time", [&](Track& t) { t.insert_key(1.0, tilt); }, 3.0, {0.5, 1.5}},
        {"a key's value rewritten", [&](Track& t) { t.set_key_value(1, glm::angleAxis(170.0f * DEG, side)); }, 3.0, {0.5, 1.5}},
        {"the middle key removed", [](Track& t) { t.remove_key(1); }, 3.0, {0.5, 1.5}},
        {"the first key removed", [](Track& t) { t.remove_key(0); }, 3.0, {1.5}},
        {"the next key on the far side", [&](Track& t) { t.set_key_value(2, -tilt); }, 3.0, {1.25, 1.75}},
        {"two keys a hair apart", [&](Track& t) { t.set_key_value(1, hair); t.set_key_value(0, glm::quat(1, 0, 0, 0)); }, 3.0, {0.3, 0.7}},
        {"keys emptied and keyed again",
         [&](Track& t) {
             t.clear_keys();
             t.insert_key(0.0, tilt);
             t.insert_key(1.0, -quarter);
         },
         2.0, {0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t(TrackType::Rotation, "Skeleton:Bone");
        t.insert_key(0.0, glm::quat(1, 0, 0, 0));
        t.insert_key(1.0, quarter);
        t.insert_key(2.0, tilt);
        t.sample(0.5, c.length, true);  // sampled before the edit
        c.edit(t);
        for (double time : c.times) {
            SCOPED_TRACE(time);
            EXPECT_TRUE(same_turn(t.sample_rotation(time, c.length, false), plain_spherical_sample(t, time, c.length, false), 1e-6f));
        }
    }
}

TEST(ClipTrackTest, ALoopTurnsFromItsLastKeyToItsFirst) {
    const glm::vec3 up(0, 1, 0);
    Track t(TrackType::Rotation, "Skeleton:Bone");
    t.insert_key(0.0, glm::quat(1, 0, 0, 0));
    t.insert_key(1.0, glm::angleAxis(90.0f * DEG, up));
    // Over the last 1 s of a 2 s loop the bone turns from 90 degrees back to none: 45 half way, and
    // the first key is reached from the last the short way even when written on the far side.
    EXPECT_TRUE(same_turn(t.sample_rotation(1.5, 2.0, true), glm::angleAxis(45.0f * DEG, up)));
    EXPECT_TRUE(same_turn(t.sample_rotation(1.5, 2.0, true), plain_spherical_sample(t, 1.5, 2.0, true), 1e-6f));
    t.set_key_value(0, glm::quat(-1, 0, 0, 0));
    EXPECT_TRUE(same_turn(t.sample_rotation(1.5, 2.0, true), glm::angleAxis(45.0f * DEG, up)));
    EXPECT_TRUE(same_turn(t.sample_rotation(1.75, 2.0, true), plain_spherical_sample(t, 1.75, 2.0, true), 1e-6f));
    // A key added at the end changes the way round.
    t.insert_key(1.5, glm::angleAxis(-60.0f * DEG, up));
    EXPECT_TRUE(same_turn(t.sample_rotation(1.75, 2.0, true), glm::angleAxis(-30.0f * DEG, up)));
    EXPECT_TRUE(same_turn(t.sample_rotation(1.75, 2.0, true), plain_spherical_sample(t, 1.75, 2.0, true), 1e-6f));
    // A copy turns as the original does.
    const Track copy = t;
    EXPECT_EQ(copy.sample(1.75, 2.0, true), t.sample(1.75, 2.0, true));
}

TEST(ClipTrackTest, LoopsWrapAndTransitionsEase) {
    // A 2 s loop keyed at 0 s (x 0) and 1 s (x 10): after the last key it heads back to the first.
    Track t = vector_track(Interpolation::Linear, {{0.0, {0, 0, 0}}, {1.0, {10, 0, 0}}});
    EXPECT_NEAR(t.sample_vector(1.5, 2.0, true).x, 5.0f, 1e-4f);
    EXPECT_NEAR(t.sample_vector(1.5, 2.0, false).x, 10.0f, 1e-4f);  // once: holds the last key
    // A transition of 2 eases in: half way through, t^2 = 0.25 of the way.
    t.set_key_transition(0, 2.0f);
    EXPECT_NEAR(t.sample_vector(0.5).x, 2.5f, 1e-4f);
    t.set_key_transition(0, 0.5f);  // eases out: 1 - (1 - t)^2 = 0.75
    EXPECT_NEAR(t.sample_vector(0.5).x, 7.5f, 1e-4f);
}

TEST(ClipTrackTest, ARememberedKeyNeverChangesTheValue) {
    Track t = vector_track(Interpolation::Linear, {{0.0, {0, 0, 0}}, {0.25, {1, 0, 0}}, {0.5, {1, 3, 0}}, {1.0, {0, 0, 2}}});
    int cursor = 0;
    // Forward a little, forward past several keys, back, past the end, before the start, wrapping.
    for (double time : {0.1, 0.2, 0.3, 0.9, 0.05, 1.5, -0.5, 0.6, 0.6, 0.2}) {
        SCOPED_TRACE(time);
        EXPECT_TRUE(near3(glm::vec3(t.sample(time, 1.2, true, &cursor)), glm::vec3(t.sample(time, 1.2, true)), 1e-6f));
    }
    cursor = 99;  // a stale cursor from a longer track
    EXPECT_TRUE(near3(glm::vec3(t.sample(0.75, 1.0, false, &cursor)), {0.5f, 1.5f, 1.0f}));
}

TEST(ClipTrackTest, KeysStaySortedAndPathsSplitAtTheFirstColon) {
    Track t(TrackType::Position, "Body/Armature:mixamorig:Hips");
    EXPECT_EQ(t.node_path(), "Body/Armature");
    EXPECT_EQ(t.bone_name(), "mixamorig:Hips");
    EXPECT_EQ(Track(TrackType::Position, "Prop").bone_name(), "");
    t.insert_key(1.0, glm::vec3(1, 0, 0));
    t.insert_key(0.0, glm::vec3(0, 0, 0));
    EXPECT_EQ(t.insert_key(0.5, glm::vec3(5, 0, 0)), 1);
    EXPECT_EQ(t.insert_key(0.5, glm::vec3(6, 0, 0)), 1);  // same time: replaced
    ASSERT_EQ(t.key_count(), 3);
    EXPECT_EQ(t.key(0).time, 0.0);
    EXPECT_EQ(t.key(1).vector().x, 6.0f);
    EXPECT_EQ(t.key(2).time, 1.0);
}

TEST(ClipTest, DeepCopiesAndRewritesLeaveTheOriginal) {
    ClipPtr original = make_clip("walk", 1.0, LoopMode::Linear);
    Track& t = original->track(original->add_track(TrackType::Position, "Skeleton:Hips"));
    t.insert_key(0.0, glm::vec3(0, 1, 0));
    ClipPtr copy = original->duplicate();
    copy->track(0).path = "Body/Skeleton:mixamorig:Hips";
    copy->track(0).set_key_value(0, glm::vec3(5, 1, 5));
    copy->add_track(TrackType::Rotation, "Skeleton:Spine");
    copy->loop_mode = LoopMode::PingPong;
    EXPECT_EQ(original->track(0).path, "Skeleton:Hips");
    EXPECT_TRUE(near3(original->track(0).key(0).vector(), {0, 1, 0}));
    EXPECT_EQ(original->track_count(), 1);
    EXPECT_EQ(original->loop_mode, LoopMode::Linear);
    EXPECT_EQ(copy->find_track("Skeleton:Spine", TrackType::Rotation), 1);
    EXPECT_EQ(copy->find_track("Skeleton:Spine", TrackType::Position), -1);
    copy->remove_track(0);
    EXPECT_EQ(copy->track(0).path, "Skeleton:Spine");
}

TEST(ClipTest, LibrariesKeepOrderAndReplaceByName) {
    ClipLibrary lib;
    lib.add_clip("idle", make_clip("idle", 1, LoopMode::Linear));
    lib.add_clip("run", make_clip("run", 1, LoopMode::Linear));
    ClipPtr second_idle = make_clip("idle2", 2, LoopMode::None);
    lib.add_clip("idle", second_idle);
    ASSERT_EQ(lib.size(), 2u);
    EXPECT_EQ(lib.clips()[0].first, "idle");
    EXPECT_EQ(lib.get_clip("idle"), second_idle);
    EXPECT_FALSE(lib.has_clip("jump"));
    auto copy = lib.duplicate();
    EXPECT_NE(copy->get_clip("idle"), second_idle);  // deep: its own clips
    EXPECT_EQ(copy->get_clip("idle")->length, 2.0);
    EXPECT_TRUE(lib.remove_clip("run"));
    EXPECT_FALSE(lib.remove_clip("run"));

    ClipPlayer player;
    player.add_library("", std::make_shared<ClipLibrary>(lib));
    player.add_library("extra", copy);
    EXPECT_TRUE(player.has_clip("idle"));
    EXPECT_TRUE(player.has_clip("extra/run"));
    EXPECT_FALSE(player.has_clip("run"));
    lib.add_clip("walk/slow", make_clip("walk/slow", 1, LoopMode::Linear));  // a slash in a clip's own name
    player.add_library("", std::make_shared<ClipLibrary>(lib));
    EXPECT_TRUE(player.has_clip("walk/slow"));
    EXPECT_EQ(player.clip_names(), (std::vector<std::string>{"idle", "walk/slow", "extra/idle", "extra/run"}));
}

// ---------------------------------------------------------------- the player

// One bone "Bone" (and "Other") driven by these clips:
//   "a":     loops over 1 s, x from 0 to 10;       "b": loops, holds (0, 5, 0);
//   "once":  plays once over 1 s, z from 0 to 10;  "pp": ping-pong over 1 s, x from 0 to 10;
//   "empty": an empty position track on "Bone" and "Other" keyed at (7, 7, 7).
struct PlayerRig : anim_test::Rig {
    PlayerRig() {
        skeleton->add_bone("Bone", -1, Transform3D());
        skeleton->add_bone("Other", -1, Transform3D());
        auto line = [](const char* name, LoopMode loop, glm::vec3 from, glm::vec3 to) {
            ClipPtr c = make_clip(name, 1.0, loop);
            Track& t = c->track(c->add_track(TrackType::Position, "Skeleton:Bone"));
            t.insert_key(0.0, from);
            t.insert_key(1.0, to);
            return c;
        };
        library->add_clip("a", line("a", LoopMode::Linear, {0, 0, 0}, {10, 0, 0}));
        library->add_clip("b", line("b", LoopMode::Linear, {0, 5, 0}, {0, 5, 0}));
        library->add_clip("once", line("once", LoopMode::None, {0, 0, 0}, {0, 0, 10}));
        library->add_clip("pp", line("pp", LoopMode::PingPong, {0, 0, 0}, {10, 0, 0}));
        ClipPtr empty = make_clip("empty", 1.0, LoopMode::Linear);
        empty->add_track(TrackType::Position, "Skeleton:Bone");
        empty->track(empty->add_track(TrackType::Position, "Skeleton:Other")).insert_key(0.0, glm::vec3(7, 7, 7));
        library->add_clip("empty", empty);
    }
};

TEST(ClipPlayerTest, PlayingRules) {
    struct Step {
        enum Op { Play, Advance, Pose, SetPose, Scale } op;
        const char* clip = "";
        double blend = 0.0;
        float speed = 1.0f;
        double dt = 0.0;
        glm::vec3 want{0.0f};
        bool playing = true;
        double position = -1.0;  // checked when >= 0
        int fading = -1;         // checked when >= 0
    };
    auto play = [](const char* clip, double blend = 0.0, float speed = 1.0f) {
        Step s{Step::Play};
        s.clip = clip;
        s.blend = blend;
        s.speed = speed;
        return s;
    };
    auto advance = [](double dt) {
        Step s{Step::Advance};
        s.dt = dt;
        return s;
    };
    auto pose = [](glm::vec3 want, bool playing = true, double position = -1.0, int fading = -1) {
        Step s{Step::Pose};
        s.want = want;
        s.playing = playing;
        s.position = position;
        s.fading = fading;
        return s;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    Step set_pose{Step::SetPose};
    set_pose.want = {1, 2, 3};
    Step double_speed{Step::Scale};
    double_speed.speed = 2.0f;
    const std::vector<Case> cases = {
        {"a cross-fade mixes by the time it has run",
         // "a" at 0.4 s gives x 4, "b" gives y 5; half way through a 0.4 s fade each counts half.
         {play("a"), advance(0.2), pose({2, 0, 0}), play("b", 0.4), advance(0.2), pose({2, 2.5f, 0}, true, 0.2, 1),
          advance(0.1), pose({2.5f * 0.5f, 3.75f, 0}, true, 0.3, 1), advance(0.1), pose({0, 5, 0}, true, 0.4, 0)}},
        {"a looping clip played backwards wraps from its start to its end",
         {play("a", 0.0, -1.0f), advance(0.25), pose({7.5f, 0, 0}, true, 0.75)}},
        {"the same clip asked again keeps its place and takes the new speed",
         {play("a"), advance(0.3), play("a", 0.2, 2.0f), pose({3, 0, 0}, true, 0.3, 0), advance(0.1),
          pose({5, 0, 0}, true, 0.5)}},
        {"a one-shot stops at its end, keeps its last pose and is no longer playing",
         {play("once"), advance(0.6), pose({0, 0, 6}, true), advance(0.6), pose({0, 0, 10}, false, 1.0),
          advance(0.5), pose({0, 0, 10}, false, 1.0)}},
        {"an ended one-shot asked again starts over",
         {play("once"), advance(1.5), pose({0, 0, 10}, false), play("once"), pose({0, 0, 10}, true, 0.0), advance(0.2),
          pose({0, 0, 2}, true, 0.2)}},
        {"a one-shot played backwards runs from its end",
         {play("once", 0.0, -1.0f), advance(0.25), pose({0, 0, 7.5f}, true, 0.75), advance(1.0), pose({0, 0, 0}, false, 0.0)}},
        {"ping-pong turns round at the end", {play("pp"), advance(0.5), advance(0.75), pose({7.5f, 0, 0}, true, 0.75)}},
        {"the overall speed factor scales every clip", {double_speed, play("a"), advance(0.1), pose({2, 0, 0}, true, 0.2)}},
        {"an empty track never resets its bone", {set_pose, play("empty"), advance(0.1), pose({1, 2, 3}, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        const int bone = rig.skeleton->find_bone("Bone");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = c.steps[i];
            switch (s.op) {
                case Step::Play: EXPECT_TRUE(rig.player->play(s.clip, s.blend, s.speed)); break;
                case Step::Advance: rig.step(s.dt); break;
                case Step::SetPose: rig.skeleton->set_bone_pose_position(bone, s.want); break;
                case Step::Scale: rig.player->speed_scale = s.speed; break;
                case Step::Pose:
                    EXPECT_TRUE(near3(rig.skeleton->bone_pose_position(bone), s.want));
                    EXPECT_EQ(rig.player->is_playing(), s.playing);
                    if (s.position >= 0.0) {
                        EXPECT_NEAR(rig.player->current_position(), s.position, 1e-6);
                    }
                    if (s.fading >= 0) {
                        EXPECT_EQ(rig.player->fading_count(), s.fading);
                    }
                    break;
            }
        }
    }
}

TEST(ClipPlayerTest, SeekingJumpsWithinTheClip) {
    PlayerRig rig;
    rig.player->play("a");
    rig.player->seek(0.75, true);  // applied at once
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {7.5f, 0, 0}));
    rig.player->seek(2.25);  // a loop wraps the time
    EXPECT_NEAR(rig.player->current_position(), 0.25, 1e-9);
    rig.step(0.25);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {5, 0, 0}));
    rig.player->play("once");
    rig.player->seek(5.0, true);  // a one-shot stops at its end
    EXPECT_NEAR(rig.player->current_position(), 1.0, 1e-9);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {0, 0, 10}));
}

TEST(ClipPlayerTest, EmptyTrackClipStillMovesItsOtherBones) {
    PlayerRig rig;
    rig.player->play("empty");
    rig.step(0.1);
    EXPECT_TRUE(near3(rig.bone_position("Other"), {7, 7, 7}));
}

TEST(ClipPlayerTest, UnknownClipsAndTargetsChangeNothing) {
    PlayerRig rig;
    EXPECT_FALSE(rig.player->play("missing"));
    EXPECT_FALSE(rig.player->is_playing());
    EXPECT_EQ(rig.player->current_clip_name(), "");
    // Tracks on a bone or node that does not exist are left out; the rest plays.
    ClipPtr c = make_clip("stray", 1.0, LoopMode::Linear);
    c->track(c->add_track(TrackType::Position, "Skeleton:NoSuchBone")).insert_key(0.0, glm::vec3(1, 1, 1));
    c->track(c->add_track(TrackType::Position, "Nowhere:Bone")).insert_key(0.0, glm::vec3(2, 2, 2));
    c->track(c->add_track(TrackType::Position, "Skeleton:Bone")).insert_key(0.0, glm::vec3(3, 3, 3));
    rig.library->add_clip("stray", c);
    EXPECT_TRUE(rig.player->play("stray"));
    rig.step(0.1);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {3, 3, 3}));
    EXPECT_TRUE(near3(rig.bone_position("Other"), {0, 0, 0}));
}

// Each track finds its own target whatever the tracks around it name: runs on one skeleton in and
// out of the bones' order, names that share a beginning, bone names with colons, a node track on the
// skeleton itself and a second skeleton in between.
TEST(ClipPlayerTest, TracksFindTheirTargetsInAnyOrder) {
    PlayerRig rig;
    rig.skeleton->add_bone("mixamorig:Hand", 0, Transform3D());
    rig.skeleton->add_bone("Bone2", 0, Transform3D());
    auto* second = rig.root->make_child<Skeleton3D>("Skeleton2");
    second->add_bone("Other", -1, Transform3D());
    second->add_bone("Bone", -1, Transform3D());
    ClipPtr c = make_clip("mixed", 1.0, LoopMode::Linear);
    const struct {
        const char* path;
        glm::vec3 value;
    } tracks[] = {
        {"Skeleton:Other", {1, 0, 0}},  {"Skeleton:Bone", {2, 0, 0}},         {"Skeleton:Bone2", {3, 0, 0}},
        {"Skeleton2:Bone", {4, 0, 0}},  {"Skeleton:mixamorig:Hand", {5, 0, 0}}, {"Skeleton2:Other", {6, 0, 0}},
        {"Skeleton:Bon", {7, 7, 7}},    {"Skeleton", {0, 8, 0}},              {"Skeleton2:Nothing", {9, 9, 9}},
    };
    for (const auto& t : tracks) c->track(c->add_track(TrackType::Position, t.path)).insert_key(0.0, t.value);
    rig.library->add_clip("mixed", c);
    ASSERT_TRUE(rig.player->play("mixed"));
    rig.step(0.1);
    EXPECT_TRUE(near3(rig.bone_position("Other"), {1, 0, 0}));
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {2, 0, 0}));
    EXPECT_TRUE(near3(rig.bone_position("Bone2"), {3, 0, 0}));
    EXPECT_TRUE(near3(rig.bone_position("mixamorig:Hand"), {5, 0, 0}));
    EXPECT_TRUE(near3(second->bone_pose_position(second->find_bone("Bone")), {4, 0, 0}));
    EXPECT_TRUE(near3(second->bone_pose_position(second->find_bone("Other")), {6, 0, 0}));
    EXPECT_TRUE(near3(rig.skeleton->position(), {0, 8, 0}));
    // A lookup given a wrong or stray hint still finds the bone by its name.
    for (int hint : {-5, 0, 1, 3, 99}) EXPECT_EQ(rig.skeleton->find_bone("Bone2", hint), 3) << hint;
    EXPECT_EQ(rig.skeleton->find_bone("Bon", 0), -1);
}

TEST(ClipPlayerTest, NodeTracksMoveNodesAndFinishedIsEmittedOnce) {
    PlayerRig rig;
    auto* prop = rig.root->make_child<Node3D>("Prop");
    ClipPtr c = make_clip("prop", 0.5, LoopMode::None);
    Track& t = c->track(c->add_track(TrackType::Position, "Prop"));
    t.insert_key(0.0, glm::vec3(0, 0, 0));
    t.insert_key(0.5, glm::vec3(0, 2, 0));
    Track& r = c->track(c->add_track(TrackType::Rotation, "Prop"));
    r.insert_key(0.0, glm::angleAxis(90.0f * DEG, glm::vec3(0, 1, 0)));
    rig.library->add_clip("prop", c);
    std::vector<std::string> finished;
    rig.player->clip_finished.connect([&](const std::string& name) { finished.push_back(name); });
    rig.player->play("prop");
    rig.step(0.25);
    EXPECT_TRUE(near3(prop->position(), {0, 1, 0}));
    EXPECT_TRUE(near3(prop->transform().xform_dir({1, 0, 0}), {0, 0, -1}));
    rig.step(0.5);
    rig.step(0.5);
    EXPECT_TRUE(near3(prop->position(), {0, 2, 0}));
    EXPECT_EQ(finished, std::vector<std::string>{"prop"});
}

TEST(ClipPlayerTest, FadesOfFadesKeepTheirShare) {
    PlayerRig rig;
    rig.player->play("a");
    rig.step(0.1);  // x 1
    rig.player->play("b", 0.2);
    rig.step(0.1);  // a (x 2) at 0.5, b (y 5) at 0.5
    rig.player->play("once", 0.2);
    // "b" fades from 0.5 and "a" from what it had left (0.5); "once" comes in.
    EXPECT_EQ(rig.player->fading_count(), 2);
    rig.step(0.1);  // weights: once 0.5 (z 1), b 0.5 x 0.5 (y 5), a 0.5 x 0.5 (x 3)
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {3 * 0.25f, 5 * 0.25f, 1 * 0.5f}, 1e-3f));
    rig.step(0.1);
    EXPECT_EQ(rig.player->fading_count(), 0);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), {0, 0, 2}));
}

TEST(ClipPlayerTest, PausedTreesHoldThePose) {
    PlayerRig rig;
    rig.player->play("a");
    rig.tree.advance_frame(0.1);
    const glm::vec3 before = rig.bone_position("Bone");
    EXPECT_NEAR(before.x, 1.0f, 1e-4f);
    rig.tree.set_paused(true);
    rig.tree.advance_frame(0.1);
    EXPECT_TRUE(near3(rig.bone_position("Bone"), before));
    rig.tree.set_paused(false);
    rig.tree.advance_frame(0.1);
    EXPECT_NEAR(rig.bone_position("Bone").x, 2.0f, 1e-4f);
}

}  // namespace

// With no pose wanted (nothing is drawn) the clips keep their time, end when they would and say
// so, but the bones stay as they were; wanted again, the pose is the clip's at once, even for a
// clip already at rest.
TEST(ClipPlayerTest, WithoutPosesClipsKeepTimeAndEndsButLeaveTheBones) {
    struct Case {
        const char* name;
        const char* clip;
        double run;               // s played with no pose wanted
        double position;          // where the clip then is
        bool playing;
        int finished;             // clip_finished emitted so often
        glm::vec3 pose_when_back;  // the bone one frame of 0.1 s after poses are wanted again
    };
    const Case cases[] = {
        {"a loop runs on", "a", 0.3, 0.3, true, 0, {4, 0, 0}},
        {"a clip played once ends", "once", 1.2, 1.0, false, 1, {0, 0, 10}},
        {"a ping-pong turns round", "pp", 1.25, 0.75, true, 0, {6.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        const int bone = rig.skeleton->find_bone("Bone");
        rig.skeleton->set_bone_pose_position(bone, {1, 2, 3});
        int finished = 0;
        rig.player->clip_finished.connect(rig.root, [&finished](const std::string&) { ++finished; });
        rig.world().set_poses_wanted(false);
        ASSERT_TRUE(rig.player->play(c.clip));
        for (int i = 0; i < static_cast<int>(std::lround(c.run / 0.05)); ++i) rig.step(0.05);
        EXPECT_NEAR(rig.player->current_position(), c.position, 1e-6);
        EXPECT_EQ(rig.player->is_playing(), c.playing);
        EXPECT_EQ(finished, c.finished);
        EXPECT_TRUE(near3(rig.skeleton->bone_pose_position(bone), {1, 2, 3}));
        rig.world().set_poses_wanted(true);
        rig.step(0.1);
        EXPECT_TRUE(near3(rig.skeleton->bone_pose_position(bone), c.pose_when_back, 1e-3f));
    }
}
