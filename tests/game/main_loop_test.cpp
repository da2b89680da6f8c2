// Main's clock label and the host's state pacing.
#include <gtest/gtest.h>

#include "game/main/main.h"

using vantrel::Main;
using vantrel::OnlinePlay;

TEST(MainClock, LabelTextsByMode) {
    struct Case {
        const char* mode;
        double time;
        const char* text;
    } cases[] = {
        {"duel", 0.0, "0:00"},      {"duel", 59.99, "0:59"},     {"duel", 61.5, "1:01"},
        {"duel", 3725.0, "62:05"},  // past an hour the minutes just grow
        {"wells", 0.0, "5:00"},     {"wells", 0.2, "5:00"},       // rounded up
        {"wells", 299.5, "0:01"},   {"wells", 300.0, "0:00"},     {"wells", 420.0, "0:00"},
        {"turf", 0.0, "2:30"},      {"splash", 149.01, "0:01"},   {"splash", 151.0, "0:00"},
        {"training", 12.0, "TRAIN"},
    };
    for (const auto& c : cases) {
        const auto mode = vantrel::game_mode_from_name(c.mode);
        ASSERT_TRUE(mode) << c.mode;
        EXPECT_EQ(Main::clock_text(*mode, c.time), c.text) << c.mode << " " << c.time;
    }
}

TEST(MainNetPacing, OneStateAtMostPerStepAndBoundedBacklog) {
    struct Case {
        double steps_per_second;
        int steps;
        int expected_states;
    } cases[] = {{60, 60, 20}, {50, 50, 20}, {8, 8, 8}};
    for (const auto& c : cases) {
        double accum = 0.0;
        int sent = 0;
        for (int i = 0; i < c.steps; ++i) {
            if (OnlinePlay::advance_state_accumulator(accum, 1.0 / c.steps_per_second)) ++sent;
            EXPECT_LE(accum, OnlinePlay::NET_STATE_INTERVAL + 1e-12) << "backlog never exceeds one interval";
        }
        // One second of steps: 20 states, or one per step when steps are longer than 1/20 s.
        EXPECT_NEAR(sent, c.expected_states, 1) << c.steps_per_second << " steps/s";
    }
}
