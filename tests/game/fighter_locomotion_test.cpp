// The player step: run, jog, sprint and sneak speeds by character, braking, the double-tap windows,
// jumps with their buffer and coyote time, ki jumps, the double jump, hover, the dash and ki charging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fighter_test_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"

using namespace fighter_test;

namespace {

class FighterLocomotionTest : public ::testing::Test, public FighterWorldFixture {};

float flat_speed(const Fighter* f) {
    return glm::length(glm::vec2(f->velocity.x, f->velocity.z));
}

struct CharacterRow {
    const char* id;
    float run;  // m/s
    float jump_mult;
    float hover;  // s
};
const CharacterRow ROWS[] = {
    {"nova", 7.6f, 1.0f, 0.85f}, {"kid", 8.74f, 1.18f, 1.36f}, {"ryker", 6.84f, 1.0f, 0.85f}};

}  // namespace

TEST_F(FighterLocomotionTest, RunSpeedsByCharacter) {
    Fighter* fighters[3];
    for (int i = 0; i < 3; ++i)
        fighters[i] = fighter(ROWS[i].id, {-10.0f + 10.0f * i, 0, 20}, false, ROWS[i].id);
    settle();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fighters[i]->move_speed, ROWS[i].run, 1e-4f) << ROWS[i].id;

    // Jog: forward (world -z without a camera) at 0.76 of the run speed.
    press("move_forward");
    step(40);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(fighters[i]->velocity.z, -0.76f * ROWS[i].run, 1e-3f) << ROWS[i].id;
        EXPECT_NEAR(fighters[i]->velocity.x, 0.0f, 1e-4f);
        EXPECT_FALSE(fighters[i]->locomotion().sprinting);
    }
    // Sneak: 0.44.
    press("sneak");
    step(40);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fighters[i]->velocity.z, -0.44f * ROWS[i].run, 1e-3f) << ROWS[i].id;
    release("sneak");
    // Double tap of forward: the full run speed.
    release("move_forward");
    step();
    tap("move_forward");
    step(2);
    press("move_forward");
    step(40);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fighters[i]->locomotion().sprinting);
        EXPECT_NEAR(fighters[i]->velocity.z, -ROWS[i].run, 1e-3f) << ROWS[i].id;
    }
    // Letting go of forward ends the sprint and brakes by 54 m/s^2.
    release("move_forward");
    const float before = flat_speed(fighters[0]);
    step();
    EXPECT_FALSE(fighters[0]->locomotion().sprinting);
    EXPECT_NEAR(flat_speed(fighters[0]), before - 54.0f * STEP, 1e-3f);
}

TEST_F(FighterLocomotionTest, AccelerationTowardJogSpeed) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    press("move_right");
    step();
    EXPECT_NEAR(f->velocity.x, 46.0f * STEP, 1e-4f);
    step(60);
    // It turned to face where it runs: +x.
    EXPECT_NEAR(f->facing().x, 1.0f, 1e-2f);
}

TEST_F(FighterLocomotionTest, DoubleTapWindows) {
    struct Case {
        const char* action;
        int gap_msec;
        bool fires;
    };
    const Case cases[] = {{"move_forward", 300, true},
                          {"move_forward", 301, false},
                          {"sneak", 315, true},
                          {"sneak", 316, false}};
    // The windows are real time: a hit-stop (0.03) or a slow motion (0.18) neither widens nor narrows
    // them, so a double tap still sprints and dashes while the game is slowed.
    for (const double scale : {1.0, 0.03, 0.18})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 0, 0});
        w.settle();
        w.tree.set_time_scale(scale);
        const int64_t t0 = 200000;
        w.press(c.action);
        w.step_at_msec(t0);
        w.release(c.action);
        w.step_at_msec(t0 + 100);
        w.press(c.action);
        w.step_at_msec(t0 + c.gap_msec);
        if (std::string(c.action) == "sneak") {
            EXPECT_EQ(f->locomotion().is_dashing(), c.fires) << c.gap_msec;
            EXPECT_EQ(f->dash_cd > 0.0f, c.fires) << c.gap_msec;
            EXPECT_EQ(w.world->count("speed_lines"), c.fires ? 1 : 0) << "the dash's lines are read after its step";
        } else {
            EXPECT_EQ(f->locomotion().sprinting, c.fires) << c.gap_msec;
        }
    }
}

TEST_F(FighterLocomotionTest, DashFromStandingGoesTheWayItFaces) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->set_facing_yaw(glm::radians(90.0f));  // facing +x
    f->invuln = 1.5f;                        // respawn invulnerability
    tap("dash");
    EXPECT_TRUE(f->locomotion().is_dashing());
    EXPECT_NEAR(f->velocity.x, 18.5f, 1e-3f);
    EXPECT_NEAR(f->velocity.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(f->invuln, 0.18f);
    EXPECT_FLOAT_EQ(f->dash_cd, 0.88f);
    EXPECT_EQ(world->count("speed_lines"), 1);
    EXPECT_EQ(world->count("stroke"), 1);
    EXPECT_EQ(sound_count(FighterPresentation::DASH_SOUND), 1);
    EXPECT_GE(sounds.back().pitch, 0.96f);
    EXPECT_LE(sounds.back().pitch, 1.04f);
    // The dash slows toward 1.2 x run speed and ends after 0.18 s.
    float last = f->velocity.x;
    int steps = 0;
    while (f->locomotion().is_dashing() && steps < 30) {
        step();
        ++steps;
        if (!f->locomotion().is_dashing()) break;
        EXPECT_LE(f->velocity.x, last + 1e-4f);
        EXPECT_GE(f->velocity.x, 1.2f * 7.6f - 1e-3f);
        last = f->velocity.x;
    }
    EXPECT_NEAR(steps * STEP, 0.18f, STEP + 1e-4f);
}

TEST_F(FighterLocomotionTest, DashesAreAtLeastTheCooldownApart) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    std::vector<int> starts;
    bool was = false;
    for (int i = 0; i < 150; ++i) {
        if (i % 2 == 0)
            press("dash");
        else
            release("dash");
        step();
        if (f->locomotion().is_dashing() && !was) starts.push_back(i);
        was = f->locomotion().is_dashing();
        // Keep the fighter on the floor's middle.
        if (!f->locomotion().is_dashing()) f->set_global_position({0, f->global_position().y, 0});
    }
    ASSERT_EQ(starts.size(), 3u);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_GE((starts[k] - starts[k - 1]) * STEP, 0.88f - 1e-4f);
}

TEST_F(FighterLocomotionTest, JumpSpeedsAndKiCostsByCharacter) {
    Fighter* plain[3];
    Fighter* ki[3];
    for (int i = 0; i < 3; ++i) {
        plain[i] = fighter(std::string("plain_") + ROWS[i].id, {-10.0f + 5.0f * i, 0, 0}, false, ROWS[i].id);
        ki[i] = fighter(std::string("ki_") + ROWS[i].id, {-10.0f + 5.0f * i, 0, 10}, false, ROWS[i].id);
    }
    settle();
    for (int i = 0; i < 3; ++i) {
        plain[i]->ink = 19.0f;
        ki[i]->ink = 20.0f;
    }
    float start_y[3];
    for (int i = 0; i < 3; ++i)
        start_y[i] = plain[i]->global_position().y;
    tap("jump");
    float top_plain[3] = {}, top_ki[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The jump's own step began on the floor, so no gravity has acted on it yet.
        EXPECT_NEAR(plain[i]->velocity.y, 11.2f * ROWS[i].jump_mult, 1e-3f) << ROWS[i].id;
        EXPECT_NEAR(ki[i]->velocity.y, 16.0f * ROWS[i].jump_mult, 1e-3f) << ROWS[i].id;
        EXPECT_FLOAT_EQ(plain[i]->ink, 19.0f);
        EXPECT_FLOAT_EQ(ki[i]->ink, 0.0f);
        EXPECT_FALSE(plain[i]->locomotion().ki_jump_active);
        EXPECT_TRUE(ki[i]->locomotion().ki_jump_active);
    }
    EXPECT_EQ(world->count("jump_burst"), 3);
    EXPECT_EQ(sound_count(FighterPresentation::DASH_SOUND), 3);  // the plain jump's sound
    for (int s = 0; s < 150; ++s) {
        step();
        for (int i = 0; i < 3; ++i) {
            top_plain[i] = std::max(top_plain[i], plain[i]->global_position().y - start_y[i]);
            top_ki[i] = std::max(top_ki[i], ki[i]->global_position().y - start_y[i]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float v = 11.2f * ROWS[i].jump_mult, vk = 16.0f * ROWS[i].jump_mult;
        EXPECT_NEAR(top_plain[i], v * v / (2 * 23.0f), 0.2f) << ROWS[i].id;
        EXPECT_NEAR(top_ki[i], vk * vk / (2 * 19.0f), 0.25f) << ROWS[i].id;
        EXPECT_TRUE(plain[i]->is_on_floor());
        EXPECT_FALSE(ki[i]->locomotion().ki_jump_active);  // ended on landing
    }
    // A ki jump's landing bursts once per fighter, soft or hard.
    EXPECT_EQ(world->count("landing_burst"), 3);
    EXPECT_EQ(world->count("paint"), 6);
}

TEST_F(FighterLocomotionTest, KidDoubleJumpsOnlyWithItsAbility) {
    struct Case {
        bool abilities;
        bool roster_body;
        bool double_jumps;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 0, 0}, false, "kid");
        f->abilities_enabled = c.abilities;
        f->_is_vroid_body = c.roster_body;  // models are not loaded in tests
        w.settle();
        w.tap("jump");
        w.step(12);  // past the coyote time, still rising
        ASSERT_FALSE(f->is_on_floor());
        w.tap("jump");
        if (c.double_jumps) {
            EXPECT_NEAR(f->velocity.y, 12.98f - 23.0f * STEP, 1e-3f);
            EXPECT_EQ(w.sound_count(FighterPresentation::WALL_KICK_SOUND), 1);
            // Once per stay in the air.
            w.step(3);
            const float vy = f->velocity.y;
            w.tap("jump");
            EXPECT_NEAR(f->velocity.y, vy - 23.0f * STEP, 1e-3f);
        } else {
            EXPECT_LT(f->velocity.y, 11.0f * 1.18f - 23.0f * STEP - 1.0f);
            EXPECT_EQ(w.sound_count(FighterPresentation::WALL_KICK_SOUND), 0);
        }
    }
}

TEST_F(FighterLocomotionTest, CoyoteTimeEdges) {
    struct Case {
        int steps_after_leaving;
        bool jumps;
    };
    const Case cases[] = {{6, true}, {9, false}};  // 0.1 s and 0.15 s
    for (const Case& c : cases) {
        FighterWorldFixture w;
        auto* ledge = w.box("Ledge", {50, 4.5f, 0}, {4, 1, 4});
        Fighter* f = w.fighter("Player", {50, 5.2f, 0});
        w.settle();
        ASSERT_TRUE(f->is_on_floor());
        w.world->remove_child(ledge);  // the floor drops away as if walked off
        int guard = 0;
        while (f->is_on_floor() && guard++ < 10)
            w.step();
        ASSERT_FALSE(f->is_on_floor());
        w.step(c.steps_after_leaving - 1);
        w.tap("jump");
        EXPECT_EQ(f->velocity.y > 5.0f, c.jumps) << c.steps_after_leaving;
    }
}

TEST_F(FighterLocomotionTest, JumpBufferEdges) {
    // Where a drop from 3 m lands.
    int landing_step = 0;
    {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 3, 0});
        while (!f->is_on_floor() && landing_step < 200) {
            w.step();
            ++landing_step;
        }
    }
    struct Case {
        int steps_before;
        bool jumps;
    };
    const Case cases[] = {{6, true}, {9, false}};  // 0.1 s and 0.15 s before landing
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 3, 0});
        w.step(landing_step - c.steps_before - 1);
        w.tap("jump");
        w.step(c.steps_before);
        ASSERT_TRUE(f->is_on_floor());
        w.step();
        EXPECT_EQ(f->velocity.y > 5.0f, c.jumps) << c.steps_before;
    }
}

TEST_F(FighterLocomotionTest, HoverSlowsTheFallOfAKiJumpAndDrainsKi) {
    Fighter* fighters[3];
    for (int i = 0; i < 3; ++i)
        fighters[i] = fighter(ROWS[i].id, {-10.0f + 10.0f * i, 0, 0}, false, ROWS[i].id);
    settle();
    for (Fighter* f : fighters)
        f->ink = 100.0f;
    press("jump");
    float hovered[3] = {}, ink_at_hover_start[3] = {};
    float fastest_hover_fall = 0.0f;
    for (int s = 0; s < 300; ++s) {
        step();
        for (int i = 0; i < 3; ++i) {
            Fighter* f = fighters[i];
            if (!f->locomotion().is_hovering) continue;
            if (hovered[i] == 0.0f) ink_at_hover_start[i] = f->ink + 22.0f * STEP;
            hovered[i] += STEP;
            if (hovered[i] > 0.3f) fastest_hover_fall = std::min(fastest_hover_fall, f->velocity.y);
        }
    }
    release("jump");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(hovered[i], ROWS[i].hover, 2 * STEP) << ROWS[i].id;
        EXPECT_NEAR(ink_at_hover_start[i] - fighters[i]->ink, 22.0f * ROWS[i].hover, 22.0f * 2 * STEP)
            << ROWS[i].id;
        EXPECT_TRUE(fighters[i]->is_on_floor());
    }
    // Roughly 1 m/s down while hovering, however long the fall.
    EXPECT_GT(fastest_hover_fall, -1.3f);
    EXPECT_GE(world->count("wisp"), 3 * 7);
}

TEST_F(FighterLocomotionTest, PlainJumpDoesNotHover) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->ink = 10.0f;
    press("jump");
    bool hovered = false;
    for (int s = 0; s < 90; ++s) {
        step();
        hovered = hovered || f->locomotion().is_hovering;
    }
    EXPECT_FALSE(hovered);
    EXPECT_FLOAT_EQ(f->ink, 10.0f);
}

TEST_F(FighterLocomotionTest, ChargingKiCrossesEachMarkOnce) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->ink = 40.0f;
    press("charge");
    step(30);  // 0.5 s: 40 -> 60
    EXPECT_NEAR(f->ink, 60.0f, 0.05f);
    EXPECT_TRUE(f->locomotion().charging);
    ASSERT_EQ(world->count("threshold"), 1);
    EXPECT_EQ(world->last("threshold")->text, "50%");
    EXPECT_EQ(world->count("pulse"), 2);  // at the start and 0.28 s later
    step(62);
    EXPECT_FLOAT_EQ(f->ink, 100.0f);
    ASSERT_EQ(world->count("threshold"), 2);
    EXPECT_EQ(world->last("threshold")->text, "MAX");
    // At full ki: braking in place, nothing gained, jump and dash presses ignored.
    EXPECT_FALSE(f->locomotion().charging);
    tap("jump");
    tap("dash");
    EXPECT_TRUE(f->is_on_floor());
    EXPECT_FALSE(f->locomotion().is_dashing());
    EXPECT_FLOAT_EQ(f->ink, 100.0f);
    release("charge");
    step();
    EXPECT_FALSE(f->locomotion().charging);
}

TEST_F(FighterLocomotionTest, NoChargingInWellsModeOrWhileMoving) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->ink = 10.0f;
    f->wells_mode = true;
    press("charge");
    step(30);
    EXPECT_FLOAT_EQ(f->ink, 10.0f);
    EXPECT_FALSE(f->locomotion().charging);
    f->wells_mode = false;
    press("move_left");
    step(30);
    EXPECT_FLOAT_EQ(f->ink, 10.0f);
    EXPECT_LT(f->velocity.x, -3.0f);
    release("move_left");
    step(30);
    EXPECT_GT(f->ink, 10.0f);
}
