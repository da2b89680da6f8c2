// The attacks built on the combo: the heavy slam's cost, lead-in and splash, the air combo's juggle, the
// ki finisher's rows, timing and cost, and what stops a finisher.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "recording_clips.h"
#include "game/shell/camera_rig.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_brush.h"

using namespace fighter_test;

namespace {

class FinisherTest : public ::testing::Test, public FighterWorldFixture {
protected:
    // The player at the origin facing +z, the rival at `rival_at`; plain damage factors.
    void duel(const glm::vec3& rival_at = {0, 0, 2}) {
        attacker = fighter("Player", {0, 0, 0});
        victim = fighter("Enemy", rival_at, true);
        attacker->target = victim;
        victim->target = attacker;
        settle();
        attacker->set_facing_yaw(0.0f);
        victim->set_facing_yaw(3.14159265f);
        attacker->damage_mult = victim->damage_mult = 1.0f;
    }
    // The same pair 4 m up, 2 m apart, still: an attack press there is the air shot.
    void duel_in_the_air() {
        duel({0, 0, 2});
        attacker->set_global_position({0, 4, 0});
        victim->set_global_position({0, 4, 2});
        attacker->velocity = victim->velocity = glm::vec3(0.0f);
        step();
        attacker->set_facing_yaw(0.0f);
    }
    // Steps until `done` holds, at most `max_steps`; returns the steps taken.
    template <class F>
    int steps_until(F done, int max_steps = 240) {
        int n = 0;
        while (!done() && n < max_steps) {
            step();
            ++n;
        }
        return n;
    }
    Fighter* attacker = nullptr;
    Fighter* victim = nullptr;
};

}  // namespace

TEST_F(FinisherTest, AHeavyPressWithTwentyKiSlamsAndLeavesNone) {
    duel({0, 0, 3});
    attacker->ink = 19.0f;
    attacker->finishers().do_heavy_attack();
    EXPECT_FLOAT_EQ(attacker->ink, 19.0f);  // too little: nothing
    EXPECT_FLOAT_EQ(attacker->melee().attack_cd(), 0.0f);
    attacker->ink = 20.0f;
    attacker->finishers().do_heavy_attack();
    EXPECT_FLOAT_EQ(attacker->ink, 0.0f);
    EXPECT_NEAR(attacker->melee().attack_cd(), 0.84f, 1e-5f);  // no leap clip: the classic lead-in
    EXPECT_GT(attacker->velocity.y, 2.6f);           // the hop
    attacker->finishers().do_heavy_attack();                     // during the cooldown: nothing
    steps_until([&] { return world->count("heavy_splash") > 0; }, 60);
    EXPECT_EQ(world->count("heavy_splash"), 1);
    EXPECT_EQ(world->count("heavy_descent"), 1);
    const auto* arc = world->last("arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->text, "heavy");
    EXPECT_EQ(sound_count("assets/audio/heavy_impact.wav"), 1);
}

// Mend: the slam's lunges carry the fighter about 2.9 m and its impact point about 4.1 m ahead, past a
// rival in melee range, which the impact then counted as behind and never struck. A rival ahead of
// where the slam began is struck within reach of the impact point.
TEST_F(FinisherTest, TheSlamStrikesARivalItsLungeCarriesItPast) {
    for (const float gap : {2.0f, 3.0f, 5.0f}) {
        FighterWorldFixture w;
        Fighter* me = w.fighter("Player", {0, 0, 0});
        Fighter* them = w.fighter("Enemy", {0, 0, gap}, true);
        me->target = them;
        them->target = me;
        w.settle();
        me->set_facing_yaw(0.0f);
        me->damage_mult = them->damage_mult = 1.0f;
        me->ink = 20.0f;
        const float hp = them->hp;
        me->finishers().do_heavy_attack();
        for (int i = 0; i < 60 && w.world->count("heavy_splash") == 0; ++i) w.step();
        ASSERT_EQ(w.world->count("heavy_splash"), 1) << gap;
        EXPECT_GE(hp - them->hp, 34.0f * 0.66f - 1e-3f) << gap;
        EXPECT_NEAR(them->finishers().launched_time(), 1.5f, 2 * STEP) << gap;
    }
}

TEST_F(FinisherTest, AMidAirSlamFloatsThenDivesAndImpactsWithinTheWait) {
    duel({0, 0, 30});
    attacker->set_global_position({0, 12, 0});
    attacker->velocity = glm::vec3(0, 9, 0);
    step();
    ASSERT_FALSE(attacker->is_on_floor());
    attacker->ink = 40.0f;
    attacker->finishers().do_heavy_attack();
    EXPECT_LE(attacker->velocity.y, 0.8f);
    EXPECT_NEAR(attacker->velocity.y, 0.8f, 1e-5f);
    // 0.11 s later the dive: -16.8 m/s.
    const int to_dive = steps_until([&] { return attacker->velocity.y < -10.0f; }, 30);
    EXPECT_NEAR(to_dive * STEP, 0.11f, STEP + 1e-4f);
    EXPECT_NEAR(attacker->velocity.y, -16.8f, 1e-4f);
    // The arc 0.07 s after, then at most 0.3 s of landing wait: the impact happens in the air.
    const int to_impact = steps_until([&] { return world->count("heavy_splash") > 0; }, 60);
    EXPECT_EQ(world->count("heavy_splash"), 1);
    EXPECT_LE(to_impact * STEP, 0.07f + 0.3f + 2 * STEP);
    EXPECT_GE(to_impact * STEP, 0.07f + 0.3f - 2 * STEP);
    EXPECT_FALSE(attacker->is_on_floor());
}

TEST_F(FinisherTest, TheSlamsSplashByDistanceAndDirection) {
    struct Case {
        const char* name;
        glm::vec3 from_impact;  // the rival's offset from the impact point 1.25 m ahead
        bool struck;
        float damage;
        bool by_the_ai = false;  // the local AI slams the player: 31, and the player takes 82 % of it
    } cases[] = {
        {"at the centre", {0, 0, 0}, true, 34.0f},
        {"the AI's, at the centre", {0, 0, 0}, true, 31.0f * 0.82f, true},
        {"the AI's, 2 m ahead", {0, 0, 2.0f}, true, 31.0f * (1.0f - 2.0f / 6.2f) * 0.82f, true},
        {"2 m ahead", {0, 0, 2.0f}, true, 34.0f * (1.0f - 2.0f / 6.2f)},
        {"4.55 m ahead", {0, 0, 4.55f}, true, 34.0f * 0.66f},
        {"4.7 m ahead", {0, 0, 4.7f}, false, 0.0f},
        {"beside", {3.0f, 0, 0}, true, 34.0f * 0.66f},
        {"between the attacker and the impact", {0, 0, -1.0f}, true, 34.0f * (1.0f - 1.0f / 6.2f)},
        {"behind the attacker", {0, 0, -2.0f}, false, 0.0f},
        {"behind the attacker, within reach of the impact", {1.0f, 0, -1.5f}, false, 0.0f},
        {"behind a pillar", {0, 0, 3.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* me = w.fighter(c.by_the_ai ? "Enemy" : "Player", {0, 0, 0}, c.by_the_ai);
        Fighter* them = w.fighter(c.by_the_ai ? "Player" : "Enemy", glm::vec3(0, 0, 1.25f) + c.from_impact, !c.by_the_ai);
        me->target = them;
        them->target = me;
        if (std::string(c.name) == "behind a pillar") w.box("Pillar", {0, 1.5f, 3.0f}, {3, 3, 0.4f});
        w.settle();
        me->set_facing_yaw(0.0f);
        me->damage_mult = them->damage_mult = 1.0f;
        const float hp = them->hp;
        me->finishers()._heavy_impact({0, 0, 1}, me->global_position());
        EXPECT_EQ(them->hp < hp, c.struck) << c.name;
        EXPECT_NEAR(hp - them->hp, c.damage, 1e-3f) << c.name;
        if (c.struck) {
            EXPECT_NEAR(them->finishers().launched_time(), 1.5f, 1e-5f) << c.name;
            EXPECT_GE(them->stun_time, 0.85f) << c.name;
            EXPECT_FALSE(them->damage().is_knocked_down()) << c.name;  // thrown up for a juggle, never down
            // The player struck by the AI takes 88 % of the throw.
            EXPECT_GT(them->velocity.y, 10.5f * 0.66f * (c.by_the_ai ? 0.88f : 1.0f) - 0.01f) << c.name;
        }
    }
}

TEST_F(FinisherTest, TheImpactPunchesTheCamera) {
    duel({0, 0, 10});
    auto* rig = world->make_child<VantrelCameraRig>();
    rig->capture_mouse_on_ready = false;
    attacker->camera_rig = rig;
    attacker->finishers()._heavy_impact({0, 0, 1}, attacker->global_position());
    EXPECT_EQ(rig->impact_punch.y, 0.0f) << "the punch is shown once the events are read";
    present();
    EXPECT_NEAR(rig->impact_punch.y, -0.42f * 0.3f, 1e-5f);
    EXPECT_EQ(world->count("heavy_splash"), 1);
    const auto* splash = world->last("heavy_splash");
    EXPECT_NEAR(splash->position.z, 1.25f, 1e-3f);
    EXPECT_NEAR(splash->position.y, 0.04f, 0.02f);  // on the floor below the point
}

TEST_F(FinisherTest, TheAirComboJugglesTwiceAndSlamsDownOnTheThird) {
    attacker = fighter("Player", {0, 20, 0});
    victim = fighter("Enemy", {0, 20, 1.5f}, true);
    attacker->target = victim;
    victim->target = attacker;
    step();
    attacker->set_facing_yaw(0.0f);
    attacker->damage_mult = victim->damage_mult = 1.0f;
    victim->finishers().launch(1.5f);
    victim->velocity = attacker->velocity = glm::vec3(0.0f);
    RecordingClips* clips = give_clips(*attacker, {"combo_1", "combo_2", "combo_3"});
    const float expected[] = {12.0f, 14.0f, 18.0f};
    // Each strike's clip starts 0.12 s of clip time before its strike: strike time x clip speed - 0.12.
    const std::pair<const char*, double> seek_to[] = {
        {"combo_1", 0.21 * 1.35 - 0.12}, {"combo_2", 0.15 * 1.3 - 0.12}, {"combo_3", 0.39 * 1.25 - 0.12}};
    for (int strike = 0; strike < 3; ++strike) {
        // The juggled rival rises faster than the attacker falls back: a player follows it up (a jump,
        // a hover); here the attacker is put level with it, 1.5 m short.
        attacker->set_global_position(victim->global_position() - glm::vec3(0, 0, 1.5f));
        ASSERT_TRUE(victim->finishers().is_launched()) << strike;
        ASSERT_FALSE(attacker->is_on_floor()) << strike;
        const float hp = victim->hp;
        const float ki = attacker->ink;
        attacker->melee().do_attack();  // in the air: the air shot, which juggles a launched rival
        EXPECT_NEAR(hp - victim->hp, expected[strike], 1e-3f) << strike;
        EXPECT_NEAR(attacker->ink - ki, 5.0f, 1e-4f) << strike;
        EXPECT_EQ(attacker->finishers().air_combo_count(), strike < 2 ? strike + 1 : 0) << strike;
        ASSERT_EQ(clips->seeks->size(), static_cast<size_t>(strike + 1)) << strike;
        EXPECT_EQ(clips->seeks->back().first, seek_to[strike].first);
        EXPECT_NEAR(clips->seeks->back().second, seek_to[strike].second, 1e-5) << strike;
        if (strike < 2) {
            EXPECT_NEAR(victim->finishers().launched_time(), 1.0f, 1e-5f);
            EXPECT_FALSE(victim->damage().is_knocked_down());
        } else {
            EXPECT_FLOAT_EQ(victim->finishers().launched_time(), 0.0f);
            EXPECT_TRUE(victim->damage().is_knocked_down());
            EXPECT_EQ(world->count("heavy_splash"), 1);
        }
        step(static_cast<int>(std::ceil(0.3f / STEP)) + 1);
    }
}

TEST_F(FinisherTest, TheAirShotStrikesAtItsMoment) {
    duel_in_the_air();
    const float hp = victim->hp;
    attacker->melee().do_attack();
    EXPECT_NEAR(attacker->melee().attack_cd(), 0.44f, 1e-5f);
    step(10);  // 0.167 s
    EXPECT_FLOAT_EQ(victim->hp, hp);
    step(2);
    EXPECT_NEAR(hp - victim->hp, 14.0f, 1e-3f);
    // Its light spray went through the fighter's swing hook, which keeps it in front of the chest.
    const auto* arc = world->last("arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->text, "");
    EXPECT_EQ(arc->value, 0.0f);
    attacker->melee().do_attack();  // the cooldown runs
    step(30);
    EXPECT_NEAR(hp - victim->hp, 14.0f, 1e-3f);
}

// The air shot's spray starts where the fighter's swing hook puts it (as the air strike's, the slam's and
// the ki finisher's do): a brush tip lagging 0.5 m behind the chest is brought 0.26 + 0.55 x 0.5 m forward.
TEST_F(FinisherTest, TheirSpraysNeverStartBehindTheChest) {
    duel_in_the_air();
    auto* tip = attacker->make_child<platform::Node3D>("LaggingTip");
    tip->set_global_position(attacker->global_position() + glm::vec3(0.2f, 1.0f, -0.5f));
    attacker->brush().set_tip_for_test(tip);
    const int before = world->count("arc");
    attacker->melee().do_attack();  // in the air: the air shot
    step(12);
    ASSERT_GT(world->count("arc"), before);
    const auto* arc = world->last("arc");
    const glm::vec3 chest = attacker->global_position() + glm::vec3(0, 1.0f, 0);
    EXPECT_NEAR(glm::dot(arc->position - chest, attacker->facing()), -0.5f + 0.26f + 0.55f * 0.5f, 1e-3f);
    EXPECT_GE(glm::dot(arc->direction, attacker->facing()), 0.16f);
}

TEST_F(FinisherTest, FinisherRowsAndTheirFallback) {
    struct Case {
        const char* character;
        const char* path;
        float length;
        std::vector<float> strikes;
    } cases[] = {
        {"nova", "assets/character/sword_v3/combo11.fbx", 1.358f, {0.4f, 0.983f}},
        {"kid", "assets/character/sword_v3/combo8_stage2.fbx", 1.5f, {0.115f, 0.615f, 1.269f}},
        {"ryker", "assets/character/sword_v3/combo6_stage4.fbx", 1.4f, {0.5f}},
        {"someone new", "assets/character/sword_v3/combo11.fbx", 1.358f, {0.4f, 0.983f}},
    };
    for (const Case& c : cases) {
        const KiFinisherEntry& row = FighterFinishers::finisher_for(c.character);
        EXPECT_STREQ(row.path, c.path) << c.character;
        EXPECT_NEAR(row.length(), c.length, 1e-3f) << c.character;
        ASSERT_EQ(row.strike_count, static_cast<int>(c.strikes.size())) << c.character;
        for (size_t i = 0; i < c.strikes.size(); ++i)
            EXPECT_NEAR(row.strike_time(static_cast<int>(i)), c.strikes[i], 1e-3f) << c.character << " " << i;
    }
}

TEST_F(FinisherTest, AfterTheSecondHitTheHeavyPressPlaysTheFinisher) {
    duel({0, 0, 3});
    give_clips(*attacker, {"ki_finisher"});
    victim->max_hp = victim->hp = 400.0f;
    attacker->ink = 40.0f;
    attacker->melee().do_attack();
    step(static_cast<int>(std::ceil(0.34f / STEP)) + 1);
    attacker->melee().do_attack();  // hit 2; its cooldown runs
    ASSERT_EQ(attacker->melee().combo_index(), 1);
    step(2);
    const float ki_before = attacker->ink;  // 40 + 4 + 5 from the two hits
    EXPECT_NEAR(ki_before, 49.0f, 1e-3f);
    attacker->finishers().do_heavy_attack();  // queued until the cooldown ends
    EXPECT_TRUE(attacker->finishers().ki_finisher_queued());
    EXPECT_FLOAT_EQ(attacker->ink, ki_before);
    const int queued = steps_until([&] { return !attacker->finishers().ki_finisher_queued(); }, 60);
    EXPECT_LT(queued, 30);
    EXPECT_NEAR(attacker->ink, ki_before - 30.0f, 1e-3f);  // the finisher's 30, no 20-ki slam
    EXPECT_NEAR(attacker->melee().attack_cd(), 1.358f, 0.02f);
    EXPECT_EQ(world->count("threshold"), 1);
    EXPECT_EQ(world->last("threshold")->text, "FINISHER!");
    // Its strikes at 0.4 s and 0.983 s of the clip, 16 then 24; the last knocks down.
    const float hp = victim->hp;
    victim->invuln = 0.0f;
    const int first = steps_until([&] { return victim->hp < hp; }, 60);
    EXPECT_NEAR(first * STEP, 0.4f, 2 * STEP);
    EXPECT_NEAR(hp - victim->hp, 16.0f, 1e-3f);
    const int second = steps_until([&] { return victim->hp < hp - 16.5f; }, 60);
    EXPECT_NEAR((first + second) * STEP, 0.983f, 2 * STEP);
    EXPECT_NEAR(hp - victim->hp, 40.0f, 1e-3f);
    EXPECT_TRUE(victim->damage().is_knocked_down());
    EXPECT_EQ(world->count("cluster"), 1);
    EXPECT_EQ(world->count("heavy_splash"), 0);
}

TEST_F(FinisherTest, AfterTheThirdHitOrWithoutTheClipTheHeavyPressSlams) {
    struct Case {
        const char* name;
        int hits;
        bool clip;
    } cases[] = {
        {"after the third hit", 3, true},
        {"after the second hit without the clip", 2, false},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* me = w.fighter("Player", {0, 0, 0});
        Fighter* them = w.fighter("Enemy", {0, 0, 8}, true);  // out of reach: only the timing counts
        me->target = them;
        them->target = me;
        w.settle();
        me->set_facing_yaw(0.0f);
        if (c.clip) give_clips(*me, {"ki_finisher"});
        me->ink = 50.0f;
        for (int i = 0; i < c.hits; ++i) {
            me->melee().do_attack();
            w.step(static_cast<int>(std::ceil(me->melee().attack_cd() / STEP)) + 1);
        }
        me->finishers().do_heavy_attack();
        EXPECT_FALSE(me->finishers().ki_finisher_queued()) << c.name;
        EXPECT_NEAR(me->ink, 30.0f, 1e-3f) << c.name;  // the slam's 20
        w.step(60);
        EXPECT_EQ(w.world->count("heavy_splash"), 1) << c.name;
        EXPECT_EQ(w.world->count("threshold"), 0) << c.name;
    }
}

// A parry stuns the attacker; the finisher stops there and strikes no more.
TEST_F(FinisherTest, AParriedFinisherStops) {
    duel({0, 0, 2});
    give_clips(*attacker, {"ki_finisher"});
    attacker->character_id = "kid";  // three strikes: 0.115, 0.615, 1.269 s
    victim->max_hp = victim->hp = 400.0f;
    attacker->ink = 60.0f;
    attacker->melee().do_attack();
    step(2);
    const float hp_after_combo = victim->hp;
    step(static_cast<int>(std::ceil(0.34f / STEP)));
    attacker->finishers().do_heavy_attack();
    ASSERT_NEAR(attacker->ink, 60.0f + 4.0f - 30.0f, 1e-3f);
    step(10);  // past the first strike
    EXPECT_NEAR(hp_after_combo - victim->hp, 11.0f, 1e-3f);
    victim->invuln = 0.0f;
    attacker->apply_stun(0.4f, true);  // what the rival's parry does to the attacker
    step(90);
    EXPECT_NEAR(hp_after_combo - victim->hp, 11.0f, 1e-3f);
    EXPECT_EQ(world->count("cluster"), 0);
}

TEST_F(FinisherTest, NoFinisherInTheAirOrWithoutKi) {
    duel({0, 0, 8});
    give_clips(*attacker, {"ki_finisher"});
    attacker->ink = 29.0f;
    EXPECT_FALSE(attacker->finishers()._ki_finisher_ready());
    attacker->ink = 30.0f;
    EXPECT_TRUE(attacker->finishers()._ki_finisher_ready());
    attacker->set_global_position({0, 3, 0});
    step();
    EXPECT_FALSE(attacker->finishers()._ki_finisher_ready());
}
