// The rival's AI on a headless floor: perception and search, a high rival, a rival above, the punish
// chances, difficulty and style, obstacle steering, the unstuck run, the wells mode's charge stage,
// chances under slow time, a duelist that closes in round cover and lands its hits, the way round
// cover, and a quiet duel that the rival ends.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "fighter_test_world.h"
#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter_ai_math.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_brush.h"
#include "platform/physics/collision_object.h"
#include "game/world/world_ray.h"

using namespace fighter_test;

namespace {

class FighterAiTest : public ::testing::Test, public FighterWorldFixture {
protected:
    explicit FighterAiTest(bool arena = false) : FighterWorldFixture(arena) {}
    // The AI at the origin facing +z, the player-side rival at `at`, standing still.
    void duel(const glm::vec3& at, AiStyle style = AiStyle::Duelist) {
        rival = fighter("Player", at);
        ai = fighter("Enemy", {0, 0, 0}, true, "nova", true);
        ai->target = rival;
        rival->target = ai;
        ai->set_ai_style(style);
        ai->ai().idle = true;
        settle();
        ai->ai().idle = false;
        ai->set_facing_yaw(0.0f);
    }
    float flat_speed(const Fighter* f) const { return glm::length(glm::vec2(f->velocity.x, f->velocity.z)); }
    Fighter* ai = nullptr;
    Fighter* rival = nullptr;
};

float constant = 0.5f;  // what an injected random source answers

}  // namespace

TEST_F(FighterAiTest, ARivalFarAboveIsHeldNotChased) {
    // A platform 7 m up whose near edge is 6 m away: the rival on it is in sight, 6.5 m off.
    box("Platform", {0, 6.9f, 7.0f}, {2, 0.2f, 2});
    duel({0, 7.05f, 6.5f});
    ai->ink = 30.0f;
    step(20);
    // Between 4.5 and 9 m with the rival in sight the AI stands its ground and gathers ki.
    EXPECT_TRUE(ai->is_on_floor());
    EXPECT_LT(flat_speed(ai), 0.1f);
    EXPECT_GT(ai->ink, 30.0f);
}

TEST_F(FighterAiTest, ARivalOnALedgeGetsAKiJumpAndAirShots) {
    box("Ledge", {0, 1.5f, 4.0f}, {3, 3, 2});
    duel({0, 3.05f, 4.0f});
    ai->ink = 40.0f;
    ai->ai().decision_timer = 0.0f;
    step();
    EXPECT_GT(ai->velocity.y, 0.0f);  // off the floor on the ki jump
    EXPECT_NEAR(ai->ai().decision_timer, 0.72f, 1e-5f);  // set after this step's count-down
    EXPECT_NEAR(ai->ink, 20.0f, 1e-3f);
    // Airborne with the gap below 5.4 m and the swing ready: an air shot.
    bool shot = false;
    for (int i = 0; i < 30 && !ai->is_on_floor(); ++i) {
        step();
        shot = shot || ai->melee().attack_cd() > 0.0f;
    }
    EXPECT_TRUE(shot);
}

TEST_F(FighterAiTest, AMissedAttackIsPunishedWithTheStyleAndSkillChance) {
    struct Case {
        AiStyle style;
        int level;
        float chance;  // base x skill, capped at 1
    };
    const Case cases[] = {
        {AiStyle::Counter, 2, 1.0f},
        {AiStyle::Counter, 1, 1.0f},
        {AiStyle::Counter, 0, 0.85f * 0.7f},
        {AiStyle::RuneCaster, 0, 0.4f * 0.7f},
        {AiStyle::RuneCaster, 1, 0.4f * 1.3f},
        {AiStyle::RuneCaster, 2, 0.4f * 1.75f},
    };
    for (const Case& c : cases) {
        for (const float margin : {-0.01f, 0.01f}) {
            const float r = c.chance + margin;
            if (r >= 1.0f) continue;
            SCOPED_TRACE(std::string(ai_style_name(c.style)) + " level " + std::to_string(c.level) + " roll " + std::to_string(r));
            duel({0, 0, 2.4f}, c.style);
            ai->ai().set_ai_difficulty(c.level);
            ai->ai().random_source = [r] { return static_cast<double>(r); };
            ai->ai().dash_timer = 100.0f;  // no evading: only the punish is watched
            ai->move_speed = 0.0f;         // it keeps its distance while backing off
            rival->set_facing_yaw(0.0f);   // the rival swings away from the AI: a miss
            // A brush tip, so the swing runs its whole strike window as the AI watches.
            rival->brush().set_tip_for_test(rival->make_child<platform::Node3D>("BrushTip"));
            rival->brush().tip()->set_position({0.3f, 1.1f, 0.5f});
            step();
            ai->melee().set_attack_cd(0.0f);
            rival->melee().do_attack();
            ASSERT_TRUE(rival->melee().is_attack_threatening());
            int guard = 0;
            while (rival->melee().is_attack_threatening() && ++guard < 120) {
                step();
                if (rival->melee().is_attack_threatening()) {
                    EXPECT_EQ(ai->melee().attack_cd(), 0.0f) << "no strike during the attack";
                }
            }
            step(3);
            EXPECT_EQ(ai->melee().attack_cd() > 0.0f, margin < 0.0f);
            EXPECT_EQ(ai->ai().punish_window, 0.0f);  // closed whatever the roll gave
            rival->queue_free();
            ai->queue_free();
            step();
        }
    }
}

TEST_F(FighterAiTest, DifficultyRefillsAFullFighterAndOnlyClampsAHurtOne) {
    duel({0, 0, 20.0f});
    const float expected_max[] = {70.2f, 78.0f, 89.7f};
    const float expected_power[] = {0.85f, 1.0f, 1.15f};
    for (int level = 0; level < 3; ++level) {
        ai->ai().set_ai_difficulty(level);
        EXPECT_NEAR(ai->max_hp, expected_max[level], 1e-3f);
        EXPECT_NEAR(ai->hp, expected_max[level], 1e-3f);
        EXPECT_NEAR(ai->damage_mult, expected_power[level], 1e-5f);
    }
    ai->hp = 80.0f;  // hurt at level 2
    ai->ai().set_ai_difficulty(0);
    EXPECT_NEAR(ai->hp, 70.2f, 1e-3f);  // clamped to the new maximum
    ai->hp = 50.0f;
    ai->ai().set_ai_difficulty(2);
    EXPECT_NEAR(ai->hp, 50.0f, 1e-3f);  // kept, not filled
    EXPECT_NEAR(ai->max_hp, 89.7f, 1e-3f);
    // Out-of-range levels clamp; a player's fighter is not the AI's to change.
    ai->ai().set_ai_difficulty(9);
    EXPECT_NEAR(ai->ai().tempo, 1.6f, 1e-6f);
    ai->ai().set_ai_difficulty(-3);
    EXPECT_NEAR(ai->ai().tempo, 0.8f, 1e-6f);
    const float player_max = rival->max_hp;
    rival->ai().set_ai_difficulty(2);
    EXPECT_EQ(rival->max_hp, player_max);
}

TEST_F(FighterAiTest, AnUnknownStyleIsTheGreenDuelist) {
    duel({0, 0, 20.0f}, AiStyle::Counter);
    EXPECT_EQ(ai->ai().get_ai_style_display_name(), "COUNTER FIGHTER");
    // A name from outside that is none of the three ids.
    ASSERT_FALSE(ai_style_from_name("berserker").has_value());
    ai->set_ai_style(ai_style_or_duelist("berserker"));
    EXPECT_EQ(ai->ai_style, AiStyle::Duelist);
    EXPECT_EQ(ai->ai().get_ai_style_display_name(), "DUELIST");
    EXPECT_NEAR(ai->ink_color.r, 0.18f, 1e-5f);
    EXPECT_NEAR(ai->ink_color.g, 0.9f, 1e-5f);
    EXPECT_NEAR(ai->ink_color.b, 0.28f, 1e-5f);
}

TEST_F(FighterAiTest, AWallAheadSteersToTheClearerSideAndKeepsItForAMoment) {
    duel({0, 0, 30.0f});
    box("Wall", {0, 1.5f, 1.5f}, {6, 3, 0.4f});
    step();
    const glm::vec3 d(0, 0, 1);
    const glm::vec3 side(-1, 0, 0);  // the side of +z
    // Both diagonals equally clear: +1.
    glm::vec3 steer = ai->ai()._ai_obstacle_steer(d);
    EXPECT_NEAR(glm::distance(steer, side * 0.9f), 0.0f, 1e-5f);
    // The +1 diagonal closes up; the choice holds for 1200 ms all the same.
    box("Post", {-1.0f, 1.0f, 1.0f}, {0.4f, 2, 0.4f});
    step();
    clock.advance_usec(1000 * 1000);
    steer = ai->ai()._ai_obstacle_steer(d);
    EXPECT_NEAR(glm::distance(steer, side * 0.9f), 0.0f, 1e-5f);
    clock.advance_usec(250 * 1000);
    steer = ai->ai()._ai_obstacle_steer(d);
    EXPECT_NEAR(glm::distance(steer, -side * 0.9f), 0.0f, 1e-5f);
    // A clear way: no steering.
    EXPECT_EQ(ai->ai()._ai_obstacle_steer(-d), glm::vec3(0.0f));
}

TEST_F(FighterAiTest, PushingIntoAWallStartsTheUnstuckRunAndAKneeHighBlockIsHopped) {
    duel({0, 0, -30.0f});
    box("Wall", {0, 1.5f, 0.6f}, {8, 3, 0.4f});
    step();
    ai->ai().idle = true;  // the test commands the push itself
    FighterAi& brain = ai->ai();
    brain.progress_pos = ai->global_position();
    brain.progress_timer = 0.0f;
    bool started = false;
    for (int i = 0; i < 45 && !started; ++i) {
        brain._move_along({0, 0, 1}, 0.7f);
        step();
        brain._ai_update_progress(STEP);
        started = brain.unstuck_time > 0.0f;
    }
    // The wall leaves almost no velocity after the slide, but the AI commanded 5.3 m/s.
    EXPECT_TRUE(started);
    EXPECT_NEAR(brain.unstuck_time, 0.7f, 1e-6f);
    EXPECT_LT(brain.unstuck_dir.z, 0.5f);  // never the blocked way
    EXPECT_LT(ai->velocity.y, 1.0f);  // a full wall is no hop

    // Walking freely never starts one.
    brain.unstuck_time = 0.0f;
    ai->set_global_position({10, 0, 0});
    step();
    brain.progress_pos = ai->global_position();
    brain.progress_timer = 0.0f;
    for (int i = 0; i < 45; ++i) {
        brain._move_along({1, 0, 0}, 0.7f);
        step();
        brain._ai_update_progress(STEP);
    }
    EXPECT_EQ(brain.unstuck_time, 0.0f);

    // A knee-high block ahead with nothing at chest height: the run starts with a jump.
    box("Kerb", {20, 0.3f, 0.7f}, {4, 0.6f, 0.4f});
    ai->set_global_position({20, 0, 0});
    ai->set_facing_yaw(0.0f);
    step();
    brain._ai_start_unstuck();
    EXPECT_GT(ai->velocity.y, 0.0f);
}

TEST_F(FighterAiTest, TheChargeStageStandsStillOnlyWhereChargingGains) {
    for (const bool wells : {false, true}) {
        SCOPED_TRACE(wells ? "wells" : "duel");
        world->calls.clear();
        duel({0, 0, 14.0f});
        ai->wells_mode = wells;
        ai->ink = 0.0f;
        ai->ai().decision_timer = 0.0f;
        step(30);
        if (wells) {
            // No ki to gain: the duelist closes in instead of standing.
            EXPECT_NEAR(flat_speed(ai), 0.7f * ai->move_speed, 0.1f);
            EXPECT_EQ(ai->ink, 0.0f);
        } else {
            EXPECT_LT(flat_speed(ai), 0.1f);
            EXPECT_GT(ai->ink, 10.0f);
        }
        rival->queue_free();
        ai->queue_free();
        step();
    }
}

TEST_F(FighterAiTest, ChancesAndTurnsPerStepFollowGameTime) {
    duel({0, 0, 30.0f});
    FighterAi& brain = ai->ai();
    brain.random_source = [] { return static_cast<double>(constant); };
    // 0.34 a step at 60 steps a second; a fifth of a step gets 1 - 0.66^0.2 = 0.080.
    constant = 0.1f;
    EXPECT_TRUE(brain._roll_per_step(0.34f, STEP));
    EXPECT_FALSE(brain._roll_per_step(0.34f, STEP * 0.2f));
    constant = 0.079f;
    EXPECT_TRUE(brain._roll_per_step(0.34f, STEP * 0.2f));
    // Five fifth-steps turn as far as one whole step.
    ai->set_facing_yaw(0.0f);
    brain._turn_toward({1, 0, 0}, 0.15f, STEP);
    const float whole = ai->facing_yaw();
    ai->set_facing_yaw(0.0f);
    for (int i = 0; i < 5; ++i)
        brain._turn_toward({1, 0, 0}, 0.15f, STEP * 0.2f);
    EXPECT_NEAR(ai->facing_yaw(), whole, 1e-4f);
    EXPECT_NEAR(whole, 0.15f * 1.5707963f, 1e-4f);
    // The phase is the fighter's own and stays the same for the same fighter.
    EXPECT_GE(brain.phase(), 0);
    EXPECT_LE(brain.phase(), 6);
    EXPECT_EQ(brain.phase(), ai->ai().phase());
}

// The line of sight and the probe ahead keep the last box of the arena that blocked them; every answer
// is still the arena's own: as the rival moves behind a wall and out past its edges, as the wall moves
// away and back, when its shape is switched off, when it is freed, and when the eye stands inside it.
TEST_F(FighterAiTest, SightAndTheProbeAheadAnswerAsTheArenaWhateverBecomesOfTheBoxThatBlockedThem) {
    duel({0, 0, 12.0f});
    platform::StaticBody3D* wall = box("Wall", {0, 1.5f, 6.0f}, {4, 3, 0.4f});
    step();
    FighterAi& brain = ai->ai();
    brain.idle = true;  // nothing moves but what the test moves
    auto arena_clear = [&](const glm::vec3& from, const glm::vec3& to) { return !world_ray(&tree, from, to); };
    auto sight_matches = [&](const char* what) {
        const glm::vec3 eye = ai->global_position() + glm::vec3(0, 1.25f, 0);
        const glm::vec3 aim = rival->global_position() + glm::vec3(0, 1.05f, 0);
        const bool want = arena_clear(eye, aim);
        for (int ask = 0; ask < 3; ++ask)  // the first asks the arena, the next may answer from the known box
            EXPECT_EQ(brain._ai_has_line_of_sight_to_target(), want) << what << ", ask " << ask;
        return want;
    };
    struct Case {
        const char* what;
        glm::vec3 rival_at;
        bool clear;
    } cases[] = {
        {"behind the middle", {0, 0, 12}, false},
        {"behind, the line 5 mm inside the edge", {3.98f, 0, 12}, false},
        {"past the edge", {4.6f, 0, 12}, true},
        {"behind the other end", {-3.0f, 0, 12}, false},
        {"the line over the top", {0, 4.0f, 12}, true},
        {"the line under the top", {0, 3.5f, 12}, false},
        {"close behind", {0.3f, 0, 6.5f}, false},
    };
    for (const Case& c : cases) {
        rival->set_global_position(c.rival_at);
        EXPECT_EQ(sight_matches(c.what), c.clear) << c.what;
    }

    rival->set_global_position({0, 0, 12});
    ASSERT_FALSE(sight_matches("learnt again"));
    wall->set_position({12, 1.5f, 6.0f});
    EXPECT_TRUE(sight_matches("the wall moved away"));
    wall->set_position({0, 1.5f, 6.0f});
    EXPECT_FALSE(sight_matches("the wall back"));
    auto* shape = static_cast<platform::CollisionShape3D*>(wall->get_node("Shape"));
    ASSERT_NE(shape, nullptr);
    shape->set_disabled(true);
    EXPECT_TRUE(sight_matches("its shape off"));
    shape->set_disabled(false);
    EXPECT_FALSE(sight_matches("its shape on"));
    // The eye inside the box: a ray from inside does not meet it.
    ai->set_global_position({0, 0.0f, 6.0f});
    wall->set_position({0, 1.5f, 6.0f});
    EXPECT_TRUE(sight_matches("the eye inside the wall"));
    ai->set_global_position({0, 0, 0});
    EXPECT_FALSE(sight_matches("back in front"));

    // The probe ahead: blocked exactly while the arena says so.
    auto probe_matches = [&](const char* what, const glm::vec3& d) {
        const glm::vec3 from = ai->global_position() + glm::vec3(0, 0.65f, 0);
        const bool blocked = !arena_clear(from, from + d * 2.0f);
        for (int ask = 0; ask < 3; ++ask)
            EXPECT_EQ(brain._ai_obstacle_steer(d) != glm::vec3(0.0f), blocked) << what << ", ask " << ask;
        return blocked;
    };
    ai->set_global_position({0, 0, 4.5f});
    EXPECT_TRUE(probe_matches("the wall 1.5 m ahead", {0, 0, 1}));
    EXPECT_FALSE(probe_matches("the other way", {0, 0, -1}));
    EXPECT_TRUE(probe_matches("ahead again", {0, 0, 1}));
    ai->set_global_position({0, 0, 3.6f});
    EXPECT_FALSE(probe_matches("the wall 2.2 m ahead", {0, 0, 1}));
    ai->set_global_position({0, 0, 4.5f});
    EXPECT_TRUE(probe_matches("nearer again", {0, 0, 1}));
    world->remove_child(wall).reset();
    EXPECT_FALSE(probe_matches("the wall freed", {0, 0, 1}));
    rival->set_global_position({0, 0, 12});
    EXPECT_TRUE(sight_matches("the wall freed"));
}

// The share kept after a number of 60 Hz steps: a whole step keeps the share itself, to the bit the
// answer of the power; other steps keep the share raised to their count.
TEST(FighterAiMath, TheShareKeptFollowsTheNumberOfSteps) {
    struct Case {
        float keep, steps, kept;
    } cases[] = {
        {0.85f, 1.0f, 0.85f}, {0.66f, 0.2f, 0.920256f}, {0.5f, 2.0f, 0.25f},
        {0.0f, 1.0f, 0.0f},   {1.0f, 0.3f, 1.0f},      {0.82f, 0.5f, 0.905539f},
    };
    for (const Case& c : cases) EXPECT_NEAR(vantrel::ai_math::kept_after(c.keep, c.steps), c.kept, 1e-5f) << c.keep << "^" << c.steps;
    for (float keep = 0.0f; keep <= 1.0f; keep += 1.0f / 64.0f)
        EXPECT_EQ(vantrel::ai_math::kept_after(keep, 1.0f), std::pow(keep, 1.0f)) << keep;
}

namespace {

class FighterAiArenaTest : public FighterAiTest {
protected:
    FighterAiArenaTest() : FighterAiTest(true) {}
};

}  // namespace

// In the arena a duelist comes round the cover to a rival that stands still, and lands its hits.
TEST_F(FighterAiArenaTest, ADuelistComesRoundTheCoverAndLandsHits) {
    rival = fighter("Player", ArenaBuilder::PLAYER_SPAWN);
    ai = fighter("Enemy", ArenaBuilder::ENEMY_SPAWN, true, "nova", true);
    ai->target = rival;
    rival->target = ai;
    ai->set_ai_style(AiStyle::Duelist);
    ai->ink = 100.0f;
    rival->invuln = 0.0f;
    const float hp = rival->hp;
    float longest_still = 0.0f, still = 0.0f;
    for (int i = 0; i < 60 * 20 && rival->hp >= hp; ++i) {
        step();
        still = flat_speed(ai) < 0.2f && ai->melee().attack_cd() <= 0.0f ? still + STEP : 0.0f;
        longest_still = std::max(longest_still, still);
        rival->hp = std::max(rival->hp, 1.0f);
    }
    EXPECT_LT(rival->hp, hp) << "the duelist never landed a hit";
    EXPECT_LT(glm::distance(ai->global_position(), rival->global_position()), 4.0f);
    EXPECT_LT(longest_still, 3.0f);
}

// Near but unseen behind a post, a duelist keeps closing round it instead of standing where no strike
// can start (two duelists either side of a post would otherwise wait for ever).
TEST_F(FighterAiTest, ADuelistBehindCoverKeepsClosing) {
    duel({0, 0, 2.6f});
    box("Post", {0, 1.5f, 1.3f}, {0.5f, 3, 0.5f});
    ai->ink = 100.0f;
    step();
    ASSERT_FALSE(ai->ai()._ai_has_line_of_sight_to_target());
    EXPECT_EQ(ai->ai().stage, 23);
    EXPECT_NEAR(glm::length(ai->ai().commanded_velocity), 0.7f * ai->move_speed, 0.01f);
    // In sight at the same distance it stands and strikes.
    world->calls.clear();
    rival->set_global_position({2.0f, 0, 1.6f});
    ai->ai().decision_timer = 0.0f;
    step();
    ASSERT_TRUE(ai->ai()._ai_has_line_of_sight_to_target());
    EXPECT_EQ(ai->ai().stage, 24);
    EXPECT_GT(ai->melee().attack_cd(), 0.0f);
}

TEST_F(FighterAiTest, TheWellsObjectiveRefuelsRaidsAndYieldsToAFight) {
    duel({0, 0, 14.0f});
    ai->wells_mode = true;
    world->enemy_well = glm::vec3(-12.0f, 0.0f, 0.0f);
    world->player_well = glm::vec3(0.0f, 0.0f, 24.0f);
    auto heading = [&](const glm::vec3& to) {
        const glm::vec3 d = to - ai->global_position();
        return glm::dot(glm::normalize(glm::vec2(ai->velocity.x, ai->velocity.z)), glm::normalize(glm::vec2(d.x, d.z)));
    };
    // Below 25 ki with the rival far from home: it walks home at 0.8 of its speed.
    ai->ink = 10.0f;
    step(2);
    EXPECT_TRUE(ai->ai().refueling);
    EXPECT_NEAR(flat_speed(ai), 0.8f * ai->move_speed, 0.05f);
    EXPECT_GT(heading(*world->enemy_well), 0.95f);
    // Full again and the rival beyond 9 m: it raids the rival's well.
    ai->ink = 90.0f;
    step(2);
    EXPECT_FALSE(ai->ai().refueling);
    EXPECT_GT(heading(*world->player_well), 0.9f);
    // The rival at the AI's own well, 12 m off: the objective yields and the fight goes there at once,
    // without standing to charge ki (which gains nothing in this mode).
    ai->ink = 0.0f;
    ai->ai().decision_timer = 0.0f;
    rival->set_global_position({-12.0f, 0.0f, 2.0f});
    step(3);
    EXPECT_NEAR(flat_speed(ai), 0.7f * ai->move_speed, 0.05f);
    EXPECT_GT(heading(rival->global_position()), 0.9f);
    // A rival within 4 m ends the refuelling at once.
    ai->ink = 10.0f;
    rival->set_global_position({0.0f, 0.0f, 3.0f});
    step();
    EXPECT_FALSE(ai->ai().refueling);
}

TEST_F(FighterAiTest, TheTurfObjectiveWalksToItsTargetOrYieldsWithoutOne) {
    duel({0, 0, 14.0f});
    ai->turf_mode = true;
    ai->ink = 100.0f;  // no charging: a yielding objective shows as the duelist's approach
    // The world offers targets but none qualifies: the AI fights (it closes on the rival).
    world->offers_turf = true;
    world->turf_point = glm::vec3(0.0f);
    step(2);
    EXPECT_EQ(ai->ai().turf_target, glm::vec3(0.0f));
    EXPECT_GT(ai->velocity.z, 0.0f);
    // A target off to the side: it walks there at 0.8 of its speed.
    world->turf_point = glm::vec3(10.0f, 0.0f, 0.0f);
    ai->ai().turf_timer = 0.0f;
    step(2);
    EXPECT_EQ(ai->ai().turf_target, world->turf_point);
    EXPECT_NEAR(flat_speed(ai), 0.8f * ai->move_speed, 0.05f);
    EXPECT_GT(ai->velocity.x, 0.0f);
    // Within 7.5 m of the rival the objective gives way to the fight.
    rival->set_global_position(ai->global_position() + glm::vec3(0, 0, 5.0f));
    step();
    EXPECT_GT(ai->ai().stage, 10);  // past the objectives
}

// ---------------------------------------------------------------- the way round cover

namespace {

// A small arena for the route: boxes given by their lower and upper corners, a floor at 0.
struct BoxArena {
    struct Box {
        glm::vec3 lo, hi;
    };
    std::vector<Box> boxes;
    FloorRoute route;
    void learn() {
        auto down = [this](const glm::vec3& from, float to_y) -> std::optional<FloorRoute::Surface> {
            float best = -1e9f;
            for (const Box& b : boxes)
                if (from.x >= b.lo.x && from.x <= b.hi.x && from.z >= b.lo.z && from.z <= b.hi.z && b.hi.y < from.y &&
                    b.hi.y > best)
                    best = b.hi.y;  // a ray from inside a box does not meet it: only tops below the start
            if (best < -1e8f) best = from.y > 0.0f ? 0.0f : -1e9f;
            if (best < to_y) return std::nullopt;
            return FloorRoute::Surface{best, 1.0f};
        };
        auto open = [this](const glm::vec3& c, float r) {
            for (const Box& b : boxes) {
                const glm::vec3 q = glm::clamp(c, b.lo, b.hi);
                if (glm::distance(q, c) < r) return false;
            }
            return true;
        };
        route.learn(down, open);
    }
    // Follows the route's steps from `from` at `step` metres a go; the point reached (or where it stopped).
    glm::vec3 walk(glm::vec3 from, const glm::vec3& goal, std::vector<glm::vec3>* path = nullptr) {
        for (int i = 0; i < 400; ++i) {
            const glm::vec3 d = route.next_step(from, goal);
            if (d == glm::vec3(0.0f)) break;
            from += d * 0.25f;
            from.y = ground(from);
            if (path) path->push_back(from);
        }
        return from;
    }
    float ground(const glm::vec3& p) const {
        float h = 0.0f;
        for (const Box& b : boxes)
            if (p.x >= b.lo.x && p.x <= b.hi.x && p.z >= b.lo.z && p.z <= b.hi.z && b.hi.y <= p.y + 0.35f)
                h = std::max(h, b.hi.y);
        return h;
    }
    bool inside_any(const glm::vec3& p) const {
        for (const Box& b : boxes)
            if (p.x > b.lo.x && p.x < b.hi.x && p.z > b.lo.z && p.z < b.hi.z && p.y < b.hi.y - 0.01f) return true;
        return false;
    }
};

}  // namespace

TEST(FloorRouteTest, TheWayGoesRoundALongWallAndOutOfAnAlleyNeverThroughAWall) {
    struct Case {
        const char* name;
        std::vector<BoxArena::Box> boxes;
        glm::vec3 from, goal;
    } cases[] = {
        {"round a thin 10 m wall", {{{-5, 0, -0.17f}, {5, 3, 0.17f}}}, {0, 0, -2}, {0, 0, 2}},
        {"out of an alley closed at one end",
         {{{-3, 0, -0.17f}, {-2.66f, 3, 6}}, {{2.66f, 0, -0.17f}, {3, 3, 6}}, {{-3, 0, -0.17f}, {3, 3, 0.17f}}},
         {0, 0, 1.5f},
         {0, 0, -3}},
        {"down from a roof over its edge", {{{-2, 0, -2}, {2, 2.5f, 2}}}, {0, 2.5f, 0}, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxArena a;
        a.boxes = c.boxes;
        a.learn();
        std::vector<glm::vec3> path;
        const glm::vec3 end = a.walk(c.from, c.goal, &path);
        EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(c.goal.x, c.goal.z)), 0.8f);
        for (const glm::vec3& p : path) ASSERT_FALSE(a.inside_any(p)) << p.x << ", " << p.z;
    }
    // A roof with no way up (taller than a stair) is not reached from the floor; off the grid, no way.
    BoxArena a;
    a.boxes = {{{-2, 0, -2}, {2, 2.5f, 2}}};
    a.learn();
    EXPECT_EQ(a.route.next_step({6, 0, 0}, {0, 2.5f, 0}), glm::vec3(0.0f));
    EXPECT_EQ(a.route.next_step({60, 0, 0}, {0, 0, 6}), glm::vec3(0.0f));
}

// A quiet duel (no hit on either fighter) between two styles that never stand to strike: each keeps
// its own distance until its patience runs out, then closes in and swings; a landed hit restarts the
// clock. The patience is the style's: counter 4 s, rune caster 5 s.
TEST_F(FighterAiTest, AQuietDuelEndsWithTheRivalClosingInToStrike) {
    struct Case {
        AiStyle style;
        float patience;
    } cases[] = {{AiStyle::Counter, 4.0f}, {AiStyle::RuneCaster, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ai_style_name(c.style)));
        duel({0, 0, 3.6f}, c.style);
        ai->ink = 100.0f;  // nothing to charge
        rival->invuln = 100.0f;
        float first_swing = -1.0f;
        for (int i = 0; i < static_cast<int>(8.0f / STEP) && first_swing < 0.0f; ++i) {
            step();
            if (ai->melee().attack_cd() > 0.0f) first_swing = static_cast<float>(i + 1) * STEP;
        }
        EXPECT_GT(first_swing, c.patience - 0.05f) << "its own style first";
        EXPECT_LT(first_swing, c.patience + 3.0f) << "then in to strike";
        // A hit on either fighter restarts the quiet clock: the style's own play returns.
        rival->invuln = 0.0f;
        const float quiet = ai->ai().quiet_time;
        ai->damage().take_damage(1.0f);
        step(4);  // the hit's stun (0.04 s) first
        EXPECT_LT(ai->ai().quiet_time, quiet);
        EXPECT_LE(ai->ai().quiet_time, 2.0f * STEP);
        rival->queue_free();
        ai->queue_free();
        step();
    }
}

// A duelist below 30 % circles at 3.4 x the rival's reach, but not for ever: a quiet 3 s later it
// closes in again.
TEST_F(FighterAiTest, ACautiousDuelistCirclesUntilTheDuelGoesQuiet) {
    duel({0, 0, 3.0f});
    ai->ink = 100.0f;
    ai->hp = 0.25f * ai->max_hp;
    step();
    EXPECT_NEAR(glm::length(ai->ai().commanded_velocity), 0.55f * ai->move_speed, 0.01f) << "circling";
    step(static_cast<int>(3.1f / STEP));
    rival->set_global_position(glm::vec3(ai->global_position().x, 0, ai->global_position().z + 5.0f));
    step();
    EXPECT_NEAR(glm::length(ai->ai().commanded_velocity), 0.7f * ai->move_speed, 0.01f) << "closing in";
}
