// The game in a real window of the test X server (Xvfb), driven as a player drives it: xdotool moves the
// pointer with the X test extension, so the motion goes through the X server and SDL exactly as a
// mouse's does. A match captures the pointer and the view keeps turning however far the mouse goes;
// the menu and a window without the focus leave the pointer free.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/shell/camera_rig.h"
#include "platform/app/app.h"
#include "platform/core/display.h"
#include "platform/assets/image.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The rig turns 0.0034 rad per pixel of mouse motion at the default mouse sensitivity (1.0).
constexpr float RAD_PER_PIXEL = 0.0034f;

bool xdotool(const std::string& args) {
    const std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window tests run under the test X server";
        ASSERT_TRUE(xdotool("version")) << "xdotool is missing (tools/install-deps.sh installs it)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        platform::AppConfig config;
        config.title = "vantrel window test";
        config.width = 480;
        config.height = 270;
        config.resizable = false;
        std::string error;
        ASSERT_TRUE(app.init(config, &error)) << error;
        main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
        display = app.tree().find_service<platform::Display>();
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->has_window()) << "the window's display is the one the game asks for";
        frames(10);
    }
    void TearDown() override { app.tree().clear_root(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.iterate(1.0 / 60.0);
    }
    // Frames until `done` holds or about two seconds have passed; whether it held.
    template <class F>
    bool frames_until(F done) {
        for (int i = 0; i < 120; ++i) {
            if (done()) return true;
            app.iterate(1.0 / 60.0);
        }
        return done();
    }
    // Moves the mouse by dx pixels and returns how far the view turned (radians, positive to the right).
    // The motion arrives through the X server: frames run until the turn a captured mouse gives has
    // happened, or a while when none is expected.
    float turn_by_mouse(int dx, bool captured = true) {
        const float before = rig().yaw;
        EXPECT_TRUE(xdotool("mousemove_relative -- " + std::to_string(dx) + " 0"));
        if (captured) {
            const float expected = static_cast<float>(dx) * RAD_PER_PIXEL;
            frames_until([&] { return std::abs((before - rig().yaw) - expected) < 0.02f; });
        } else {
            frames(20);
        }
        frames(2);
        return before - rig().yaw;
    }
    vantrel::VantrelCameraRig& rig() { return *main->camera_rig; }
    bool relative_mode() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that LeakSanitizer cannot name; none of them are ours.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir{"vantrel_window"};
    platform::App app;
    vantrel::Main* main = nullptr;
    platform::Display* display = nullptr;
};

TEST_F(MainWindowTest, AMatchCapturesTheMouseAndTheViewKeepsTurningPastTheScreenEdge) {
    // The main menu: the pointer is free and moving it turns nothing.
    ASSERT_TRUE(frames_until([&] { return display->has_focus(); })) << "the window never took the focus";
    EXPECT_FALSE(relative_mode());
    EXPECT_NEAR(turn_by_mouse(120, false), 0.0f, 1e-6f);

    main->match_flow->start_match();
    frames(2);
    EXPECT_TRUE(display->is_mouse_captured());
    EXPECT_TRUE(relative_mode()) << "the window itself holds the pointer";

    // 8 moves of 600 px: 4800 px, far past the window's 480 and the screen's 1920. Every move turns the
    // view by its own length, the last as much as the first.
    float total = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float turned = turn_by_mouse(600);
        EXPECT_NEAR(turned, 600 * RAD_PER_PIXEL, 0.02f) << "move " << i;
        total += turned;
    }
    EXPECT_NEAR(total, 4800 * RAD_PER_PIXEL, 0.1f);
    // And all the way back.
    for (int i = 0; i < 8; ++i)
        total += turn_by_mouse(-600);
    EXPECT_NEAR(total, 0.0f, 0.1f);
}

TEST_F(MainWindowTest, TheMouseIsFreedWhileTheWindowHasNoFocusAndTakenBackWhenItReturns) {
    ASSERT_TRUE(frames_until([&] { return display->has_focus(); })) << "the window never took the focus";
    main->match_flow->start_match();
    ASSERT_TRUE(frames_until([&] { return relative_mode(); }));

    // Another window takes the focus (here the screen's root window, as a click elsewhere would).
    ASSERT_TRUE(xdotool("windowfocus --sync $(xdotool search --maxdepth 0 --name '' | head -n 1)"));
    EXPECT_TRUE(frames_until([&] { return !display->has_focus(); }));
    EXPECT_FALSE(relative_mode()) << "the pointer is the other window's now";
    EXPECT_FALSE(display->is_mouse_captured());
    EXPECT_NEAR(turn_by_mouse(200, false), 0.0f, 1e-6f);

    // The game's window gets the focus back: the match takes the pointer again and the view turns.
    ASSERT_TRUE(xdotool("windowfocus --sync $(xdotool search --name 'vantrel window test' | head -n 1)"));
    EXPECT_TRUE(frames_until([&] { return display->has_focus(); }));
    EXPECT_TRUE(relative_mode());
    EXPECT_NEAR(turn_by_mouse(200), 200 * RAD_PER_PIXEL, 0.02f);

    // Back in the menu the pointer is free again.
    main->match_flow->_return_to_main_menu();
    frames(2);
    EXPECT_FALSE(relative_mode());
}

}  // namespace
