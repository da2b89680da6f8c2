// Melee and damage: the combo's tiers and window, the strike window on the fixed step, the hit cone,
// cancelled strikes, take_damage's rules, the knockdown's phases and wall splat, and fall death.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_brush.h"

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
        f->brush().set_tip_for_test(f->make_child<platform::Node3D>("BrushTip"));
        f->brush().tip()->set_position({0.3f, 1.1f, 0.5f});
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
            attacker->melee().do_attack();
            EXPECT_EQ(attacker->melee().combo_index(), tier) << "round " << round;
            EXPECT_NEAR(attacker->melee().attack_cd(), cds[tier], 1e-5f);
            EXPECT_NEAR(attacker->melee().combo_window(), tier < 2 ? 1.12f : 0.0f, 1e-5f);
            // A press during the cooldown does nothing.
            attacker->melee().do_attack();
            EXPECT_EQ(attacker->melee().combo_index(), tier);
            step(static_cast<int>(std::ceil(cds[tier] / STEP)) + 1);
        }
        // After tier 2 the next press starts again at tier 0, with the full window.
    }
    // A press after the window has closed starts at tier 0 too.
    attacker->melee().do_attack();
    ASSERT_EQ(attacker->melee().combo_index(), 0);
    step(static_cast<int>(1.13f / STEP) + 1);
    attacker->melee().do_attack();
    EXPECT_EQ(attacker->melee().combo_index(), 0);
}

TEST_F(FighterCombatTest, StrikeWindowKeepsItsTimesOnTheStep) {
    duel();
    give_tip(attacker);
    const float hp = victim->hp;
    attacker->melee().do_attack();  // tier 0: held from 0.15 s, arc at 0.21 s
    // 12 steps are 0.2 s: the victim is in the cone, but the arc has not fired, so no hit yet.
    step(12);
    EXPECT_EQ(world->count("arc"), 0);
    EXPECT_FLOAT_EQ(victim->hp, hp);
    step(1);
    EXPECT_EQ(world->count("arc"), 1);
    EXPECT_FLOAT_EQ(victim->hp, hp - 13.0f);

    // With the clock stopped the window creeps on at 0.0001 s a step: 200 steps are 0.02 s.
    step(30);
    attacker->melee().do_attack();  // tier 1: arc at 0.15 s
    tree.set_time_scale(0.0);
    step(200);
    EXPECT_EQ(world->count("arc"), 1);
    tree.set_time_scale(1.0);
    step(8);  // 0.02 + 8/60 = 0.153 s
    EXPECT_EQ(world->count("arc"), 2);
    EXPECT_EQ(attacker->melee().combo_index(), 1);
}

TEST_F(FighterCombatTest, WithoutABrushTipTheStrikeResolvesOnTheNextStep) {
    duel();
    const float hp = victim->hp;
    attacker->melee().do_attack();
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
    attacker->melee().do_attack();
    step(5);
    attacker->_interrupt_actions();
    step(40);
    EXPECT_EQ(world->count("arc"), 0);
    EXPECT_EQ(world->count("paint"), 0);
    EXPECT_FLOAT_EQ(victim->hp, hp);
    EXPECT_EQ(strength, -1.0);
    // The next attack lands and reports tier 0's strength.
    step(30);
    attacker->melee().do_attack();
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
        bool autopilot = false;  // a player-side fighter the AI drives: the rival's rules
    } cases[] = {
        {"inside the range", {0, 0, 0}, {0, 0, 3.0f}, false, true},
        {"within the player's forgiveness", {0, 0, 0}, {0, 0, 3.35f}, false, true},
        // The AI's range is 3.1 x its reach 0.97 = 3.007 m, and 0.1 m forgiving.
        {"within the AI's reach and forgiveness", {0, 0, 0}, {0, 0, 3.08f}, true, true},
        {"past the AI's reach and forgiveness", {0, 0, 0}, {0, 0, 3.14f}, true, false},
        {"past the AI's forgiveness", {0, 0, 0}, {0, 0, 3.35f}, true, false},
        {"an autopilot has the AI's cone", {0, 0, 0}, {0, 0, 3.14f}, false, false, true},
        {"an autopilot within the AI's cone", {0, 0, 0}, {0, 0, 3.08f}, false, true, true},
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
        me->autopilot = c.autopilot;
        me->ai().idle = true;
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
        float moved = -1.0f;     // m/s the victim's x speed becomes (-1: not watched)
        bool autopilot = false;  // the victim is a player-side fighter the AI drives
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
        {"against the AI: 88 % of the knockback", true, 78, 0, false, 0, 10, {3, 0, 0}, true, 8.2f, false, 3.0f * 0.88f},
        {"a plain hit moves by its whole knockback", false, 78, 0, false, 0, 10, {3, 0, 0}, true, 10, false, 3.0f},
        {"an autopilot against the AI takes the whole hit", true, 78, 0, false, 0, 10, {3, 0, 0}, true, 10, false, 3.0f, true},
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
        player->autopilot = c.autopilot;
        player->ai().idle = true;
        v->hp = c.hp;
        v->invuln = c.invuln;
        v->net_predicted = c.remote_copy;
        if (c.shield_ratio > 0.0f) {
            v->shield_time = 2.0f;
            v->damage().shield_block_ratio = c.shield_ratio;
        }
        EXPECT_EQ(v->damage().take_damage(c.amount, c.knock), c.landed) << c.name;
        EXPECT_NEAR(c.hp - v->hp, c.hp_lost, 1e-4f) << c.name;
        EXPECT_EQ(v->damage().is_knocked_down(), c.knocked_down) << c.name;
        if (c.moved >= 0.0f) {
            EXPECT_NEAR(v->velocity.x, c.moved, 1e-4f) << c.name;
        }
    }
}

// Each combo tier lands its own damage and knockback; the third knocks down, the katana's lighter
// knock raised to the 7.0 minimum. A knockdown throws the victim at 1.05 x the knock (8 to 12.5 m/s)
// and 3.4 + 0.2 x the knock upward (4.6 to 7.2 m/s).
TEST_F(FighterCombatTest, EachTierLandsItsDamageAndKnockback) {
    struct Case {
        const char* weapon;
        int tier;
        float damage;
        float flat_speed;  // of the victim as the hit lands
        float up_speed;
        bool knocked_down;
    } cases[] = {
        {"brush", 0, 13.0f, 2.8f, 0.0f, false},
        {"brush", 1, 16.0f, 3.7f, 0.0f, false},
        {"brush", 2, 26.0f, 8.0f, 3.4f + 0.2f * 7.2f, true},
        {"katana", 0, 13.0f * 0.88f, 2.8f * 0.85f, 0.0f, false},
        {"katana", 2, 26.0f * 0.88f, 8.0f, 3.4f + 0.2f * 7.0f, true},
        {"demon", 2, 26.0f * 1.12f, 7.2f * 1.2f * 1.05f, 3.4f + 0.2f * 7.2f * 1.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " tier " + std::to_string(c.tier));
        FighterWorldFixture w;
        Fighter* me = w.fighter("Player", {0, 0, 0});
        Fighter* them = w.fighter("Enemy", {0, 0, 2.0f}, true);
        me->target = them;
        them->target = me;
        w.settle();
        me->set_facing_yaw(0.0f);
        me->damage_mult = them->damage_mult = 1.0f;
        me->weapon_id = c.weapon;
        // The press that makes this tier: the earlier tiers swung at nothing (the rival stepped out of
        // reach), each cooldown waited out, the window still open.
        them->set_global_position({0, 0, 9.0f});
        for (int k = 0; k < c.tier; ++k) {
            me->melee().do_attack();
            for (int n = 0; n < 120 && me->melee().attack_cd() > 0.0f; ++n) w.step();
        }
        ASSERT_EQ(me->melee().combo_index(), c.tier > 0 ? c.tier - 1 : 0);
        ASSERT_EQ(me->melee().combo_window() > 0.0f, c.tier > 0);
        me->velocity = glm::vec3(0.0f);
        me->set_global_position({0, 0, 0});
        me->set_facing_yaw(0.0f);
        them->set_global_position({0, 0, 2.0f});
        w.settle(1);
        glm::vec3 at_hit(-1.0f);
        me->hit_landed.connect(w.world, [&](glm::vec3, glm::vec4, double) { at_hit = them->velocity; });
        const float hp = them->hp;
        me->melee().do_attack();
        ASSERT_EQ(me->melee().combo_index(), c.tier);
        w.step();
        EXPECT_NEAR(hp - them->hp, c.damage, 1e-3f);
        EXPECT_NEAR(glm::length(glm::vec2(at_hit.x, at_hit.z)), c.flat_speed, 1e-3f);
        EXPECT_GT(at_hit.z, 0.0f) << "away from the attacker";
        EXPECT_NEAR(at_hit.y, c.up_speed, 1e-3f);
        EXPECT_EQ(them->damage().is_knocked_down(), c.knocked_down);
    }
}

TEST_F(FighterCombatTest, AKnockdownThrowsTheVictimByTheKnocksSize) {
    struct Case {
        float knock, flat, up;
    } cases[] = {
        {7.0f, 8.0f, 4.8f}, {10.0f, 10.5f, 5.4f}, {14.0f, 12.5f, 6.2f}, {20.0f, 12.5f, 7.2f}, {6.8f, 8.0f, 4.76f},
    };
    for (const Case& c : cases) {
        duel(5.0f);
        ASSERT_TRUE(victim->damage().take_damage(1.0f, {c.knock, 0, 0}));
        ASSERT_TRUE(victim->damage().is_knocked_down()) << c.knock;
        EXPECT_NEAR(victim->velocity.x, c.flat, 1e-3f) << c.knock;
        EXPECT_NEAR(victim->velocity.y, c.up, 1e-3f) << c.knock;
        EXPECT_NEAR(victim->facing().x, -1.0f, 1e-3f) << "it faces the way the hit came from";
        attacker->queue_free();
        victim->queue_free();
        step();
    }
}

// A rival that steps into the cone late is still struck up to the strike window's latest time
// (tier 0: 0.21 + 0.16 = 0.37, but no later than the cooldown 0.34 - 0.01 = 0.33 s), never after.
TEST_F(FighterCombatTest, ARivalSteppingInLateIsStruckUntilTheWindowsLatestTime) {
    struct Case {
        int steps_before;  // fixed steps of the window before the rival steps in
        bool struck;
    } cases[] = {{10, true}, {19, true}, {21, false}, {25, false}};
    for (const Case& c : cases) {
        duel(6.0f);  // out of reach
        give_tip(attacker);
        const float hp = victim->hp;
        attacker->melee().do_attack();
        step(c.steps_before);
        victim->set_global_position({0, 0, 2.0f});
        step(20);
        EXPECT_EQ(victim->hp < hp, c.struck) << "in after " << c.steps_before * STEP << " s";
        attacker->queue_free();
        victim->queue_free();
        step();
    }
}

// Who plays by which rules: a human player has its own lunge and dash and takes less from the AI;
// the local AI and a player-side fighter on autopilot (the headless runner's) both play the rival's.
TEST_F(FighterCombatTest, ThePlayerTheAiAndAnAutopilotPlayByTheirRules) {
    struct Case {
        const char* who;
        bool enemy;
        bool autopilot;
        float lunge;  // m/s of tier 0's lunge
        float dash;   // m/s at the start of a dash
    } cases[] = {
        {"the player", false, false, 6.4f, 18.5f},
        {"the local AI", true, false, 6.4f * 0.84f, 16.0f},
        {"an autopilot", false, true, 6.4f * 0.84f, 16.0f},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* me = w.fighter("Me", {0, 0, 0}, c.enemy);
        Fighter* them = w.fighter("Them", {0, 0, 8.0f}, !c.enemy);
        me->target = them;
        them->target = me;
        me->autopilot = c.autopilot;
        me->ai().idle = true;
        w.settle();
        me->set_facing_yaw(0.0f);
        me->melee().do_attack();
        EXPECT_NEAR(me->melee().attack_drive_speed, c.lunge, 1e-4f) << c.who;
        w.step(60);
        me->velocity = glm::vec3(0.0f);
        me->locomotion().do_dash();
        EXPECT_NEAR(glm::length(me->_flat_velocity()), c.dash, 1e-3f) << c.who;
    }
}

TEST_F(FighterCombatTest, HitsMoveStunAndFlingAsTheirSizeSays) {
    duel(5.0f);
    // A plain hit adds its knockback, stuns by its size and sets the recoil.
    victim->damage().take_damage(10.0f, {2, 1, 0});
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
    EXPECT_TRUE(victim->damage().take_damage(10.0f, {3, 0, 0}));
    EXPECT_EQ(deaths, 1);
    EXPECT_NEAR(victim->velocity.x, 7.6f, 1e-4f);
    EXPECT_NEAR(victim->velocity.y, 5.2f, 1e-4f);
    EXPECT_NEAR(victim->facing().x, -1.0f, 1e-3f);
    EXPECT_FALSE(victim->damage().is_knocked_down());
    EXPECT_FALSE(victim->input_enabled);
    EXPECT_FALSE(victim->damage().take_damage(10.0f));  // the dead take no more hits
    EXPECT_EQ(deaths, 1);
}

TEST_F(FighterCombatTest, KnockdownPhasesTakeTheirTimes) {
    duel(5.0f);
    ASSERT_TRUE(victim->damage().take_damage(5.0f, {0, 0, 7.0f}));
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
    // With the landing's invulnerability spent, getting up still gives 0.25 s of it.
    victim->invuln = 0.0f;
    EXPECT_NEAR(steps_until(0), 2.6f / 2.05f * 0.94f, STEP);
    EXPECT_FLOAT_EQ(victim->stun_time, 0.0f);
    EXPECT_NEAR(victim->invuln, 0.25f, 1e-5f);
    EXPECT_TRUE(victim->can_act());
}

TEST_F(FighterCombatTest, AKnockdownIntoAWallSplatsOnceAndBouncesBack) {
    attacker = fighter("Player", {0, 0, 0});
    victim = fighter("Enemy", {0, 0, 2}, true);
    attacker->target = victim;
    victim->target = attacker;
    box("Wall", {0, 2, 3.6f}, {6, 4, 0.4f});  // its near face 1.1 m behind the victim
    settle();
    ASSERT_TRUE(victim->damage().take_damage(5.0f, {0, 0, 7.0f}));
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
    victim->damage().take_damage(5.0f, {0, 0, 7.0f});
    victim->surge_time = 3.0f;
    victim->ink = 40.0f;
    victim->damage().heal_full();
    EXPECT_FLOAT_EQ(victim->hp, victim->max_hp);
    EXPECT_FALSE(victim->damage().is_knocked_down());
    EXPECT_FLOAT_EQ(victim->stun_time, 0.0f);
    EXPECT_FLOAT_EQ(victim->surge_time, 0.0f);
    EXPECT_FLOAT_EQ(victim->ink, 0.0f);  // out of gun mode ki empties
    EXPECT_TRUE(victim->input_enabled);
}

// Ryker's shoulder bash: a dash that meets the rival within 1.7 m, no more than about 72 degrees off
// its way, with a clear line, deals 14 with 9.5 m/s of knockback (a knockdown) and 2 m/s upward, and
// a heavy hit's 0.16 strength; once a dash, and only with the ability.
TEST_F(FighterCombatTest, TheShoulderBashStrikesOnceADashWhenTheRivalIsInItsWay) {
    struct Case {
        const char* name;
        glm::vec3 rival_at;
        bool ability;
        bool wall;
        bool struck;
    } cases[] = {
        {"ahead", {0, 0, 1.2f}, true, false, true},
        {"30 degrees off the way", {0.6f, 0, 1.04f}, true, false, true},
        {"beside", {1.2f, 0, 0.2f}, true, false, false},
        {"beyond 1.7 m", {0, 0, 1.8f}, true, false, false},
        {"without the ability", {0, 0, 1.2f}, false, false, false},
        {"behind a wall", {0, 0, 1.6f}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FighterWorldFixture w;
        Fighter* me = w.fighter("Player", {0, 0, 0}, false, "ryker");
        Fighter* them = w.fighter("Enemy", c.rival_at, true);
        me->target = them;
        them->target = me;
        if (c.wall) w.box("Wall", {0, 1.5f, 0.8f}, {4, 3, 0.3f});
        w.settle();
        me->_is_vroid_body = true;  // the ability is a roster body's
        me->abilities_enabled = c.ability;
        me->damage_mult = them->damage_mult = 1.0f;
        me->set_facing_yaw(0.0f);
        me->velocity = glm::vec3(0.0f);
        double strength = -1.0;
        me->hit_landed.connect(w.world, [&](glm::vec3, glm::vec4, double s) { strength = s; });
        const float hp = them->hp;
        me->locomotion().do_dash();  // along the facing: +z
        glm::vec3 thrown(0.0f);
        me->damage()._update_shoulder_bash();
        thrown = them->velocity;
        me->damage()._update_shoulder_bash();  // the same dash: no second strike
        EXPECT_NEAR(hp - them->hp, c.struck ? 14.0f : 0.0f, 1e-4f);
        EXPECT_EQ(them->damage().is_knocked_down(), c.struck);
        if (c.struck) {
            EXPECT_NEAR(strength, 0.16, 1e-6);
            // The knockdown's throw from 9.5 m/s: 1.05 x 9.5 along the bash, 3.4 + 0.2 x 9.5 up.
            EXPECT_NEAR(glm::length(glm::vec2(thrown.x, thrown.z)), 9.5f * 1.05f, 1e-3f);
            EXPECT_NEAR(thrown.y, 3.4f + 0.2f * 9.5f, 1e-3f);
        } else {
            EXPECT_EQ(strength, -1.0);
        }
    }
}

// In play the dash's own steps run the bash: one strike however long the rival stays in front.
TEST_F(FighterCombatTest, ADashIntoTheRivalBashesItOnce) {
    attacker = fighter("Player", {0, 0, 0}, false, "ryker");
    victim = fighter("Enemy", {0, 0, 1.4f}, true);
    attacker->target = victim;
    victim->target = attacker;
    settle();
    attacker->_is_vroid_body = true;
    attacker->abilities_enabled = true;
    attacker->damage_mult = victim->damage_mult = 1.0f;
    attacker->set_facing_yaw(0.0f);
    int hits = 0;
    attacker->hit_landed.connect(world, [&](glm::vec3, glm::vec4, double) { ++hits; });
    const float hp = victim->hp;
    attacker->locomotion().do_dash();
    step(20);
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(hp - victim->hp, 14.0f, 1e-4f);
}
