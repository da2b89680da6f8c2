// The application in a real window of the X server (Xvfb during a test run): a window destroyed from
// outside, as a window manager or `xdotool windowclose` may do, ends the run the way a close request
// does instead of ending the process with an X error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/app.h"
#include "platform/core/display.h"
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

// The fullscreen switch makes the window borderless at the size of the whole screen, and back to its
// own size and border.
TEST(AppWindowTest, FullscreenCoversTheScreenWithoutABorderAndComesBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    platform::App app;
    platform::AppConfig config;
    config.title = "fullscreen and back";
    config.width = 640;
    config.height = 400;
    std::string error;
    if (!app.init(config, &error)) GTEST_SKIP() << error;
    app.tree().set_root(std::make_unique<platform::Node>("Root"));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktop), 0) << SDL_GetError();
    ASSERT_NE(glm::ivec2(desktop.w, desktop.h), glm::ivec2(640, 400)) << "the screen must be larger than the window";
    auto* display = app.tree().find_service<platform::Display>();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->has_window());

    struct Step {
        bool fullscreen;
        glm::ivec2 size;
    } steps[] = {{true, {desktop.w, desktop.h}}, {false, {640, 400}}, {true, {desktop.w, desktop.h}}, {false, {640, 400}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fullscreen ? "to fullscreen" : "back to the window");
        display->set_fullscreen(s.fullscreen);
        for (int i = 0; i < 60 && display->window_size() != s.size; ++i) {
            app.iterate(1.0 / 60.0);
            SDL_Delay(5);
        }
        const Uint32 flags = SDL_GetWindowFlags(window);
        EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, s.fullscreen);
        EXPECT_EQ(display->is_fullscreen(), s.fullscreen);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(glm::ivec2(w, h), s.size);
        EXPECT_EQ(display->window_size(), s.size) << "the game is told the new size";
        // What the X server itself shows, asked over a connection of its own: SDL's own idea of the
        // size can differ from the window on the screen.
        ::Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(other, info.info.x11.window, &attributes));
        int root_x = 0, root_y = 0;
        ::Window child = 0;
        XTranslateCoordinates(other, info.info.x11.window, DefaultRootWindow(other), 0, 0, &root_x, &root_y, &child);
        XCloseDisplay(other);
        EXPECT_EQ(glm::ivec2(attributes.width, attributes.height), s.size) << "on the screen";
        if (s.fullscreen) {
            EXPECT_EQ(glm::ivec2(root_x, root_y), glm::ivec2(0, 0)) << "from the screen's corner";
        }
    }
}

// A window given a smallest size cannot be made smaller: asked for 400 x 300 it stays at its minimum.
TEST(AppWindowTest, AWindowKeepsItsMinimumSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::App app;
    platform::AppConfig config;
    config.title = "minimum size";
    config.width = 960;
    config.height = 540;
    config.min_width = 800;
    config.min_height = 450;
    std::string error;
    if (!app.init(config, &error)) GTEST_SKIP() << error;
    app.tree().set_root(std::make_unique<platform::Node>("Root"));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 400, 300);
    app.iterate(1.0 / 60.0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(800, 450));
    SDL_SetWindowSize(window, 900, 540);
    app.iterate(1.0 / 60.0);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(900, 540)) << "above the minimum the window takes any size";
}

// Without a display that answers, the message names the display the environment gave, or says none
// was given.
TEST(AppWindowTest, ADisplayThatDoesNotAnswerIsNamed) {
    struct Case {
        const char* x11;
        const char* wayland;
        std::string message;
    } cases[] = {
        {":8765", nullptr,
         "the display DISPLAY=:8765 did not answer (is its server running, and may this user connect to it?)"},
        {nullptr, "vantrel-test-77",
         "the display WAYLAND_DISPLAY=vantrel-test-77 did not answer (is its server running, and may this user "
         "connect to it?)"},
        {nullptr, nullptr, "no display was found (set DISPLAY or WAYLAND_DISPLAY)"},
    };
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto display = keep("DISPLAY"), wayland = keep("WAYLAND_DISPLAY"), driver = keep("SDL_VIDEODRIVER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        put("DISPLAY", c.x11 ? std::optional<std::string>(c.x11) : std::nullopt);
        put("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
        unsetenv("SDL_VIDEODRIVER");
        platform::App app;
        std::string error;
        EXPECT_FALSE(app.init(platform::AppConfig{}, &error));
        EXPECT_EQ(error, c.message);
    }
    put("DISPLAY", display);
    put("WAYLAND_DISPLAY", wayland);
    put("SDL_VIDEODRIVER", driver);
}

}  // namespace
