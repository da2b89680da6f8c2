// The application in a real window of the X server (Xvfb during a test run): a window destroyed from
// outside, as a window manager or `xdotool windowclose` may do, ends the run the way a close request
// does instead of ending the process with an X error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

// Last: Xlib's macros (None, Always, Bool...) would clash with names in the headers above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

class CloseWatcher : public platform::Node {
public:
    void notification(int what) override {
        if (what == platform::NOTIFICATION_WM_CLOSE_REQUEST) ++close_requests;
    }
    int close_requests = 0;
};

TEST(AppWindowTest, AWindowDestroyedFromOutsideEndsTheRunLikeACloseRequest) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    platform::App app;
    platform::AppConfig config;
    config.title = "destroyed from outside";
    config.width = 320;
    config.height = 240;
    config.resizable = false;
    std::string error;
    if (!app.init(config, &error)) GTEST_SKIP() << error;
    auto* watcher = app.tree().set_root(std::make_unique<CloseWatcher>());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app.iterate(1.0 / 60.0));

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // Another client destroys the window, as `xdotool windowclose` does.
    ::Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);

    int frames = 0;
    while (frames < 120 && app.iterate(1.0 / 60.0))
        ++frames;
    EXPECT_LT(frames, 120) << "the run did not end";
    EXPECT_EQ(watcher->close_requests, 1);
    // Leaving the scope tears the window down again, which must not end the process either.
}

}  // namespace
