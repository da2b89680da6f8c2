// Melee and damage: the combo's tiers and window, the strike window on the fixed step, the hit cone,
// cancelled strikes, take_damage's rules, the knockdown's phases and wall splat, and fall death.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"

using namespace fighter_test;

namespace {

class FighterCombatTest : public ::testing::Test, public FighterWorldFixture {
protected:
    // The player at the origin facing +z, the rival `gap` metres ahead facing it; both on the floor.
    void duel(float gap = 2.0f) {
        attacker = fighter("Player", {0, 0, 0});
        victim = fighter("Enemy", {0, 0, gap}, true);
        attacker->target = victim;
        victim->target = attacker;
        settle();
        attacker->set_facing_yaw(0.0f);
        victim->set_facing_yaw(3.14159265f);
        attacker->damage_mult = 1.0f;
        victim->damage_mult = 1.0f;
    }
    // A brush tip marker, so the strike window runs its full timing.
    void give_tip(Fighter* f) {
        f->presentation().brush_tip = f->make_child<platform::Node3D>("BrushTip");
        f->presentation().brush_tip->set_position({0.3f, 1.1f, 0.5f});
    }
    Fighter* attacker = nullptr;
    Fighter* victim = nullptr;
};

}  // namespace

TEST_F(FighterCombatTest, TiersCycleWithinTheWindowAndRestartAfterIt) {
    duel();
    victim->invuln = 100.0f;  // only the attacker's timing is watched
    const float cds[] = {0.4f - 0.06f, 0.41f - 0.06f, 0.64f - 0.02f};
    for (int round = 0; round < 2; ++round) {
        for (int tier = 0; tier < 3; ++tier) {
            attacker->do_attack();
            EXPECT_EQ(attacker->combo_index, tier) << "round " << round;
            EXPECT_NEAR(attacker->attack_cd, cds[tier], 1e-5f);
            EXPECT_NEAR(attacker->combo_window, tier < 2 ? 1.12f : 0.0f, 1e-5f);
            // A press during the cooldown does nothing.
            attacker->do_attack();
            EXPECT_EQ(attacker->combo_index, tier);
            step(static_cast<int>(std::ceil(cds[tier] / STEP)) + 1);
        }
        // After tier 2 the next press starts again at tier 0, with the full window.
    }
    // A press after the window has closed starts at tier 0 too.
    attacker->do_attack();
    ASSERT_EQ(attacker->combo_index, 0);
    step(static_cast<int>(1.13f / STEP) + 1);
    attacker->do_attack();
    EXPECT_EQ(attacker->combo_index, 0);
}

TEST_F(FighterCombatTest, StrikeWindowKeepsItsTimesOnTheStep) {
    duel();
    give_tip(attacker);
    const float hp = victim->hp;
    attacker->do_attack();  // tier 0: held from 0.15 s, arc at 0.21 s
    // 12 steps are 0.2 s: the victim is in the cone, but the arc has not fired, so no hit yet.
    step(12);
    EXPECT_EQ(world->count("arc"), 0);
    EXPECT_FLOAT_EQ(victim->hp, hp);
    step(1);
    EXPECT_EQ(world->count("arc"), 1);
    EXPECT_FLOAT_EQ(victim->hp, hp - 13.0f);

    // With the clock stopped the window creeps on at 0.0001 s a step: 200 steps are 0.02 s.
    step(30);
    attacker->do_attack();  // tier 1: arc at 0.15 s
    tree.set_time_scale(0.0);
    step(200);
    EXPECT_EQ(world->count("arc"), 1);
    tree.set_time_scale(1.0);
    step(8);  // 0.02 + 8/60 = 0.153 s
    EXPECT_EQ(world->count("arc"), 2);
    EXPECT_EQ(attacker->combo_index, 1);
}

TEST_F(FighterCombatTest, WithoutABrushTipTheStrikeResolvesOnTheNextStep) {
    duel();
    const float hp = victim->hp;
    attacker->do_attack();
    EXPECT_FLOAT_EQ(victim->hp, hp);
    step();
    EXPECT_EQ(world->count("arc"), 1);
    EXPECT_FLOAT_EQ(victim->hp, hp - 13.0f);
    // The follow-up of a landed hit: stun, ki, the hit event's strength, floor ink at the victim.
    EXPECT_GE(victim->stun_time, 0.06f - 1e-5f);
    EXPECT_FLOAT_EQ(attacker->ink, 4.0f);
    EXPECT_EQ(world->count("paint"), 1);
}

TEST_F(FighterCombatTest, ACancelledStrikeHasNoArcNoHitAndNoPaint) {
    duel();
    give_tip(attacker);
    const float hp = victim->hp;
    double strength = -1.0;
    attacker->hit_landed.connect(world, [&](glm::vec3, glm::vec4, double s) { strength = s; });
    attacker->do_attack();
    step(5);
    attacker->_interrupt_actions();
    step(40);
    EXPECT_EQ(world->count("arc"), 0);
    EXPECT_EQ(world->count("paint"), 0);
    EXPECT_FLOAT_EQ(victim->hp, hp);
    EXPECT_EQ(strength, -1.0);
    // The next attack lands and reports tier 0's strength.
    step(30);
    attacker->do_attack();
    step(20);
    EXPECT_NEAR(strength, 0.085, 1e-6);
}

TEST_F(FighterCombatTest, HitConeCases) {
    Fighter* me = fighter("Player", {0, 0, 0});
    Fighter* rival = fighter("Enemy", {0, 0, 3}, true);
    me->target = rival;
    rival->target = me;
    box("Pillar", {20, 1.5f, 1.5f}, {1, 3, 0.4f});  // stands between x = 20 and a rival beyond it
    settle();
    struct Case {
        const char* name;
        glm::vec3 me_at;
        glm::vec3 rival_at;
        bool ai;
        bool hit;
    } cases[] = {
        {"inside the range", {0, 0, 0}, {0, 0, 3.0f}, false, true},
        {"within the player's forgiveness", {0, 0, 0}, {0, 0, 3.35f}, false, true},
        {"past the AI's forgiveness", {0, 0, 0}, {0, 0, 3.35f}, true, false},
        {"past every forgiveness", {0, 0, 0}, {0, 0, 3.45f}, false, false},
        {"at the arc's edge", {0, 0, 0}, {1.5f, 0, 1.0f}, false, true},
        {"past the arc's edge", {0, 0, 0}, {1.6f, 0, 1.0f}, false, false},
        {"behind", {0, 0, 0}, {0, 0, -0.5f}, false, false},
        {"on top of the attacker", {0, 0, 0}, {0, 0, 0.005f}, false, true},
        {"2.2 m above", {0, 0, 0}, {0, 2.2f, 1.0f}, false, true},
        {"2.3 m above", {0, 0, 0}, {0, 2.3f, 1.0f}, false, false},
        {"beside, facing too little for anyone", {0, 0, 0}, {1.4f, 0, 0.06f}, false, false},
        {"beside, facing enough for a player", {0, 0, 0}, {1.2f, 0, 0.2f}, false, true},
        {"beside, facing too little for the AI", {0, 0, 0}, {1.2f, 0, 0.2f}, true, false},
        {"behind a pillar", {20, 0, 0}, {20, 0, 3.0f}, false, false},
    };
    for (const Case& c : cases) {
        me->is_enemy = c.ai;
        rival->is_enemy = !c.ai;
        me->set_global_position(c.me_at);
        me->set_facing_yaw(0.0f);
        rival->set_global_position(c.rival_at);
        const Fighter* got = me->melee()._resolve_brush_hit_target(3.1f, 1.16f);
        EXPECT_EQ(got != nullptr, c.hit) << c.name;
    }
}

TEST_F(FighterCombatTest, TakeDamageRules) {
    struct Case {
        const char* name;
        bool victim_is_player;  // the player's rival is the local AI
        float hp;
        float invuln;
        bool remote_copy;
        float shield_ratio;
        float amount;
        glm::vec3 knock;
        bool landed;
        float hp_lost;
        bool knocked_down;
    } cases[] = {
        {"remote copy", false, 78, 0, true, 0, 20, {7, 0, 0}, true, 0, false},
        {"invulnerable", false, 78, 0.5f, false, 0, 20, {7, 0, 0}, false, 0, false},
        {"already dead", false, 0, 0, false, 0, 20, {7, 0, 0}, false, 0, false},
        {"plain hit", false, 78, 0, false, 0, 20, {3, 0, 0}, true, 20, false},
        {"knockdown at 6.8", false, 78, 0, false, 0, 10, {6.8f, 0, 0}, true, 10, true},
        {"shield 0.4", false, 78, 0, false, 0.4f, 20, {7, 0, 0}, true, 12, false},
        {"shield 0.76", false, 78, 0, false, 0.76f, 20, {7, 0, 0}, true, 4.8f, false},
        {"shield 0.86", false, 78, 0, false, 0.86f, 20, {7, 0, 0}, true, 2.8f, false},
        {"shield blocks at most 88 %", false, 78, 0, false, 1.0f, 20, {30, 0, 0}, true, 2.4f, true},
        {"a shield leaves nothing of a tiny hit", false, 78, 0, false, 0.5f, 0.015f, {0, 0, 0}, false, 0, false},
        {"against the AI: 82 %, still knocked down", true, 78, 0, false, 0, 10, {7, 0, 0}, true, 8.2f, true},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* player = w.fighter("Player", {0, 0, 0});
        Fighter* rival = w.fighter("Enemy", {0, 0, 5}, true);
        player->target = rival;
        rival->target = player;
        w.settle();
        player->damage_mult = rival->damage_mult = 1.0f;
        Fighter* v = c.victim_is_player ? player : rival;
        v->hp = c.hp;
        v->invuln = c.invuln;
        v->net_predicted = c.remote_copy;
        if (c.shield_ratio > 0.0f) {
            v->shield_time = 2.0f;
            v->damage().shield_block_ratio = c.shield_ratio;
        }
        EXPECT_EQ(v->take_damage(c.amount, c.knock), c.landed) << c.name;
        EXPECT_NEAR(c.hp - v->hp, c.hp_lost, 1e-4f) << c.name;
        EXPECT_EQ(v->is_knocked_down(), c.knocked_down) << c.name;
    }
}

TEST_F(FighterCombatTest, HitsMoveStunAndFlingAsTheirSizeSays) {
    duel(5.0f);
    // A plain hit adds its knockback, stuns by its size and sets the recoil.
    victim->take_damage(10.0f, {2, 1, 0});
    EXPECT_NEAR(victim->velocity.x, 2.0f, 1e-4f);
    EXPECT_NEAR(victim->velocity.y, 1.0f, 1e-4f);
    EXPECT_NEAR(victim->stun_time, 0.06f, 1e-5f);
    EXPECT_NEAR(victim->damage().hit_recoil_duration, 0.148f, 1e-5f);
    EXPECT_NEAR(victim->damage().hit_recoil_amount, 0.38f, 1e-5f);
    // A hit that kills flings the body along the knock at 1.2 x |knock| + 4 (7 to 13) and 5.2 up,
    // facing back along it, and plays no knockdown.
    int deaths = 0;
    victim->died.connect(world, [&deaths] { ++deaths; });
    victim->hp = 5.0f;
    victim->velocity = glm::vec3(0.0f);
    EXPECT_TRUE(victim->take_damage(10.0f, {3, 0, 0}));
    EXPECT_EQ(deaths, 1);
    EXPECT_NEAR(victim->velocity.x, 7.6f, 1e-4f);
    EXPECT_NEAR(victim->velocity.y, 5.2f, 1e-4f);
    EXPECT_NEAR(victim->facing().x, -1.0f, 1e-3f);
    EXPECT_FALSE(victim->is_knocked_down());
    EXPECT_FALSE(victim->input_enabled);
    EXPECT_FALSE(victim->take_damage(10.0f));  // the dead take no more hits
    EXPECT_EQ(deaths, 1);
}

TEST_F(FighterCombatTest, KnockdownPhasesTakeTheirTimes) {
    duel(5.0f);
    ASSERT_TRUE(victim->take_damage(5.0f, {0, 0, 7.0f}));
    ASSERT_EQ(victim->damage().knockdown_phase, 1);
    EXPECT_GE(victim->stun_time, 6.0f);
    auto steps_until = [&](int phase) {
        int n = 0;
        while (victim->damage().knockdown_phase != phase && n < 600) {
            step();
            ++n;
        }
        return n * STEP;
    };
    // Flying until landed and at least 0.8 x 1.7 / 1.55 s, lying 0.32 s, getting up 2.6 / 2.05 x 0.94 s.
    EXPECT_NEAR(steps_until(2), 0.8f * 1.7f / 1.55f, STEP);
    EXPECT_TRUE(victim->is_on_floor());
    EXPECT_GE(victim->invuln, 0.32f + 2.6f / 2.05f + 0.3f - STEP);
    EXPECT_FALSE(victim->can_act());
    EXPECT_NEAR(steps_until(3), 0.32f, STEP);
    EXPECT_NEAR(steps_until(0), 2.6f / 2.05f * 0.94f, STEP);
    EXPECT_FLOAT_EQ(victim->stun_time, 0.0f);
    EXPECT_GE(victim->invuln, 0.25f);
    EXPECT_TRUE(victim->can_act());
}

TEST_F(FighterCombatTest, AKnockdownIntoAWallSplatsOnceAndBouncesBack) {
    attacker = fighter("Player", {0, 0, 0});
    victim = fighter("Enemy", {0, 0, 2}, true);
    attacker->target = victim;
    victim->target = attacker;
    box("Wall", {0, 2, 3.6f}, {6, 4, 0.4f});  // its near face 1.1 m behind the victim
    settle();
    ASSERT_TRUE(victim->take_damage(5.0f, {0, 0, 7.0f}));
    const int ink_after_hit = world->count("ink");  // the splash behind, from the hit itself
    bool bounced = false;
    for (int i = 0; i < 60 && world->count("wall_impact") == 0; ++i) step();
    ASSERT_EQ(world->count("wall_impact"), 1);
    // The flight met the wall at 8 m/s; it bounces back at a quarter of that.
    bounced = victim->velocity.z < -1.5f;
    EXPECT_TRUE(bounced) << victim->velocity.z;
    for (int i = 0; i < 120; ++i) step();
    EXPECT_EQ(world->count("wall_impact"), 1);
    EXPECT_EQ(world->count("ink"), ink_after_hit + 1);
}

TEST_F(FighterCombatTest, AFallKillsOnceThroughAShield) {
    Fighter* f = fighter("Player", {100, 0, 0});  // off the floor's edge
    f->shield_time = 99.0f;
    f->damage().shield_block_ratio = 1.0f;
    int deaths = 0;
    f->died.connect(world, [&deaths] { ++deaths; });
    for (int i = 0; i < 400; ++i) step();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(f->hp, 0.0f);
}

TEST_F(FighterCombatTest, HealFullClearsAFightersState) {
    duel(5.0f);
    victim->take_damage(5.0f, {0, 0, 7.0f});
    victim->surge_time = 3.0f;
    victim->ink = 40.0f;
    victim->heal_full();
    EXPECT_FLOAT_EQ(victim->hp, victim->max_hp);
    EXPECT_FALSE(victim->is_knocked_down());
    EXPECT_FLOAT_EQ(victim->stun_time, 0.0f);
    EXPECT_FLOAT_EQ(victim->surge_time, 0.0f);
    EXPECT_FLOAT_EQ(victim->ink, 0.0f);  // out of gun mode ki empties
    EXPECT_TRUE(victim->input_enabled);
}
