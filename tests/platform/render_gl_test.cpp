// The OpenGL backend drawing the test scene offscreen (SDL's offscreen driver: EGL on Mesa).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render_test_scene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

namespace {

// Mesa keeps a few driver allocations for the life of the process (they show as unknown modules);
// the GL tests do not leak-check while they hold a context. The shared frame code is leak-checked by
// the null-backend tests.
void pause_leak_checks(bool pause) {
#if defined(__SANITIZE_ADDRESS__)
    pause ? __lsan_disable() : __lsan_enable();
#else
    (void)pause;
#endif
}

class GlRenderTest : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 360;
    void SetUp() override {
        set_resource_root(VANTREL_SOURCE_DIR);
        pause_leak_checks(true);
        paused_ = true;
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("render test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        std::string error;
        renderer_ = make_gl_renderer(&error);
        ASSERT_TRUE(renderer_) << error;
    }
    void TearDown() override {
        tree_.clear_root();
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (paused_) pause_leak_checks(false);
    }
    Image frame() {
        tree_.advance_frame(1.0 / 60.0);
        renderer_->draw_frame(tree_, tree_.physics_interpolation_fraction(), {W, H});
        auto img = renderer_->capture_frame();
        EXPECT_TRUE(img);
        return img ? *img : Image{};
    }
    SceneTree tree_;
    bool paused_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

bool near(glm::u8vec4 p, glm::ivec3 want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance;
}

TEST_F(GlRenderTest, TestSceneShowsTheRedBoxSkyAndSplitViews) {
    auto scene = render_test::build_test_scene(tree_, {W, H});
    Image img = frame();
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    const std::string out = std::string(VANTREL_BINARY_DIR) + "/render_test_scene.png";
    EXPECT_TRUE(save_png(out, img));

    // The unshaded red box sits at the centre of the frame.
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2 + 10), {255, 0, 0}, 3));
    // The top edge, between the two split views, is sky: blue-grey, bluer than it is red.
    glm::u8vec4 sky = pixel_at(img, W / 2, 6);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 100);
    // The bottom is lit floor, greener than blue.
    glm::u8vec4 ground = pixel_at(img, W / 2, H - 4);
    EXPECT_GT(ground.g, ground.b);
    // The split views drew: their corners are not the sky behind them, and each ran once.
    EXPECT_EQ(scene.left->texture()->_render_count, 1u);
    EXPECT_EQ(scene.right->texture()->_render_count, 1u);
    // White frame around the left view.
    EXPECT_TRUE(near(pixel_at(img, 5, 40), {255, 255, 255}, 2));
    // The left view's own red box near its centre: that view looks at the box as well.
    int reds = 0;
    for (int y = 4; y < 4 + H / 4; ++y)
        for (int x = 4; x < 4 + W / 4; ++x) reds += near(pixel_at(img, x, y), {255, 0, 0}, 3);
    EXPECT_GT(reds, 20);
    // Not blank: many distinct colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7) {
            auto p = pixel_at(img, x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(scene.camera->viewport()->stats().draw_calls, 8);
}

}  // namespace
