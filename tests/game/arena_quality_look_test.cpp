// The whole game in a window (software GL) at the start of a duel: by day and by night at each graphics
// level, and with the manga filter on, on without its program, and off again. The pictures go to
// shots/ in the build folder to be looked at; the test checks what each must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "fighter_drive.h"
#include "game/main/main.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "support/app_window.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace vantrel;

struct Picture {
    double mean = 0.0;      // mean brightness, 0..1
    double grey = 0.0;      // share of pixels without colour
    double coloured = 0.0;  // share of clearly coloured pixels
};

Picture look_of(const platform::Image& img) {
    Picture p;
    const double n = static_cast<double>(img.width) * img.height;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::vec3 c = glm::vec3(glm::vec4(platform::pixel_at(img, x, y))) / 255.0f;
            const float sat = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            p.mean += (c.r + c.g + c.b) / 3.0 / n;
            if (sat < 0.03f) p.grey += 1 / n;
            if (sat > 0.2f) p.coloured += 1 / n;
        }
    return p;
}

double mean_difference(const platform::Image& a, const platform::Image& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 pa = glm::ivec4(platform::pixel_at(a, x, y));
            const glm::ivec4 pb = glm::ivec4(platform::pixel_at(b, x, y));
            sum += std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b);
        }
    return sum / (3.0 * 255.0 * a.width * a.height);
}

TEST(ArenaLookTest, DayNightEachQualityAndTheMangaFilterInAWindow) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir("vantrel_quality_look");
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "quality", &error)) << error;
    platform::Renderer* renderer = app.render_backend();
    ASSERT_NE(renderer, nullptr);
    auto* main = app.tree().set_root(std::make_unique<Main>(dir.file("settings.cfg")));
    const std::string shots = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);
    fighter_drive::Drive drive(*main, app.tree(), [&] { app.tree().advance_frame(1.0 / 60.0); });
    drive.start_match();
    main->enemy->set_input_enabled(false);  // a standing rival: the pictures differ only by what is asked

    auto shot = [&](const std::string& name) {
        for (int i = 0; i < 3; ++i) {
            app.tree().advance_frame(1.0 / 60.0);
            renderer->draw_frame(app.tree(), 1.0, {config.width, config.height});
        }
        auto image = renderer->capture_frame();
        EXPECT_TRUE(image.has_value()) << name;
        if (image) platform::save_png(shots + "/quality_" + name + ".png", *image);
        return image.value_or(platform::Image{});
    };
    platform::MainViewport& view = app.tree().service<platform::RenderWorld>().main_viewport();

    // By day and by night at each level: the night is darker, yet never black, at every level.
    struct Level {
        int quality;
        glm::ivec2 render_size;
    } levels[] = {{0, {896, 504}}, {1, {1088, 612}}, {2, {1280, 720}}};
    ASSERT_EQ(config.width, 1280);
    ASSERT_EQ(config.height, 720);
    for (const Level& l : levels) {
        SCOPED_TRACE("quality " + std::to_string(l.quality));
        main->quality_override = l.quality;
        main->apply_graphics_quality();
        EXPECT_EQ(view.render_size(), l.render_size);
        main->set_arena_theme("day");
        const platform::Image day = shot("day_q" + std::to_string(l.quality));
        main->set_arena_theme("night");
        drive.seconds(0.5);  // the rain fills its box
        const platform::Image night = shot("night_q" + std::to_string(l.quality));
        ASSERT_GT(day.width, 0);
        ASSERT_GT(night.width, 0);
        const Picture d = look_of(day), n = look_of(night);
        EXPECT_LT(n.mean, d.mean * 0.8);
        EXPECT_GT(n.mean, 0.04) << "the night reads";
    }

    // The filter at high quality by day: a picture in greys with the HUD keeping its colours.
    main->quality_override = 2;
    main->apply_graphics_quality();
    main->set_arena_theme("day");
    const platform::Image off = shot("manga_off");
    main->manga_filter()._set_manga_filter(true);
    const platform::Image on = shot("manga_on");
    const Picture p_off = look_of(off), p_on = look_of(on);
    EXPECT_GT(p_on.grey, 0.8);
    EXPECT_GT(p_on.grey, p_off.grey + 0.05);
    EXPECT_GT(mean_difference(on, off), 0.03) << "the screentone changes the picture";
    EXPECT_GT(p_on.coloured, 0.0005) << "the HUD draws over the filter in its own colours";
    // Without its program the filter draws nothing: the picture is the one without the filter.
    main->manga_filter()._set_manga_filter(false);
    main->manga_filter()._manga_filter_pass.reset();
    main->manga_filter()._set_manga_filter(true);
    const platform::Image missing = shot("manga_missing_program");
    EXPECT_LT(mean_difference(missing, off), 0.01);
    EXPECT_LT(std::abs(look_of(missing).mean - p_off.mean), 0.01);
}

}  // namespace
