#pragma once
// A hidden window with a current OpenGL 3.3 core context and the GL renderer on it, for the tests and
// benchmarks that draw real pixels. By default it runs on SDL's offscreen driver (EGL on Mesa, no
// display needed); "x11" draws into a real window of the X server in DISPLAY (Xvfb in a test run).
//
// Mesa keeps a few driver allocations for the life of the process (they show as unknown modules), so
// leak checks pause while a context is open; the null-backend tests leak-check the shared frame code.
//
// Header only: every test program links tests/support/*.cpp, and not all of them link SDL.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

struct GlTestWindowOptions {
    const char* title = "gl test";
    glm::ivec2 size{640, 360};
    // The SDL video driver; null keeps SDL_VIDEODRIVER from the environment, else "offscreen".
    const char* driver = "offscreen";
    int depth_bits = 24;
    bool vsync = false;
};

class GlTestWindow {
public:
    using Options = GlTestWindowOptions;

    GlTestWindow() = default;
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;
    ~GlTestWindow() { close(); }

    // Opens the window, the context and the renderer; false with the reason in error() when any of
    // them is missing (tests skip then: no video driver is not a renderer fault).
    bool open(const Options& o = Options{}) {
        close();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
        leak_checks_paused_ = true;
#endif
        if (o.driver)
            SDL_setenv("SDL_VIDEODRIVER", o.driver, 1);
        else
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (o.driver && std::string(o.driver) == "x11" && !SDL_getenv("DISPLAY"))
            return fail("no DISPLAY for x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("no video driver: ") + SDL_GetError());
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depth_bits);
        window_ = SDL_CreateWindow(o.title, 0, 0, o.size.x, o.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return fail(std::string("no window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(std::string("no GL 3.3 context: ") + SDL_GetError());
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        renderer_ = platform::make_gl_renderer(&error_);
        if (!renderer_) {
            renderer_failed_ = true;
            return false;
        }
        size_ = o.size;
        return true;
    }

    // Drops the renderer before the context it needs, then the window. Clear the scene tree first:
    // its meshes and textures hand their GL names back to the live renderer.
    void close() {
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
#if defined(__SANITIZE_ADDRESS__)
        if (leak_checks_paused_) __lsan_enable();
#endif
        leak_checks_paused_ = false;
    }

    // True when the context opened but the renderer refused it (a real failure, unlike a missing driver).
    bool renderer_failed() const {
        return renderer_failed_;
    }
    const std::string& error() const {
        return error_;
    }
    platform::Renderer& renderer() {
        return *renderer_;
    }
    SDL_Window* window() const {
        return window_;
    }
    glm::ivec2 size() const {
        return size_;
    }
    // Shows the frame and waits until the driver has finished it, so a benchmark times whole frames.
    void swap() {
        if (!window_) return;
        SDL_GL_SwapWindow(window_);
        glFinish();
    }

private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<platform::Renderer> renderer_;
    std::string error_;
    glm::ivec2 size_{0};
    bool video_ = false;
    bool leak_checks_paused_ = false;
    bool renderer_failed_ = false;
};

}  // namespace test_support

// Opens `win` in a test's SetUp: skips the test when there is no driver or context, fails it when
// the renderer refuses a context it should take.
#define OPEN_GL_TEST_WINDOW_OR_SKIP(win, ...)                     \
    do {                                                          \
        if (!(win).open(__VA_ARGS__)) {                           \
            if ((win).renderer_failed()) FAIL() << (win).error(); \
            GTEST_SKIP() << (win).error();                        \
        }                                                         \
    } while (0)
