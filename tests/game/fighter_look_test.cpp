// The scripted run with a real GL context (software GL under the test X server): pictures of the fighter
// sprinting along the alley wall, on the ramp and the bridge, jumping, hovering and dashing, written
// to shots/ in the build folder to be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "fighter_drive.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/render/renderer.h"
#include "support/app_window.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Shares of dark (outlines, roofs) and light (paper-white blocks, the fighter's body) pixels.
std::pair<double, double> dark_and_light(const platform::Image& img) {
    double dark = 0, light = 0;
    const double n = static_cast<double>(img.width) * img.height;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::vec4 c = glm::vec4(platform::pixel_at(img, x, y)) / 255.0f;
            const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            dark += lum < 0.15f ? 1 / n : 0;
            light += lum > 0.7f ? 1 / n : 0;
        }
    return {dark, light};
}

TEST(FighterLookTest, ScriptedRunInAWindow) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that LeakSanitizer cannot name; none of them are ours.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir("vantrel_look");
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "fighter", &error)) << error;
    platform::Renderer* renderer = app.render_backend();
    ASSERT_NE(renderer, nullptr);
    auto* main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));

    const std::string shots = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);
    // The game runs frame by frame as in the window; only the moments looked at are drawn (in software
    // every frame would cost a tenth of a second).
    fighter_drive::Drive drive(*main, app.tree(), [&] { app.tree().advance_frame(1.0 / 60.0); });
    int taken = 0;
    const auto r = fighter_drive::run_route(drive, [&](const std::string& name) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 2; ++i)  // the first draw after a while uploads what is new
            renderer->draw_frame(app.tree(), 1.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        ASSERT_TRUE(image.has_value());
        ASSERT_TRUE(platform::save_png(shots + "/" + name + ".png", *image));
        const auto [dark, light] = dark_and_light(*image);
        EXPECT_GT(dark, 0.005) << "no outlines";
        EXPECT_GT(light, 0.02) << "no paper-white blocks or body";
        ++taken;
    });
    EXPECT_EQ(taken, 7);
    EXPECT_TRUE(r.on_bridge);
    EXPECT_TRUE(r.hovered);
}

}  // namespace
