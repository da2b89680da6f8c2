// The sample menu drawn by the OpenGL backend offscreen (SDL's offscreen driver: EGL on Mesa) and in
// a real window of the X server (Xvfb in a test run), written as ui_sample_menu_gl.png and
// ui_sample_menu_x11.png and each held against the software rasterisation of the same canvas.
#include <gtest/gtest.h>

#include "platform/assets/image.h"
#include "platform/render/renderer.h"
#include "support/gl_test_window.h"
#include "ui_fixture.h"
#include "ui_raster.h"

namespace uitest {
namespace {

class UiScreenshot : public UiTest {
protected:
    static constexpr int W = 640, H = 480;
    void SetUp() override {
        set_resource_root(VANTREL_SOURCE_DIR);
        test_support::GlTestWindow::Options o;
        o.title = "ui screenshot";
        o.size = {W, H};
        OPEN_GL_TEST_WINDOW_OR_SKIP(gl_, o);
        renderer_ = &gl_.renderer();
    }
    void TearDown() override {
        tree.clear_root();
        renderer_ = nullptr;
        gl_.close();
    }
    test_support::GlTestWindow gl_;
    Renderer* renderer_ = nullptr;

    // Builds the sample menu, draws it with the open window's renderer and checks the picture.
    void expect_sample_menu(const std::string& png_name) {
        gui.set_viewport_size({W, H});
        SampleMenu menu = build_sample_menu();
        renderer_->draw_frame(tree, 0.0, {W, H});
        auto shot = renderer_->capture_frame();
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->width, W);
        ASSERT_EQ(shot->height, H);
        ASSERT_TRUE(save_png(std::string(VANTREL_BINARY_DIR) + "/" + png_name, *shot));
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
        auto inside = [&](const Button* b) {
            const glm::vec2 p = b->global_rect().position + glm::vec2(6, 6);
            return pixel(*shot, int(p.x), int(p.y));
        };
        EXPECT_NEAR(inside(menu.buttons[1]).g, SampleMenu::ACCENT.g, 0.04f) << "hovered";
        EXPECT_NEAR(inside(menu.buttons[2]).g, SampleMenu::PRESSED.g, 0.04f) << "pressed";
        EXPECT_LT(inside(menu.buttons[0]).g, 0.1f) << "resting: the dark pill";
    }
};

TEST_F(UiScreenshot, SampleMenuMatchesTheSoftwareRasterisation) {
    expect_sample_menu("ui_sample_menu_gl.png");
}

// GLX in a window of the X server; skipped when there is no display.
TEST_F(UiScreenshot, SampleMenuDrawsTheSameInAWindowUnderXvfb) {
    renderer_ = nullptr;
    gl_.close();
    test_support::GlTestWindow::Options o;
    o.title = "ui screenshot (x11)";
    o.size = {W, H};
    o.driver = "x11";
    OPEN_GL_TEST_WINDOW_OR_SKIP(gl_, o);
    renderer_ = &gl_.renderer();
    expect_sample_menu("ui_sample_menu_x11.png");
}

}  // namespace
}  // namespace uitest
