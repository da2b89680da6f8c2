// The charged attack and the ink crescent: when a hold becomes a charge, what cancels it, the release,
// the crescent's sizes and force, walls, who it can strike, and that its flight does not hang on its look,
// on a replayed level or on the match it was thrown in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fighter_test_world.h"
#include "game/fighter/ink_crescent_carrier.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_melee.h"

using namespace fighter_test;

namespace {

struct Pair {
    Fighter* me;
    Fighter* them;
};
// The player at `me_at` facing +z and its rival at `them_at`, both with plain damage factors.
Pair make_pair(FighterWorldFixture& w, const glm::vec3& me_at, const glm::vec3& them_at, int settle_steps = 30) {
    Fighter* me = w.fighter("Player", me_at);
    Fighter* them = w.fighter("Enemy", them_at, true);
    me->target = them;
    them->target = me;
    w.settle(settle_steps);
    me->set_facing_yaw(0.0f);
    me->damage_mult = them->damage_mult = 1.0f;
    return {me, them};
}

class ChargeTest : public ::testing::Test, public FighterWorldFixture {
protected:
    // The player at the origin facing +z, the rival `gap` metres ahead facing it; both on the floor.
    void duel(float gap = 6.0f, const glm::vec3& rival_offset = glm::vec3(0.0f)) {
        const Pair p = make_pair(*this, {0, 0, 0}, glm::vec3(0, 0, gap) + rival_offset);
        thrower = p.me;
        rival = p.them;
        thrower->network_visual_event.connect(world, [this](const platform::Value& ev) {
            if (platform::value::get_string(ev, "kind") == "crescent") crescents.push_back(ev);
        });
        rival->set_facing_yaw(3.14159265f);
    }
    std::vector<InkCrescentCarrier*> carriers() const {
        std::vector<InkCrescentCarrier*> out;
        for (const auto& c : world->children())
            if (auto* k = dynamic_cast<InkCrescentCarrier*>(c.get())) out.push_back(k);
        return out;
    }
    InkCrescentCarrier* carrier() const {
        const auto all = carriers();
        return all.empty() ? nullptr : all.back();
    }
    // Steps until the newest carrier's flight has ended (at most 2 s).
    void fly_out() {
        for (int i = 0; i < 120; ++i) {
            const InkCrescentCarrier* c = carrier();
            if (!c || !c->flying()) return;
            step();
        }
    }
    // Holds attack until the charge begins; returns how many steps that took.
    int hold_until_charging() {
        press("attack");
        int n = 0;
        while (!thrower->charge().charging_attack && n < 120) {
            step();
            ++n;
        }
        return n;
    }
    Fighter* thrower = nullptr;
    Fighter* rival = nullptr;
    std::vector<platform::Value> crescents;
};

}  // namespace

TEST_F(ChargeTest, AHoldBecomesAChargeAfterTheDelayAndFillsOverItsTime) {
    duel();
    const int steps = hold_until_charging();
    // The first press threw the first combo hit; its 0.4 s lock is over before the 0.4 s hold.
    EXPECT_NEAR(steps * STEP, 0.4f, STEP + 1e-4f);
    EXPECT_NEAR(thrower->charge().charge_level, 0.0f, 0.02f);
    EXPECT_GT(thrower->animation().anim_lock(), 90.0f);  // the guard holds the lock
    EXPECT_EQ(sound_count("assets/audio/ki_charge.wav"), 1);
    // Half-way: 0.55 s into the charge. The fighter all but stops meanwhile.
    thrower->velocity = glm::vec3(4, 0, 0);
    step(33);
    EXPECT_NEAR(thrower->charge().charge_level, 0.5f, 0.03f);
    EXPECT_LT(std::abs(thrower->velocity.x), 0.01f);
    EXPECT_EQ(sound_count("assets/audio/charge_full.wav"), 0);
    // Full at 1.1 s; the full cue plays once, and the level stays 1.
    step(36);
    EXPECT_FLOAT_EQ(thrower->charge().charge_level, 1.0f);
    EXPECT_EQ(sound_count("assets/audio/charge_full.wav"), 1);
    step(30);
    EXPECT_EQ(sound_count("assets/audio/charge_full.wav"), 1);

    // Release: the great slash now, the crescent 0.26 s later with the full level.
    release("attack");
    step();
    EXPECT_FALSE(thrower->charge().charging_attack);
    EXPECT_NEAR(thrower->melee().attack_cd(), 0.9f, 1e-4f);
    EXPECT_TRUE(crescents.empty());
    step(14);  // 0.25 s
    EXPECT_TRUE(crescents.empty());
    step(2);
    ASSERT_EQ(crescents.size(), 1u);
    EXPECT_DOUBLE_EQ(platform::value::get_double(crescents[0], "level"), 1.0);
    ASSERT_NE(carrier(), nullptr);
    EXPECT_NEAR(carrier()->shape().reach, 14.0f, 1e-4f);
}

TEST_F(ChargeTest, ReleasingBeforeTheChargeBeginsThrowsNothing) {
    duel();
    press("attack");
    step();
    // A longer swing still holds the lock past the hold delay.
    thrower->animation().hold_lock(1.0f);
    step(30);  // 0.52 s held
    EXPECT_FALSE(thrower->charge().charging_attack);
    release("attack");
    step(40);
    EXPECT_TRUE(crescents.empty());
    EXPECT_EQ(carrier(), nullptr);
}

TEST_F(ChargeTest, WhatCancelsACharge) {
    struct Case {
        const char* name;
        void (*act)(Fighter&);
    } cases[] = {
        {"leaving the floor", [](Fighter& f) { f.set_global_position(f.global_position() + glm::vec3(0, 3, 0)); }},
        {"a hit that lands", [](Fighter& f) { f.damage().take_damage(2.0f); }},
        {"a hit the shield blocks whole",
         [](Fighter& f) {
             f.shield_time = 2.0f;
             f.damage().shield_block_ratio = 1.0f;
             EXPECT_FALSE(f.damage().take_damage(0.01f));
         }},
        {"control switched off", [](Fighter& f) { f.set_input_enabled(false); }},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 0, 0});
        int thrown = 0;
        f->network_visual_event.connect(w.world, [&thrown](const platform::Value& ev) {
            if (platform::value::get_string(ev, "kind") == "crescent") ++thrown;
        });
        w.settle();
        w.press("attack");
        for (int i = 0; i < 40 && !f->charge().charging_attack; ++i) w.step();
        ASSERT_TRUE(f->charge().charging_attack) << c.name;
        c.act(*f);
        w.step(2);
        EXPECT_FALSE(f->charge().charging_attack) << c.name;
        EXPECT_LT(f->animation().anim_lock(), 5.0f) << c.name;  // the guard's lock is gone
        w.release("attack");
        w.step(40);
        EXPECT_EQ(thrown, 0) << c.name;
    }
}

TEST_F(ChargeTest, ACancelledReleaseThrowsNoCrescent) {
    duel();
    hold_until_charging();
    step(10);
    release("attack");
    step();
    // Struck between the slash and the crescent: the release stops at its next wait.
    thrower->_interrupt_actions();
    step(40);
    EXPECT_TRUE(crescents.empty());
    EXPECT_EQ(carrier(), nullptr);
}

TEST_F(ChargeTest, CrescentSizesAndForceByLevel) {
    struct Case {
        float level;
        float reach;
        float half_width;
        float damage;
        bool knocked_down;
    } cases[] = {
        {0.0f, 7.0f, 1.2f, 20.0f, false},
        {1.0f, 14.0f, 2.6f, 48.0f, true},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        auto [me, them] = make_pair(w, {0, 0, 0}, {0, 0, 5});
        const float hp = them->hp;
        double strength = -1.0;
        me->hit_landed.connect(w.world, [&strength](glm::vec3, glm::vec4, double s) { strength = s; });
        me->charge()._run_ink_crescent({0, 0, 1}, c.level);
        InkCrescentCarrier* k = nullptr;
        for (const auto& ch : w.world->children())
            if (auto* kk = dynamic_cast<InkCrescentCarrier*>(ch.get())) k = kk;
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->shape().half_width, c.half_width, 1e-4f) << c.level;
        for (int i = 0; i < 60 && k->flying(); ++i) w.step();
        EXPECT_FALSE(k->flying());
        // It flies its reach (to within one step at 22 m/s) from 1 m ahead of the thrower.
        EXPECT_NEAR(k->travelled(), c.reach, 22.0f * STEP) << c.level;
        EXPECT_NEAR(k->global_position().z, 1.0f + k->travelled(), 1e-3f);
        EXPECT_NEAR(hp - them->hp, c.damage, 1e-3f) << c.level;
        EXPECT_EQ(them->damage().is_knocked_down(), c.knocked_down) << c.level;
        EXPECT_NEAR(strength, 0.1 + 0.1 * c.level, 1e-6) << c.level;
        // Floor ink every 1.2 m travelled.
        EXPECT_EQ(w.world->count("paint"), static_cast<int>(k->travelled() / 1.2f)) << c.level;
        // Freed 1.2 s after its flight.
        w.step(73);
        w.tree.flush_deletions();
        EXPECT_EQ(w.world->find_child("InkCrescentCarrier"), nullptr);
    }
}

TEST_F(ChargeTest, AWallStopsTheCrescentAndTakesItsInk) {
    duel(8.0f);
    box("Wall", {0, 2, 5.2f}, {8, 4, 0.4f});  // near face at z = 5
    thrower->wells_mode = true;
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
    const float hp = rival->hp;
    fly_out();
    ASSERT_NE(carrier(), nullptr);
    EXPECT_FALSE(carrier()->flying());
    EXPECT_LT(carrier()->global_position().z, 5.0f);
    EXPECT_EQ(world->count("wall_impact"), 1);
    const auto* ink = world->last("ink");
    ASSERT_NE(ink, nullptr);
    EXPECT_NEAR(ink->position.z, 5.0f, 0.01f);
    EXPECT_NEAR(ink->value, 1.7f, 1e-4f);
    const auto* wells = world->last("wells");
    ASSERT_NE(wells, nullptr);
    EXPECT_NEAR(wells->value, 48.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rival->hp, hp);  // the rival beyond the wall is never reached
    // It travels no further.
    const float z = carrier()->global_position().z;
    step(10);
    ASSERT_NE(carrier(), nullptr);  // freed only 1.2 s after the flight
    EXPECT_FLOAT_EQ(carrier()->global_position().z, z);
}

TEST_F(ChargeTest, ARivalBesideOrBehindIsNeverStruck) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool struck;
    } cases[] = {
        {"ahead", {0, 0, 4}, true},
        {"ahead at the band's edge", {2.9f, 0, 4}, true},
        {"ahead past the band's edge", {3.1f, 0, 4}, false},
        {"beside", {1.5f, 0, 0}, false},
        {"beside, a little ahead", {1.0f, 0, 0.15f}, false},
        {"behind", {0, 0, -1.5f}, false},
        {"high above the path", {0, 2.5f, 4}, false},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        auto [me, them] = make_pair(w, {0, 0, 0}, c.at, 1);
        them->set_global_position(c.at);
        them->velocity = glm::vec3(0.0f);
        const float hp = them->hp;
        me->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
        w.step(45);
        EXPECT_EQ(them->hp < hp, c.struck) << c.name;
    }
}

TEST_F(ChargeTest, TheCrescentStrikesOnceAndFliesOn) {
    duel(3.0f);
    rival->max_hp = rival->hp = 500.0f;
    thrower->charge()._run_ink_crescent({0, 0, 1}, 0.0f);
    fly_out();
    EXPECT_NEAR(rival->max_hp - rival->hp, 20.0f, 1e-3f);
    EXPECT_TRUE(carrier()->has_struck());
    EXPECT_NEAR(carrier()->travelled(), 7.0f, 22.0f * STEP);
}

TEST_F(ChargeTest, NovasFollowUpStrikesAtHalfAndWellsTakeTheFullDamage) {
    duel(3.0f);
    box("Wall", {0, 2, 7.2f}, {8, 4, 0.4f});
    thrower->wells_mode = true;
    const float hp = rival->hp;
    thrower->finishers()._nova_crescent({0, 0, 1});
    step(9);  // 0.14 s, then the flight
    ASSERT_EQ(crescents.size(), 1u);
    EXPECT_NEAR(platform::value::get_double(crescents[0], "level"), 0.1, 1e-6);
    fly_out();
    EXPECT_NEAR(hp - rival->hp, 11.4f, 1e-3f);
    const auto* wells = world->last("wells");
    ASSERT_NE(wells, nullptr);
    EXPECT_NEAR(wells->value, 22.8f, 1e-3f);
}

TEST_F(ChargeTest, WellsTakeNothingOutsideWellsModeOrFromACopy) {
    duel();
    thrower->charge()._hit_enemy_well({0, 1, 2}, 2.0f, 30.0f);
    EXPECT_EQ(world->count("wells"), 0);
    thrower->wells_mode = true;
    thrower->net_predicted = true;
    thrower->charge()._hit_enemy_well({0, 1, 2}, 2.0f, 30.0f);
    EXPECT_EQ(world->count("wells"), 0);
    thrower->net_predicted = false;
    thrower->charge()._hit_enemy_well({0, 1, 2}, 2.0f, 30.0f);
    EXPECT_EQ(world->count("wells"), 1);
}

// Mend: the crescent once existed only where the effects drew its band.
TEST_F(ChargeTest, TheFlightStrikeAndPaintDoNotHangOnTheBand) {
    struct Result {
        float damage;
        int paints;
        bool band;
    };
    auto throw_one = [](bool shapes) {
        FighterWorldFixture w;
        w.world->offers_shapes = shapes;
        auto [me, them] = make_pair(w, {0, 0, 0}, {0, 0, 5});
        const float hp = them->hp;
        me->charge()._run_ink_crescent({0, 0, 1}, 0.5f);
        auto* k = w.world->find_child_as<InkCrescentCarrier>("InkCrescentCarrier");
        const bool band = k && k->has_band();
        w.step(60);
        if (shapes) {
            // The band: 15 points, the tips 0.9 m behind the centre, held for its flight, dissolved at the end.
            EXPECT_EQ(w.world->shapes.size(), 1u);
            const RecordingWorld::Shape& s = w.world->shapes.at(0);
            EXPECT_EQ(s.points.size(), 15u);
            EXPECT_NEAR(s.points[7].z - s.points[0].z, 0.9f, 1e-4f);
            EXPECT_NEAR(s.points[14].x - s.points[0].x, 2.0f * 1.9f, 1e-4f);
            EXPECT_NEAR(s.hold, 10.5f / 22.0f + 0.05f, 1e-4f);
            EXPECT_TRUE(s.dissolved);
        }
        return Result{hp - them->hp, w.world->count("paint"), band};
    };
    const Result with = throw_one(true);
    const Result without = throw_one(false);
    // The step names its band whatever the world draws of it.
    EXPECT_TRUE(with.band);
    EXPECT_TRUE(without.band);
    EXPECT_NEAR(without.damage, 34.0f, 1e-3f);
    EXPECT_FLOAT_EQ(without.damage, with.damage);
    EXPECT_GT(without.paints, 0);
    EXPECT_EQ(without.paints, with.paints);
}

// Mend: a replayed level was allowed up to 2, giving a 21 m crescent from one message.
TEST_F(ChargeTest, AReplayedLevelIsHeldToOneAndAReplayAnnouncesNothing) {
    struct Case {
        float level;
        float reach;
    } cases[] = {
        {2.0f, 14.0f},
        {-1.0f, 7.0f},
        {std::numeric_limits<float>::quiet_NaN(), 10.5f},
        {std::numeric_limits<float>::infinity(), 10.5f},
    };
    duel(20.0f);
    for (const Case& c : cases) {
        thrower->charge()._run_ink_crescent({0, 0, 1}, c.level, {5, 0, 0}, true);
        InkCrescentCarrier* k = carrier();
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->shape().reach, c.reach, 1e-4f) << c.level;
        EXPECT_NEAR(k->global_position().x, 5.0f, 1e-4f);  // from the given origin
        fly_out();
        EXPECT_NEAR(k->travelled(), c.reach, 22.0f * STEP) << c.level;
    }
    EXPECT_TRUE(crescents.empty());
    EXPECT_EQ(sound_count("assets/audio/crescent_release.wav"), 0);
    // A replay from a non-finite origin flies nowhere.
    const size_t before = carriers().size();
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, true);
    EXPECT_EQ(carriers().size(), before);
}

// Mend: a carrier outlived a restart and struck a fighter of the new match.
TEST_F(ChargeTest, ANewMatchEndsACrescentInFlight) {
    duel(9.0f);
    const float hp = rival->hp;
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
    step(5);
    ASSERT_NE(carrier(), nullptr);
    world->generation += 1;
    step();
    tree.flush_deletions();
    EXPECT_EQ(world->find_child("InkCrescentCarrier"), nullptr);
    step(40);
    EXPECT_FLOAT_EQ(rival->hp, hp);
    // The throw of the new match flies as usual.
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
    step(40);
    EXPECT_LT(rival->hp, hp);
}

TEST_F(ChargeTest, TheChargeRingFollowsTheFighterAndEndsWithTheCharge) {
    world->offers_shapes = true;
    duel();
    hold_until_charging();
    ASSERT_EQ(world->shapes.size(), 1u);
    const RecordingWorld::Shape& ring = world->shapes[0];
    EXPECT_EQ(ring.points.size(), 41u);
    EXPECT_EQ(ring.follow, thrower);
    const glm::vec3 at = thrower->global_position();
    EXPECT_NEAR(glm::length(glm::vec2(ring.points[0].x - at.x, ring.points[0].z - at.z)), 1.05f, 0.05f);
    EXPECT_NEAR(ring.points[0].y, at.y + 0.05f, 0.01f);
    EXPECT_FALSE(world->shapes[0].dissolved);
    release("attack");
    step();
    EXPECT_TRUE(world->shapes[0].dissolved);
}

namespace {

// The band breaks up as it dissolves: three drops from its back half paint the floor where they land a
// moment after the flight, the step's ink whether or not anyone draws the band; none once a new match began.
TEST_F(ChargeTest, TheBandBreaksUpIntoThreeDropsThatPaintTheFloorAfterTheFlight) {
    duel(30.0f);
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
    fly_out();
    ASSERT_NE(carrier(), nullptr);
    const glm::vec3 end = carrier()->global_position();
    EXPECT_EQ(world->count("ink"), 0);
    step(45);  // the drops fly at most 0.5 s
    ASSERT_EQ(world->count("ink"), 3);
    for (const auto& c : world->calls) {
        if (c.what != "ink") continue;
        EXPECT_NEAR(c.position.y, 0.0f, 1e-3f);
        EXPECT_LT(glm::distance(glm::vec2(c.position.x, c.position.z), glm::vec2(end.x, end.z)), 6.0f);
    }
    world->calls.clear();
    thrower->charge()._run_ink_crescent({0, 0, 1}, 1.0f);
    step(5);
    world->generation += 1;
    step(60);
    EXPECT_EQ(world->count("ink"), 0);
}

}  // namespace
