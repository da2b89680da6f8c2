// Input sources: the external InputState reader (absent, malformed, non-finite and too long values),
// the lifetime of an external press, the camera frame it carries, and the local merge of keys, a
// controller's overlay and the touch stick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "fighter_test_world.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"

using namespace fighter_test;
using platform::Value;

namespace {

// Joins the gtest fixture with the shared fighter world, so a test can call fighter(), settle(),
// step() and press() directly. The table tests build a second FighterWorldFixture for each row
// instead, so nothing one row leaves behind reaches the next.
class FighterInputTest : public ::testing::Test, public FighterWorldFixture {};

// A parse failure is recorded with its text and an empty object comes back, so the test runs on
// instead of dereferencing an empty optional.
Value parse(const char* text) {
    auto v = platform::value::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : Value::object();
}

// Turns the pressed bits into names by index, so ACTION_NAMES has to stay in the same order as the
// bits. A set lets a row compare its expectation without caring about order.
std::set<std::string> held(const Fighter* f) {
    std::set<std::string> out;
    for (std::size_t i = 0; i < vantrel::ACTION_COUNT; ++i)
        if (f->input().network_pressed[i]) out.insert(std::string(vantrel::ACTION_NAMES[i]));
    return out;
}

// Compares part by part so that a failure shows which component is off. A NaN in any component
// fails too, because no difference from it is within the tolerance.
void expect_vec(const glm::vec3& got, const glm::vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

}  // namespace

TEST_F(FighterInputTest, InputStateReading) {
    // Infinity and NaN have no spelling in JSON, so these go straight into Value arrays instead of
    // through parse().
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every case starts from this message's state.
    const Value base = parse(R"({"move": [0.5, 0], "camera_forward": [1, 0, 0], "camera_right": [0, 0, 1],
        "aim": [0, 0, 2], "aim_point": [1, 2, 3], "sprint": true, "pressed": {"jump": true, "attack": true}})");

    // Builds a message holding one key only. Every row made with it therefore also checks what the
    // absent keys do: move goes to zero, aim stays, the aim point clears, sprint turns off and
    // pressed empties.
    auto with = [&](const char* key, Value v) {
        Value m = Value::object();
        m[key] = std::move(v);
        return m;
    };
    // The expected fields are the state after the base message followed by this row's message, not
    // after this message alone.
    struct Case {
        std::string name;
        Value message;
        glm::vec2 move;
        glm::vec3 aim;
        glm::vec3 aim_point;
        bool sprint;
        std::set<std::string> pressed;
    };
    // A move that is present but unusable keeps the base value, while an absent one becomes zero.
    // Having 0.5 here is what tells the two apart.
    const glm::vec2 kept_move{0.5f, 0.0f};
    // The base aim of (0, 0, 2) is stored at unit length, so a kept aim reads (0, 0, 1).
    const glm::vec3 kept_aim{0, 0, 1}, no_point{0.0f};
    const std::set<std::string> none{};
    // A move longer than 1 is scaled back to length 1: (3, 4) has length 5 and gives (0.6, 0.8).
    // 1e300 does not fit a float (largest about 3.4e38) and counts as malformed, but 1e30 fits and
    // must give (1, 0), even though its square would overflow a float. The number 1 is not taken
    // as true, neither for sprint nor in pressed.
    const std::vector<Case> cases = {
        {"everything absent", Value::object(), {0, 0}, kept_aim, no_point, false, none},
        {"move too long", with("move", Value::array({3, 4})), {0.6f, 0.8f}, kept_aim, no_point, false, none},
        {"move with extra entries",
         with("move", Value::array({0.1, -0.2, 99})),
         {0.1f, -0.2f},
         kept_aim,
         no_point,
         false,
         none},
        {"move too short", with("move", Value::array({0.3})), kept_move, kept_aim, no_point, false, none},
        {"move not an array", with("move", "left"), kept_move, kept_aim, no_point, false, none},
        {"move with text", with("move", Value::array({"1", 0})), kept_move, kept_aim, no_point, false, none},
        {"move infinite", with("move", Value::array({inf, 0})), kept_move, kept_aim, no_point, false, none},
        {"move not a number", with("move", Value::array({nan, 0})), kept_move, kept_aim, no_point, false,
         none},
        {"move beyond float range", with("move", Value::array({1e300, 0})), kept_move, kept_aim, no_point,
         false, none},
        {"move huge inside float range", with("move", Value::array({1e30, -1})), {1.0f, 0.0f}, kept_aim,
         no_point, false, none},
        {"aim normalised",
         with("aim", Value::array({0, 3, 4})),
         {0, 0},
         {0, 0.6f, 0.8f},
         no_point,
         false,
         none},
        {"aim zero", with("aim", Value::array({0, 0, 0})), {0, 0}, kept_aim, no_point, false, none},
        {"aim infinite", with("aim", Value::array({0, inf, 1})), {0, 0}, kept_aim, no_point, false, none},
        {"aim point kept",
         with("aim_point", Value::array({4, 5, 6})),
         {0, 0},
         kept_aim,
         {4, 5, 6},
         false,
         none},
        {"aim point zero is none",
         with("aim_point", Value::array({0, 0, 0})),
         {0, 0},
         kept_aim,
         no_point,
         false,
         none},
        {"aim point malformed is none",
         with("aim_point", Value::array({4, nan, 6})),
         {0, 0},
         kept_aim,
         no_point,
         false,
         none},
        {"sprint not a bool", with("sprint", 1), {0, 0}, kept_aim, no_point, false, none},
        {"pressed replaces",
         with("pressed", parse(R"({"sneak": true, "jump": false})")),
         {0, 0},
         kept_aim,
         no_point,
         false,
         {"sneak"}},
        {"pressed not a map keeps",
         with("pressed", Value::array({"dash"})),
         {0, 0},
         kept_aim,
         no_point,
         false,
         {"jump", "attack"}},
        {"pressed only true and known",
         with("pressed", parse(R"({"dash": 1, "skill": true, "fly": true, "charge": true})")),
         {0, 0},
         kept_aim,
         no_point,
         false,
         {"charge"}},
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Guest", {0, 0, 0});
        // Control has to be on before the messages are sent, since a fighter without it drops
        // them.
        f->input().set_network_controlled(true);
        f->input().set_network_input(base);
        // Sent on top of the base without a step between, so the checks below see the reader's own
        // result before any movement code runs.
        f->input().set_network_input(c.message);
        EXPECT_NEAR(f->input().network_move.x, c.move.x, 1e-5f) << c.name;
        EXPECT_NEAR(f->input().network_move.y, c.move.y, 1e-5f) << c.name;
        expect_vec(f->input().network_aim_direction, c.aim, c.name);
        expect_vec(f->input().network_aim_point, c.aim_point, c.name);
        EXPECT_EQ(f->input().network_sprint, c.sprint) << c.name;
        EXPECT_EQ(held(f), c.pressed) << c.name;
        // Whatever came in, a step moves the fighter by finite amounts only.
        w.step(3);
        EXPECT_TRUE(std::isfinite(f->velocity.x) && std::isfinite(f->velocity.y) &&
                    std::isfinite(f->velocity.z))
            << c.name;
        EXPECT_TRUE(std::isfinite(f->facing_yaw())) << c.name;
    }
}

TEST_F(FighterInputTest, NonObjectsAndUncontrolledFightersAreIgnored) {
    Fighter* f = fighter("Guest", {0, 0, 0});
    settle();
    // Well formed, but sent before control is switched on, so neither the move nor the jump may be
    // stored.
    f->input().set_network_input(parse(R"({"move": [1, 0], "pressed": {"jump": true}})"));
    EXPECT_EQ(f->input().network_move, glm::vec2(0.0f));
    EXPECT_TRUE(f->input().network_pressed.none());
    f->input().set_network_controlled(true);
    // Each text is valid JSON, so parse() succeeds and the rejection has to come from the reader's
    // check for an object.
    for (const char* text : {"[1, 2]", "\"jump\"", "null", "42"})
        f->input().set_network_input(parse(text));
    EXPECT_EQ(f->input().network_move, glm::vec2(0.0f));
    // Before any message it stands still, whatever the local keys hold.
    press("move_forward");
    step(20);
    EXPECT_NEAR(glm::length(glm::vec2(f->velocity.x, f->velocity.z)), 0.0f, 1e-5f);
}

TEST_F(FighterInputTest, PressesBetweenTwoStepsAreSeenOnce) {
    Fighter* f = fighter("Guest", {0, 0, 0});
    settle();
    f->input().set_network_controlled(true);
    f->input().set_network_input(parse(R"({"move": [0, 0], "pressed": {"jump": true}, "just": {"jump": true}})"));
    // The release arrives before any step has run. The jump must still happen, so the earlier
    // "just" has to outlive a message that carries an empty one.
    f->input().set_network_input(parse(R"({"move": [0, 0], "pressed": {}, "just": {}})"));
    step();
    EXPECT_GT(f->velocity.y, 5.0f);  // jumped
    // The step used up the press; if it stayed set, one press would act again on the next step.
    EXPECT_FALSE(f->input()._action_just_pressed(Action::Jump));
    // A malformed "just" adds nothing.
    f->input().set_network_input(parse(R"({"just": ["jump"]})"));
    EXPECT_FALSE(f->input()._action_just_pressed(Action::Jump));
}

// Stick y of -1 means forward. The camera's (2, -1, 0) flattens and normalises to (1, 0, 0), so
// the fighter runs along +x at 0.76 * 7.6 = 5.776 m/s, and neither the tilt nor the length of 2
// changes the speed.
TEST_F(FighterInputTest, ExternalCameraFrameSteers) {
    Fighter* f = fighter("Guest", {0, 0, 0});
    settle();
    f->input().set_network_controlled(true);
    // Forward on the stick, the sender's camera looking along +x (tilted down, which is flattened).
    f->input().set_network_input(
        parse(R"({"move": [0, -1], "camera_forward": [2, -1, 0], "camera_right": [0, 0, 1]})"));
    step(40);
    EXPECT_NEAR(f->velocity.x, 0.76f * 7.6f, 1e-3f);
    EXPECT_NEAR(f->velocity.z, 0.0f, 1e-3f);
    // With "sprint" it runs at full speed; with no new message it keeps going.
    f->input().set_network_input(parse(R"({"move": [0, -1], "sprint": true})"));
    // The last message had no camera keys, yet the run is still expected along +x: the frame sent
    // earlier stays in force.
    step(40);
    EXPECT_NEAR(f->velocity.x, 7.6f, 1e-3f);
}

TEST_F(FighterInputTest, KeysAndControllerMerge) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    // A half-tilted stick wins over no key.
    f->input().set_pad_state(parse(R"({"move": [0.6, 0], "pressed": {}, "just": {}})"));
    step();
    EXPECT_NEAR(f->input()._input_vector().x, 0.6f, 1e-5f);
    EXPECT_NEAR(f->input()._input_axis(Action::MoveLeft, Action::MoveRight), 0.6f, 1e-5f);
    // A full key press wins over it.
    press("move_forward");
    step();
    // The key replaces the stick as a whole; a blend of the two would leave some of the 0.6 in x.
    EXPECT_NEAR(f->input()._input_vector().x, 0.0f, 1e-5f);
    EXPECT_NEAR(f->input()._input_vector().y, -1.0f, 1e-5f);
    // The vector has forward as -y, while the axis counts its second action as positive, so the
    // same key reads -1 in one and +1 in the other.
    EXPECT_NEAR(f->input()._input_axis(Action::MoveBack, Action::MoveForward), 1.0f, 1e-5f);
    release("move_forward");
    step();
    // The overlay's move must be two numbers.
    f->input().set_pad_state(parse(R"({"move": [0.6, 0, 1]})"));
    // No step is needed here: a move with three entries counts as no stick at once, and the 0.6
    // set before does not linger.
    EXPECT_EQ(f->input()._input_vector(), glm::vec2(0.0f));
    f->input().set_pad_state(Value::object());
    step();
}

// Two sneak presses close together make a dash, so counting the keyboard and controller edges
// separately would turn one press into a dash.
TEST_F(FighterInputTest, KeyAndControllerPressOnOneStepCountOnce) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    // Sneak pressed on the keyboard and on the controller in the same step: one press, no dash.
    press("sneak");
    f->input().set_pad_state(parse(R"({"pressed": {"sneak": true}, "just": {"sneak": true}})"));
    step();
    EXPECT_FALSE(f->locomotion().is_dashing());
    // Both sources are let go and a step is run, so the next controller press is a new edge rather
    // than a continued hold.
    release("sneak");
    f->input().set_pad_state(Value::object());
    step();
    // A controller press alone, soon after, is the second press: it dashes.
    f->input().set_pad_state(parse(R"({"pressed": {"sneak": true}, "just": {"sneak": true}})"));
    step();
    EXPECT_TRUE(f->locomotion().is_dashing());
}

TEST_F(FighterInputTest, TouchStickDeadZoneAndSprint) {
    struct Case {
        glm::vec2 stick;
        float expected_speed;  // m/s, running along -z
    };
    // Walking speed is 0.76 * 7.6 = 5.776 m/s and does not scale with the tilt. In the last row y
    // alone would be a valid walk; one bad component discards the whole stick.
    const Case cases[] = {
        {{0, -0.05f}, 0.0f},         // inside the dead zone: ignored
        {{0, -0.5f}, 0.76f * 7.6f},  // replaces the keys
        {{0, -0.95f}, 7.6f},         // beyond 0.92: sprints
        {{0, -50.0f}, 7.6f},         // out of range: limited to length 1
        {{NAN, -0.5f}, 0.0f},        // not a number: no stick at all
    };
    for (const Case& c : cases) {
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 0, 0});
        w.settle();
        f->mobile_move = c.stick;
        // The stick is set once and read again on every step; 40 steps give the fighter time to
        // reach its steady speed.
        w.step(40);
        EXPECT_NEAR(-f->velocity.z, c.expected_speed, 1e-3f) << c.stick.y;
        EXPECT_TRUE(std::isfinite(f->velocity.x));
    }
}

TEST_F(FighterInputTest, TouchHoldsAreClearedByTheMovesThatEndThem) {
    Fighter* f = fighter("Player", {0, 0, 0});
    settle();
    f->ink = 30.0f;
    f->mobile_sneak = true;
    step();
    // Confirms the touch hold took effect, so that the jump below has a sneak to end.
    EXPECT_TRUE(f->locomotion().sneaking);
    f->mobile_jump_held = true;
    tap("jump");
    // The jump ends the sneak hold at once but leaves its own hold alone, which lasts until the
    // landing.
    EXPECT_FALSE(f->mobile_sneak);
    EXPECT_TRUE(f->mobile_jump_held);
    // The limit of 200 steps makes a fighter that never lands fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 200 && !f->is_on_floor(); ++i)
        step();
    EXPECT_FALSE(f->mobile_jump_held);  // released by the landing
}
