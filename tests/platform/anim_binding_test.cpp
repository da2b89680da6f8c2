// What a clip player keeps between plays of a clip (the bone or node each track moves) and what makes
// it look again: the clip edited, a bone added, the root changed, a node renamed, moved or replaced.
// And tracks that hold one value: they sample to it exactly, until a key changes that.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/anim_test_rig.h"
#include "platform/render_alloc_count.h"

using namespace platform;
using anim_test::make_clip;
using anim_test::near3;

namespace {

// A skeleton with "Bone" and "Other"; "x" moves Skeleton:Bone to (1, 0, 0), "y" moves it to (0, 2, 0).
struct BindRig : anim_test::Rig {
    BindRig() {
        skeleton->add_bone("Bone", -1, Transform3D());
        skeleton->add_bone("Other", -1, Transform3D());
        library->add_clip("x", held("Skeleton:Bone", {1, 0, 0}));
        library->add_clip("y", held("Skeleton:Bone", {0, 2, 0}));
    }
    static ClipPtr held(const std::string& path, glm::vec3 v) {
        ClipPtr c = make_clip(path, 1.0, LoopMode::Linear);
        c->track(c->add_track(TrackType::Position, path)).insert_key(0.0, v);
        return c;
    }
    // Plays "y" and then `name` again (so `name` is bound a second time), one frame each.
    void replay(const std::string& name) {
        ASSERT_TRUE(player->play("y"));
        step(0.1);
        ASSERT_TRUE(player->play(name));
        step(0.1);
    }
    static glm::vec3 position(Skeleton3D* s, const std::string& bone) {
        return s->bone_pose_position(s->find_bone(bone));
    }
};

TEST(ClipBindingTest, APlayedClipFindsWhatChangedSinceItsLastPlay) {
    struct Case {
        const char* name;
        // Changes the rig after "x" was played once; returns the skeleton and bone that "x" must move now.
        std::function<std::pair<Skeleton3D*, std::string>(BindRig&)> change;
    };
    const Case cases[] = {
        {"a track's path rewritten",
         [](BindRig& r) {
             r.library->get_clip("x")->track(0).path = "Skeleton:Other";
             return std::pair{r.skeleton, std::string("Other")};
         }},
        {"a track added",
         [](BindRig& r) {
             ClipPtr c = r.library->get_clip("x");
             c->track(c->add_track(TrackType::Position, "Skeleton:Other")).insert_key(0.0, glm::vec3(1, 0, 0));
             return std::pair{r.skeleton, std::string("Other")};
         }},
        {"a track removed, another now first",
         [](BindRig& r) {
             ClipPtr c = r.library->get_clip("x");
             c->track(c->add_track(TrackType::Position, "Skeleton:Other")).insert_key(0.0, glm::vec3(1, 0, 0));
             r.replay("x");
             c->remove_track(0);
             r.skeleton->set_bone_pose_position(r.skeleton->find_bone("Other"), glm::vec3(0));
             return std::pair{r.skeleton, std::string("Other")};
         }},
        {"the root changed to a node with its own skeleton",
         [](BindRig& r) {
             auto* other_root = r.root->make_child<Node3D>("Elsewhere");
             auto* s = other_root->make_child<Skeleton3D>("Skeleton");
             s->add_bone("Bone", -1, Transform3D());
             r.player->root_node = Ref<Node>(other_root);
             return std::pair{s, std::string("Bone")};
         }},
        {"the skeleton renamed and another given its name",
         [](BindRig& r) {
             r.skeleton->set_name("Retired");
             auto* s = r.root->make_child<Skeleton3D>("Skeleton");
             s->add_bone("Bone", -1, Transform3D());
             return std::pair{s, std::string("Bone")};
         }},
        {"the skeleton moved away and another put in its place",
         [](BindRig& r) {
             auto* shelf = r.root->make_child<Node3D>("Shelf");
             shelf->add_child(r.root->remove_child(r.skeleton));
             auto* s = r.root->make_child<Skeleton3D>("Skeleton");
             s->add_bone("Other", -1, Transform3D());
             s->add_bone("Bone", -1, Transform3D());
             return std::pair{s, std::string("Bone")};
         }},
        {"the skeleton freed and a new one made under its name",
         [](BindRig& r) {
             r.root->remove_child(r.skeleton).reset();
             auto* s = r.root->make_child<Skeleton3D>("Skeleton");
             s->add_bone("Spare", -1, Transform3D());
             s->add_bone("Bone", -1, Transform3D());
             r.skeleton = s;
             return std::pair{s, std::string("Bone")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindRig r;
        ASSERT_TRUE(r.player->play("x"));
        r.step(0.1);
        ASSERT_TRUE(near3(r.bone_position("Bone"), {1, 0, 0}));
        const auto [skeleton, bone] = c.change(r);
        r.replay("x");
        EXPECT_TRUE(near3(BindRig::position(skeleton, bone), {1, 0, 0}));
    }
}

TEST(ClipBindingTest, ABoneAddedAfterAPlayIsFoundAtTheNext) {
    BindRig r;
    r.library->add_clip("late", BindRig::held("Skeleton:Late", {0, 0, 3}));
    ASSERT_TRUE(r.player->play("late"));
    r.step(0.1);  // no such bone yet: nothing moves
    r.skeleton->add_bone("Late", -1, Transform3D());
    EXPECT_TRUE(near3(r.bone_position("Late"), {0, 0, 0}));
    r.replay("late");
    EXPECT_TRUE(near3(r.bone_position("Late"), {0, 0, 3}));
    // A bone added before the bones a clip names moves their indices: the clip follows the names.
    auto* s = r.root->make_child<Skeleton3D>("Second");
    s->add_bone("Hand", -1, Transform3D());
    r.library->add_clip("hand", BindRig::held("Second:Hand", {0, 4, 0}));
    r.replay("hand");
    EXPECT_TRUE(near3(BindRig::position(s, "Hand"), {0, 4, 0}));
    auto* rebuilt = r.root->make_child<Skeleton3D>("Third");
    rebuilt->add_bone("Hip", -1, Transform3D());
    rebuilt->add_bone("Hand", 0, Transform3D());
    s->set_name("Old");
    rebuilt->set_name("Second");
    r.replay("hand");
    EXPECT_TRUE(near3(BindRig::position(rebuilt, "Hand"), {0, 4, 0}));
    EXPECT_TRUE(near3(BindRig::position(rebuilt, "Hip"), {0, 0, 0}));
}

TEST(ClipBindingTest, ANodeTrackFollowsItsNodeAndAMissingOneIsLookedForAgain) {
    BindRig r;
    r.library->add_clip("lift", BindRig::held("Prop", {0, 5, 0}));
    ASSERT_TRUE(r.player->play("lift"));
    r.step(0.1);  // no "Prop" yet
    auto* prop = r.root->make_child<Node3D>("Prop");
    r.replay("lift");
    EXPECT_TRUE(near3(prop->position(), {0, 5, 0}));
    prop->set_position({0, 0, 0});
    prop->set_name("Gone");
    auto* next = r.root->make_child<Node3D>("Prop");
    r.replay("lift");
    EXPECT_TRUE(near3(next->position(), {0, 5, 0}));
    EXPECT_TRUE(near3(prop->position(), {0, 0, 0}));
}

TEST(ClipBindingTest, PlayingBoundClipsAgainAllocatesNothing) {
    BindRig r;
    // Both clips bound once, while they play and fade.
    for (const char* name : {"x", "y", "x", "y"}) {
        ASSERT_TRUE(r.player->play(name, 0.2));
        r.step(0.05);
    }
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 20; ++i) {
        r.player->play(i % 2 ? "x" : "y", 0.2);
        r.step(0.05);
    }
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    r.step(0.3);  // the last, "x", faded in
    EXPECT_TRUE(near3(r.bone_position("Bone"), {1, 0, 0}));
}

TEST(ClipBindingTest, ClipsNoLongerHeldAreLetGo) {
    BindRig r;
    std::weak_ptr<Clip> first;
    {
        ClipPtr c = BindRig::held("Skeleton:Bone", {0, 0, 9});
        first = c;
        r.library->add_clip("temp", c);
    }
    ASSERT_TRUE(r.player->play("temp"));
    r.step(0.1);
    r.library->remove_clip("temp");
    // Still held by the player while it is the current clip; dropped once another clip is bound.
    ASSERT_TRUE(r.player->play("x"));
    r.step(0.1);
    r.library->add_clip("z", BindRig::held("Skeleton:Other", {0, 0, 1}));
    ASSERT_TRUE(r.player->play("z"));
    r.step(0.1);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(near3(r.bone_position("Other"), {0, 0, 1}));
}

// A clip playing on and on while its held track is changed: the bone takes what the track gives now.
TEST(ClipBindingTest, AHeldTrackEditedWhilePlayingMovesTheBoneAtTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(Clip&)> edit;  // on "x", which holds Bone at (1, 0, 0)
        glm::vec3 at_half;                // Bone at 0.5 s of the loop after the edit
    };
    const Case cases[] = {
        {"its key rewritten", [](Clip& c) { c.track(0).set_key_value(0, glm::vec3(0, 0, 5)); }, {0, 0, 5}},
        {"a kept track rewritten, then the clip marked",
         [](Clip& c) {
             Track& t = c.track(0);
             t.set_key_value(0, glm::vec3(0, 3, 0));
             c.mark_edited();
         },
         {0, 3, 0}},
        {"a second key making it move", [](Clip& c) { c.track(0).insert_key(1.0, glm::vec3(3, 0, 0)); }, {2, 0, 0}},
        {"the track removed and another holding a value first",
         [](Clip& c) {
             c.track(c.add_track(TrackType::Position, "Skeleton:Bone")).insert_key(0.0, glm::vec3(0, 0, -2));
             c.remove_track(0);
         },
         {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindRig r;
        ASSERT_TRUE(r.player->play("x"));
        r.step(0.25);
        ASSERT_TRUE(near3(r.bone_position("Bone"), {1, 0, 0}));
        c.edit(*r.library->get_clip("x"));
        r.step(0.25);  // still the same play of "x", now at 0.5 s
        EXPECT_TRUE(r.player->is_playing());
        EXPECT_TRUE(near3(r.bone_position("Bone"), c.at_half));
    }
}

// ---------------------------------------------------------------- tracks holding one value

TEST(ClipTrackTest, ATrackHoldingOneValueSamplesToItExactly) {
    const glm::vec4 held(0.25f, -0.5f, 0.125f, 0.8f);
    for (Interpolation mode : {Interpolation::Nearest, Interpolation::Linear, Interpolation::Cubic}) {
        for (TrackType type : {TrackType::Position, TrackType::Rotation}) {
            SCOPED_TRACE(static_cast<int>(mode) * 10 + static_cast<int>(type));
            Track t(type, "Skeleton:Bone");
            t.interpolation = mode;
            for (double time : {0.0, 0.3, 0.7, 1.0}) t.insert_key(time, held, time == 0.3 ? 2.5f : 1.0f);
            ASSERT_TRUE(t.is_constant());
            int cursor = 0;
            for (double time : {-0.2, 0.0, 0.1, 0.5, 0.95, 1.0, 1.4})
                for (bool wrap : {false, true}) EXPECT_EQ(t.sample(time, 1.2, wrap, &cursor), held) << time;
        }
    }
}

TEST(ClipTrackTest, ChangingOneKeyMakesAHeldTrackMoveAgain) {
    const glm::vec3 held(1, 2, 3), moved(3, 2, 1);
    struct Case {
        const char* name;
        std::function<void(Track&)> edit;
        bool constant;
    };
    const Case cases[] = {
        {"a new key elsewhere", [&](Track& t) { t.insert_key(2.0, moved); }, false},
        {"a new first key", [&](Track& t) { t.insert_key(-1.0, moved); }, false},
        {"a key rewritten at its time", [&](Track& t) { t.insert_key(1.0, moved); }, false},
        {"a key's value set", [&](Track& t) { t.set_key_value(0, moved); }, false},
        {"a new key of the same value", [&](Track& t) { t.insert_key(0.5, held); }, true},
        {"the odd key set back", [&](Track& t) {
             t.set_key_value(1, moved);
             t.set_key_value(1, held);
         }, true},
        {"the odd key removed", [&](Track& t) {
             t.insert_key(0.5, moved);
             t.remove_key(1);
         }, true},
        {"cleared and keyed anew", [&](Track& t) {
             t.insert_key(0.5, moved);
             t.clear_keys();
             t.insert_key(0.0, moved);
             t.insert_key(1.0, moved);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t(TrackType::Position, "Skeleton:Bone");
        t.insert_key(0.0, held);
        t.insert_key(1.0, held);
        c.edit(t);
        EXPECT_EQ(t.is_constant(), c.constant);
        // Held: the one value at any time. Moving: each key's own value at its time, and they differ.
        bool differ = false;
        for (int k = 0; k < t.key_count(); ++k) {
            EXPECT_EQ(t.sample(t.key(k).time, 0.0, false), t.key(k).value) << k;
            differ = differ || t.key(k).value != t.key(0).value;
        }
        EXPECT_EQ(differ, !c.constant);
        if (c.constant) {
            for (double time : {-1.0, 0.25, 0.5, 1.5, 3.0}) EXPECT_EQ(t.sample(time, 0.0, false), t.key(0).value) << time;
        }
    }
    // A pause between two moves: the equal keys' value all along the pause.
    Track pause(TrackType::Rotation, "Skeleton:Bone");
    const glm::quat turned = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 1, 0)));
    pause.insert_key(0.0, glm::quat(1, 0, 0, 0));
    pause.insert_key(1.0, turned);
    pause.insert_key(2.0, turned);
    pause.insert_key(3.0, glm::quat(1, 0, 0, 0));
    ASSERT_FALSE(pause.is_constant());
    for (double time : {1.0, 1.3, 1.99}) EXPECT_EQ(pause.sample(time, 3.0, false), TrackKey::pack(turned)) << time;
    EXPECT_NE(pause.sample(0.5, 3.0, false), TrackKey::pack(turned));
}

}  // namespace
