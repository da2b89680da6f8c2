// The sample menu drawn by the OpenGL backend offscreen (SDL's offscreen driver: EGL on Mesa),
// written as ui_sample_menu_gl.png and held against the software rasterisation of the same canvas.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/assets/image.h"
#include "platform/render/renderer.h"
#include "ui_fixture.h"
#include "ui_raster.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace uitest {
namespace {

class UiScreenshot : public UiTest {
protected:
    static constexpr int W = 640, H = 480;
    void SetUp() override {
        set_resource_root(VANTREL_SOURCE_DIR);
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps driver allocations for the life of the process.
        __lsan_disable();
        leak_checks_paused_ = true;
#endif
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("ui screenshot", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        std::string error;
        renderer_ = make_gl_renderer(&error);
        ASSERT_TRUE(renderer_) << error;
    }
    void TearDown() override {
        tree.clear_root();
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
        if (leak_checks_paused_) __lsan_enable();
#endif
    }
    bool leak_checks_paused_ = false;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(UiScreenshot, SampleMenuMatchesTheSoftwareRasterisation) {
    gui.set_viewport_size({W, H});
    SampleMenu menu = build_sample_menu();
    renderer_->draw_frame(tree, 0.0, {W, H});
    auto shot = renderer_->capture_frame();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, W);
    ASSERT_EQ(shot->height, H);
    ASSERT_TRUE(save_png(std::string(VANTREL_BINARY_DIR) + "/ui_sample_menu_gl.png", *shot));
    const Image soft = render_canvas(tree.service<Canvas>(), W, H, {0, 0, 0, 1});

    // Edges may differ by a pixel's coverage; the shapes and colours must not.
    int off = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const glm::vec4 a = pixel(*shot, x, y), b = pixel(soft, x, y);
            const glm::vec3 d = glm::abs(glm::vec3(a) - glm::vec3(b));
            off += std::max({d.r, d.g, d.b}) > 0.12f;
        }
    EXPECT_LT(off, W * H / 100) << off << " pixels differ clearly";
    const glm::vec4 hovered = pixel(*shot, int(menu.buttons[1]->global_rect().position.x) + 6,
                                    int(menu.buttons[1]->global_rect().position.y) + 6);
    EXPECT_NEAR(hovered.g, SampleMenu::ACCENT.g, 0.04f);
}

}  // namespace
}  // namespace uitest
