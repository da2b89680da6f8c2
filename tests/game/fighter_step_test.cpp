// The fighter's fixed-rate step: gravity and landing, the landing sound, braking of a fighter that
// cannot act, fall death and its latch, the timers, stuns and ki, the puppet, and the order in which
// control, gravity and the just-pressed set are handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "fighter_test_world.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_melee.h"

using namespace fighter_test;

namespace {

class FighterStepTest : public ::testing::Test, public FighterWorldFixture {};

}  // namespace

TEST_F(FighterStepTest, EntersWithFullHealthCapsuleAndAFacedBody) {
    Fighter* f = fighter("Player", {0, 0, 0});
    EXPECT_FLOAT_EQ(f->hp, f->max_hp);
    ASSERT_NE(f->presentation().body_root, nullptr);
    EXPECT_EQ(f->presentation().body_root->name(), "EmergencyFighter");
    // The visor sits on the +Z side, the side the fighter faces.
    auto* visor = f->presentation().body_root->find_child_as<platform::Node3D>("Visor");
    ASSERT_NE(visor, nullptr);
    EXPECT_GT(visor->position().z, 0.1f);
    EXPECT_EQ(f->shape_count(), 1u);
    EXPECT_FLOAT_EQ(f->floor_snap_length, 0.28f);
    EXPECT_FLOAT_EQ(f->safe_margin, 0.024f);
    EXPECT_EQ(f->max_slides, 8);
}

TEST_F(FighterStepTest, FallsUnderGravityAndLands) {
    Fighter* f = fighter("Player", {0, 4, 0});
    step();
    // One step of 23 m/s^2 from rest.
    EXPECT_NEAR(f->velocity.y, -23.0f * STEP, 1e-4f);
    int steps = 1;
    while (!f->is_on_floor() && steps < 120) {
        step();
        ++steps;
    }
    ASSERT_TRUE(f->is_on_floor());
    EXPECT_NEAR(f->global_position().y, 0.024f, 0.01f);
    // Free fall from 4 m takes about sqrt(2 * 4 / 23) = 0.59 s.
    EXPECT_NEAR(steps * STEP, std::sqrt(2.0f * 4.0f / 23.0f), 0.05f);
    step(10);
    EXPECT_TRUE(f->is_on_floor());
    EXPECT_EQ(f->velocity.y, 0.0f);
}

TEST_F(FighterStepTest, LandingSoundFollowsTheImpactSpeed) {
    struct Case {
        float height;
        bool sound;
    };
    const Case cases[] = {{0.15f, false}, {0.5f, true}, {3.0f, true}, {24.0f, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        sounds.clear();
        Fighter* f = fighter("Drop" + std::to_string(static_cast<int>(x)), {x, c.height, 0});
        x += 3.0f;
        float impact = 0.0f;
        for (int i = 0; i < 200 && !f->is_on_floor(); ++i) {
            impact = std::abs(f->velocity.y);  // the speed kept for the step that lands
            step();
        }
        ASSERT_TRUE(f->is_on_floor()) << c.height;
        ASSERT_EQ(sound_count(FighterPresentation::LANDING_SOUND), c.sound ? 1 : 0) << "height " << c.height << " impact " << impact;
        if (!c.sound) {
            EXPECT_LT(impact, 3.5f);
            continue;
        }
        EXPECT_GE(impact, 3.5f);
        const Sound& s = sounds.back();
        EXPECT_FLOAT_EQ(s.volume_db, -8.5f);
        EXPECT_FLOAT_EQ(s.distance, 28.0f);
        EXPECT_NEAR(s.pitch, std::clamp(1.08f - 0.012f * impact, 0.82f, 1.02f), 1e-5f) << c.height;
        step(5);  // standing plays nothing more
        EXPECT_EQ(sound_count(FighterPresentation::LANDING_SOUND), 1);
    }
}

TEST_F(FighterStepTest, HelplessFightersBrakeByTheirRule) {
    struct Case {
        const char* what;
        bool dead;
        bool airborne;
        float expected_loss;  // m/s in one step
    };
    const Case cases[] = {
        {"stunned on the floor", false, false, 1.3f},
        {"stunned in the air", false, true, 1.3f},
        {"dead on the floor", true, false, 24.0f * STEP},
        {"dead in the air", true, true, 3.0f * STEP},
    };
    float x = -20.0f;
    for (const Case& c : cases) {
        Fighter* f = fighter(c.what, {x, c.airborne ? 30.0f : 0.0f, 0});
        x += 5.0f;
        if (!c.airborne) settle(5);
        if (c.dead)
            f->hp = 0.0f;
        else
            f->apply_stun(1.0f);
        f->velocity.x = 10.0f;
        f->velocity.z = 0.0f;
        step();
        EXPECT_NEAR(f->velocity.x, 10.0f - c.expected_loss, 1e-3f) << c.what;
    }
}

TEST_F(FighterStepTest, HelplessFighterIgnoresItsControls) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->set_input_enabled(false);
    press("jump");
    press("move_forward");
    step(10);
    EXPECT_TRUE(f->is_on_floor());
    EXPECT_NEAR(glm::length(glm::vec2(f->velocity.x, f->velocity.z)), 0.0f, 1e-4f);
    // Control back on: the held keys act again.
    release("jump");
    f->set_input_enabled(true);
    step(10);
    EXPECT_LT(f->velocity.z, -1.0f);
}

TEST_F(FighterStepTest, SwitchingControlOffInterruptsTimedActions) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    // A first swing with its window open and a press buffered for the next.
    f->melee().do_attack();
    f->melee().buffer_attack(1.0f);
    ASSERT_GT(f->melee().combo_window(), 0.0f);
    const int serial = f->action_serial();
    f->set_input_enabled(true);
    EXPECT_EQ(f->action_serial(), serial);
    f->set_input_enabled(false);
    EXPECT_EQ(f->action_serial(), serial + 1);
    EXPECT_EQ(f->melee().combo_window(), 0.0f);
    EXPECT_EQ(f->melee().attack_buffer(), 0.0f);
    EXPECT_FALSE(f->locomotion().charging);
}

TEST_F(FighterStepTest, FallDeathHappensOncePerFall) {
    Fighter* f = fighter("Player", {100, 0, 0});  // off the floor's edge
    int deaths = 0;
    f->died.connect(world, [&deaths] { ++deaths; });
    for (int i = 0; i < 240 && f->global_position().y >= Fighter::FALL_DEATH_Y; ++i) step();
    ASSERT_LT(f->global_position().y, Fighter::FALL_DEATH_Y);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(f->hp, 0.0f);
    EXPECT_FALSE(f->input_enabled);
    // A fall death is a hit with no knockback: the body is flung backward at the slowest death fling,
    // 7 m/s, and 5.2 m/s up.
    EXPECT_NEAR(glm::length(glm::vec2(f->velocity.x, f->velocity.z)), 7.0f, 1e-4f);
    EXPECT_NEAR(f->velocity.y, 5.2f, 1e-4f);
    // Staying below, even alive again, kills no more: the latch holds until the fighter is back above.
    f->set_global_position({100, -30, 0});
    f->velocity = glm::vec3(0.0f);
    f->hp = f->max_hp;
    f->set_input_enabled(true);
    step(30);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(f->_fall_death_latched);
    // Back above the limit the latch clears, and the next fall kills again.
    f->set_global_position({100, -10, 0});
    f->velocity = glm::vec3(0.0f);
    step();
    EXPECT_FALSE(f->_fall_death_latched);
    for (int i = 0; i < 120 && deaths < 2; ++i) step();
    EXPECT_EQ(deaths, 2);
}

TEST_F(FighterStepTest, DeadFighterBelowTheLimitDoesNotDieAgain) {
    Fighter* f = fighter("Player", {100, 0, 0});
    int deaths = 0;
    f->died.connect(world, [&deaths] { ++deaths; });
    f->hp = 0.0f;
    step(120);
    EXPECT_LT(f->global_position().y, Fighter::FALL_DEATH_Y);
    EXPECT_EQ(deaths, 0);
}

TEST_F(FighterStepTest, TimersRunDownAndStopAtZero) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->dash_cd = 0.5f;
    f->invuln = 0.2f;
    f->shield_time = 0.09f;
    f->melee().do_attack();  // the first hit: the window to chain the next is 1.12 s
    f->melee().set_attack_cd(0.05f);
    step(6);
    EXPECT_NEAR(f->dash_cd, 0.5f - 6 * STEP, 1e-4f);
    EXPECT_EQ(f->melee().attack_cd(), 0.0f);
    EXPECT_NEAR(f->invuln, 0.2f - 6 * STEP, 1e-4f);
    EXPECT_EQ(f->shield_time, 0.0f);
    EXPECT_NEAR(f->melee().combo_window(), 1.12f - 6 * STEP, 1e-4f);
    step(62);
    EXPECT_EQ(f->dash_cd, 0.0f);
    EXPECT_EQ(f->invuln, 0.0f);
    EXPECT_EQ(f->melee().combo_window(), 0.0f);
}

TEST_F(FighterStepTest, TimersFollowTheTimeScale) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    tree.set_time_scale(0.5);
    f->dash_cd = 0.5f;
    step(6);
    EXPECT_NEAR(f->dash_cd, 0.5f - 3 * STEP, 1e-4f);
    tree.set_time_scale(1.0);
}

TEST_F(FighterStepTest, StunsNeverShortenAndRespectInvulnerability) {
    Fighter* f = fighter("Player", {0, 0, 0});
    struct Case {
        float before, invuln, duration;
        bool ignore;
        float after;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.2f, false, 0.5f},  // a shorter stun leaves the longer one
        {0.2f, 0.0f, 0.5f, false, 0.5f},
        {0.0f, 1.0f, 0.5f, false, 0.0f},  // invulnerable: ignored
        {0.0f, 1.0f, 0.5f, true, 0.5f},   // unless told to ignore invulnerability
    };
    for (const Case& c : cases) {
        f->stun_time = c.before;
        f->invuln = c.invuln;
        f->apply_stun(c.duration, c.ignore);
        EXPECT_FLOAT_EQ(f->stun_time, c.after);
    }
}

TEST_F(FighterStepTest, KiGainAndSpendStayInRange) {
    Fighter* f = fighter("Player", {0, 0, 0});
    f->ink = 95.0f;
    f->gain_ki(10.0f);
    EXPECT_FLOAT_EQ(f->ink, 100.0f);
    f->gain_ki(5.0f);
    EXPECT_FLOAT_EQ(f->ink, 100.0f);
    f->gain_ki(-30.0f);
    EXPECT_FLOAT_EQ(f->ink, 100.0f);
    f->consume_ki(50.0f);
    EXPECT_FLOAT_EQ(f->ink, 50.0f);
    f->consume_ki(80.0f);
    EXPECT_FLOAT_EQ(f->ink, 0.0f);
    f->consume_ki(std::nanf(""));
    EXPECT_FLOAT_EQ(f->ink, 0.0f);
}

TEST_F(FighterStepTest, PuppetOnlyGlides) {
    Fighter* f = fighter("Player", {0, 5, 0});
    f->net_puppet = true;
    f->dash_cd = 0.5f;
    step(20);
    EXPECT_FLOAT_EQ(f->dash_cd, 0.5f);
    EXPECT_NEAR(f->global_position().y, 5.0f, 1e-5f);  // no gravity, no move
    EXPECT_EQ(f->velocity.y, 0.0f);
}

TEST_F(FighterStepTest, ExternalPressesLastExactlyOneStepEvenWhileHelpless) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->input().set_network_controlled(true);
    f->apply_stun(1.0f);
    platform::Value msg = platform::Value::object();
    msg["just"] = platform::Value::object();
    msg["just"]["jump"] = true;
    f->input().set_network_input(msg);
    EXPECT_TRUE(f->input()._action_just_pressed(Action::Jump));
    step();
    EXPECT_FALSE(f->input()._action_just_pressed(Action::Jump));
    EXPECT_TRUE(f->is_on_floor());  // stunned: the press went by unused
}

TEST_F(FighterStepTest, FloorRefillsCoyoteAndTheAirCountsItDown) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    step();
    EXPECT_FLOAT_EQ(f->locomotion().coyote_time, FighterLocomotion::COYOTE_TIME);
    f->set_global_position({0, 8, 0});
    step();  // the step starts on the floor (as the last move left it) and leaves it
    EXPECT_FLOAT_EQ(f->locomotion().coyote_time, FighterLocomotion::COYOTE_TIME);
    step(3);
    EXPECT_NEAR(f->locomotion().coyote_time, FighterLocomotion::COYOTE_TIME - 3 * STEP, 1e-5f);
}

// What a step decides that is seen and heard waits in the world's events until the step is over; the
// world reads each once, and a later step does not show it again.
TEST_F(FighterStepTest, ADashsEffectsAndSoundAreEventsReadOnceAfterTheStep) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle(10);
    world->read_events();
    world->event_kinds.clear();
    sounds.clear();
    std::vector<std::string_view> during;
    // Seen from inside the step, after the fighter's own step: recorded, not yet shown.
    struct Peek : platform::Node {
        RecordingWorld* w = nullptr;
        std::vector<std::string_view>* seen = nullptr;
        size_t* sounds_then = nullptr;
        const std::vector<Sound>* sounds = nullptr;
        Peek() : platform::Node("Peek") {}
        void physics_process(double) override {
            for (const MatchEvent& e : w->events().pending()) seen->push_back(match_event_kind_name(e));
            *sounds_then = sounds->size();
        }
    };
    size_t sounds_in_step = 99;
    auto* peek = world->make_child<Peek>();
    peek->w = world;
    peek->seen = &during;
    peek->sounds_then = &sounds_in_step;
    peek->sounds = &sounds;
    f->velocity = {4, 0, 0};
    f->locomotion().do_dash();  // outside a step: read at the end of the frame
    EXPECT_EQ(world->count("speed_lines"), 1);
    EXPECT_EQ(sounds.size(), 1u) << "the dash's sound";
    step(40);
    during.clear();
    sounds.clear();
    const uint64_t read_before = world->events().read();
    // A ki jump inside the step.
    f->ink = 60.0f;
    press("jump");
    step();
    release("jump");
    ASSERT_FALSE(during.empty());
    EXPECT_NE(std::find(during.begin(), during.end(), "ki_jump_burst"), during.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "fighter_sound"), during.end());
    EXPECT_EQ(sounds_in_step, 0u) << "no sound plays during the step";
    EXPECT_TRUE(world->events().pending().empty());
    EXPECT_EQ(world->count("jump_burst"), 1);
    EXPECT_EQ(world->events().read() - read_before, during.size()) << "each read once";
    step(5);
    EXPECT_EQ(world->count("jump_burst"), 1) << "not shown again";
    EXPECT_EQ(world->count("speed_lines"), 1);
}
