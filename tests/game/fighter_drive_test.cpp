// A player's run through the whole game, headless: sprint along a wall, up a ramp on to the bridge,
// jump, charge ki, ki jump into a hover, dash. The numbers are the fighter's own: run speed, the
// bridge's height, jump heights, ki gained and spent, the dash's reach.
#include <gtest/gtest.h>

#include <filesystem>

#include "fighter_drive.h"
#include "support/temp_dir.h"

namespace {

TEST(FighterDriveTest, APlayersRunThroughTheArena) {
    test_support::TempDir dir("vantrel_drive");
    platform::SceneTree tree;
    auto* main = tree.set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
    fighter_drive::Drive drive(*main, tree, [&] { tree.advance_frame(1.0 / 60.0); });
    std::vector<std::string> moments;
    const auto r = fighter_drive::run_route(drive, [&](const std::string& m) { moments.push_back(m); });
    vantrel::Fighter& p = drive.player();

    EXPECT_TRUE(r.alley) << "stopped in the alley at " << drive.flat().x << ", " << drive.flat().y;
    // A double tap of forward sprints at the full run speed.
    EXPECT_NEAR(r.alley_top_speed, p.move_speed, 0.05f);
    EXPECT_TRUE(r.round_corner);
    EXPECT_TRUE(r.ramp_foot);
    ASSERT_TRUE(r.on_bridge) << "stopped at " << drive.position().x << ", " << drive.position().y << ", "
                             << drive.position().z;
    // The bridge's top is 3.63 m up; the body keeps its safe margin above it.
    EXPECT_NEAR(r.bridge_height, 3.63f + 0.024f, 0.01f);
    // A plain jump: 11.2^2 / (2 x 23) = 2.73 m; one second of charging gives 40 ki.
    EXPECT_NEAR(r.plain_jump_top, 2.73f, 0.15f);
    EXPECT_NEAR(r.ki_after_charge, 40.0f, 1.0f);
    // A ki jump: 16^2 / (2 x 19) = 6.74 m, then the held jump hovers on what is left after its 20 ki.
    EXPECT_NEAR(r.ki_jump_top, 6.74f, 0.25f);
    EXPECT_TRUE(r.hovered);
    EXPECT_LT(r.ki_after_hover, r.ki_after_charge - 20.0f - 5.0f) << "the hover drained ki";
    // The dash: 0.18 s from 18.5 m/s down toward 1.2 x the run speed, then a slide to a stop.
    EXPECT_GT(r.dash_distance, 2.0f);
    EXPECT_GT(p.dash_cd, 0.0f) << "the dash happened recently";
    EXPECT_EQ(moments.size(), 7u);
}

}  // namespace
