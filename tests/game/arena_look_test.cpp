// How the arena looks: the day and night arena drawn with the GL backend from the spawns, the player's
// starting camera and above.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/world/arena_builder.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/node3d.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/render/renderer.h"
#include "support/app_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace vantrel;
using glm::vec3;

namespace {

struct Look {
    double dark = 0, light = 0, sky = 0;  // shares of the pixels
};

// Dark: outlines, roofs and crates; light: the pale blocks; sky: clearly blue.
Look look_of(const platform::Image& img) {
    Look l;
    const double n = static_cast<double>(img.width) * img.height;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            glm::vec4 c = glm::vec4(platform::pixel_at(img, x, y)) / 255.0f;
            const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            if (lum < 0.15f) l.dark += 1 / n;
            if (lum > 0.7f && c.b - c.r < 0.1f) l.light += 1 / n;
            if (c.b - c.r > 0.15f) l.sky += 1 / n;
        }
    return l;
}

}  // namespace

// Renders the day arena with the GL backend (SDL's offscreen driver unless another is asked for) from
// behind each fighter's spawn toward the other and from high above, keeps the PNGs in shots/ and
// checks that each view shows pale blocks, dark outlines and roofs and, at eye level, the blue sky.
TEST(ArenaLookTest, DayArenaFromBothSpawnsAndAbove) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that LeakSanitizer cannot name; none of them are ours.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "arena", &error)) << error;
    auto renderer = platform::make_gl_renderer(&error);
    ASSERT_NE(renderer, nullptr) << error;

    auto* main_node = app.tree().set_root(std::make_unique<platform::Node3D>("Main"));
    platform::Random rng(99);
    ArenaBuilder builder(rng);
    builder._build_world(*main_node);
    auto* camera = main_node->make_child<platform::Camera3D>("ShotCamera");
    camera->fov = 70.0f;
    camera->make_current();

    const std::string dir = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(dir);
    const vec3 to_enemy = glm::normalize(ArenaBuilder::ENEMY_SPAWN - ArenaBuilder::PLAYER_SPAWN);
    struct Shot {
        const char* name;
        const char* theme;
        vec3 eye, target;
        bool sees_sky;
        double min_light = 0.05;
    } shots[] = {
        {"arena_player_spawn", "day", ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) - to_enemy * 4.0f,
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f, true},
        {"arena_enemy_spawn", "day", ArenaBuilder::ENEMY_SPAWN + vec3(0, 3.6f, 0) + to_enemy * 4.0f,
         ArenaBuilder::ENEMY_SPAWN + vec3(0, 1.6f, 0) - to_enemy * 12.0f, true},
        // Where the player's camera starts: behind the fighter, facing the south wall.
        {"arena_start_camera", "day",
         ArenaBuilder::PLAYER_SPAWN + vec3(0, ArenaBuilder::CAMERA_START_HEIGHT + 1.2f, -4.5f),
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.4f, 6.0f), false},
        {"arena_above", "day", {0, 95, 34}, {0, 0, -2}, false},
        // Under the north tower's ramp: the west shop's ladder, its billboard, graffiti with drips (in
        // shade).
        {"arena_west_shop_ladder", "day", {-7.8f, 1.9f, -8.6f}, {-12.6f, 2.2f, -10.5f}, false, 0.005},
        {"arena_night_player_spawn", "night", ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) - to_enemy * 4.0f,
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f, false},
    };
    for (const Shot& shot : shots) {
        builder.set_arena_theme(shot.theme);
        camera->set_transform(platform::Transform3D::from_position(shot.eye).looking_at(shot.target));
        // A fixed step first, as in the game: it makes every body's previous place its current one.
        app.tree().physics_step();
        camera->reset_physics_interpolation();
        // Two frames: the first uploads meshes and textures.
        for (int i = 0; i < 2; ++i)
            renderer->draw_frame(app.tree(), 0.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        ASSERT_TRUE(image.has_value()) << shot.name;
        ASSERT_TRUE(platform::save_png(dir + "/" + shot.name + ".png", *image)) << shot.name;
        const Look look = look_of(*image);
        if (std::string(shot.theme) == "night") {
            EXPECT_GT(look.dark, 0.3) << shot.name << ": not a night";
            continue;
        }
        EXPECT_GT(look.light, shot.min_light) << shot.name << ": too few pale blocks";
        EXPECT_GT(look.dark, 0.005) << shot.name << ": no outlines or dark roofs";
        if (shot.sees_sky) {
            EXPECT_GT(look.sky, 0.03) << shot.name << ": no sky";
        }
    }
}
