// The arena's picture against kept reference images: the renderer's faster paths (merged static
// meshes, the kept shadow of what never moves, the sky drawn last, no extra full-screen copies) must
// draw what the plain path drew, give or take a few pixels of rounding at edges.
//
// The references were drawn by the plain path (one draw per piece, a shadow box that follows the
// camera, the sky first), which the renderer keeps behind its frame options: the test draws both
// paths and holds each to the references. From high above, the camera's shadow box (60 m of reach)
// does not hold the whole arena and shadows went missing there; that reference was drawn with a
// reach that holds it. VANTREL_WRITE_REFERENCE=1 writes the plain path's pictures as new references.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "platform/render/light3d.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/visual_instance.h"
#include "support/app_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace vantrel;
using glm::vec3;

namespace {

struct Difference {
    double changed = 0;    // share of pixels whose largest channel moved by more than the tolerance
    double mean = 0;       // mean absolute channel difference, 0..255
    int largest = 0;
};

Difference compare(const platform::Image& a, const platform::Image& b, int tolerance) {
    Difference d;
    const double n = static_cast<double>(a.width) * a.height;
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 p(platform::pixel_at(a, x, y)), q(platform::pixel_at(b, x, y));
            int m = 0;
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(p[c] - q[c]);
                m = std::max(m, diff);
                sum += diff;
            }
            d.largest = std::max(d.largest, m);
            if (m > tolerance) d.changed += 1 / n;
        }
    d.mean = sum / (3 * n);
    return d;
}

}  // namespace

// From behind the player's spawn toward the rival's (by day and by night) and from high above, with a
// stand-in fighter (a capsule that moves between frames, so its shadow is a moving caster's) beside
// the spawn.
TEST(ArenaLookTest, ArenaMatchesItsReferencePictures) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    platform::App app;
    platform::AppConfig config;
    config.width = 800;
    config.height = 450;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "arena reference", &error)) << error;
    auto renderer = platform::make_gl_renderer(&error);
    ASSERT_NE(renderer, nullptr) << error;

    auto* main_node = app.tree().set_root(std::make_unique<platform::Node3D>("Main"));
    platform::Random rng(1234);
    ArenaBuilder builder(rng);
    builder._build_world(*main_node);
    auto stand_in_material = std::make_shared<platform::StandardMaterial3D>();
    stand_in_material->albedo_color = {0.9f, 0.3f, 0.2f, 1.0f};
    auto* stand_in = main_node->make_child<platform::MeshInstance3D>(
        platform::capsule_mesh(0.31f, 1.8f, 16, 4), stand_in_material, "StandIn");
    auto* camera = main_node->make_child<platform::Camera3D>("ShotCamera");
    camera->fov = 70.0f;
    camera->make_current();

    const bool write = std::getenv("VANTREL_WRITE_REFERENCE") != nullptr;
    const std::string ref_dir = std::string(VANTREL_SOURCE_DIR) + "/tests/game/reference";
    const std::string shot_dir = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shot_dir);
    const vec3 to_enemy = glm::normalize(ArenaBuilder::ENEMY_SPAWN - ArenaBuilder::PLAYER_SPAWN);
    const vec3 eye = ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) - to_enemy * 4.0f;
    const vec3 target = ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f;
    const struct Shot {
        const char* name;
        const char* theme;
        vec3 eye, target;
        float plain_shadow_reach = 60.0f;  // m
        double max_changed = 0.004;        // share of the pixels
    } shots[] = {
        {"arena_spawn_day", "day", eye, target},
        // The fast path's shadow map holds where the fighters can go: from up here the skyline towers'
        // shadows on each other (about half a percent of the picture) are gone, the arena's all stay.
        {"arena_above_day", "day", {0, 60, 30}, {0, 0, -2}, 150.0f, 0.009},
        {"arena_spawn_night", "night", eye, target},
    };
    platform::RenderWorld& world = app.tree().service<platform::RenderWorld>();
    platform::DirectionalLight3D* sun = builder._sun();
    ASSERT_NE(sun, nullptr);
    for (const bool plain : {true, false}) {
    if (write && !plain) break;
    world.frame_options.static_batching = !plain;
    world.frame_options.fitted_shadows = !plain;
    world.frame_options.keep_static_shadows = !plain;
    world.frame_options.direct_main_view = !plain;
    world.frame_options.sky_after_opaque = !plain;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(plain ? "plain path" : "fast path");
        sun->shadow_max_distance = plain ? shot.plain_shadow_reach : 60.0f;
        builder.set_arena_theme(shot.theme);
        camera->set_transform(platform::Transform3D::from_position(shot.eye).looking_at(shot.target));
        // The stand-in walks toward the rival over three frames: what it left behind must not stay in
        // the shadow map.
        for (int i = 0; i < 3; ++i) {
            stand_in->set_position(ArenaBuilder::PLAYER_SPAWN + vec3(1.2f, 0.9f, 0) + to_enemy * (0.6f * i));
            app.tree().physics_step();
            camera->reset_physics_interpolation();
            stand_in->reset_physics_interpolation();
            renderer->draw_frame(app.tree(), 0.0, {config.width, config.height});
        }
        auto image = renderer->capture_frame();
        ASSERT_TRUE(image.has_value()) << shot.name;
        ASSERT_TRUE(platform::save_png(shot_dir + "/" + shot.name + (plain ? "_plain" : "") + ".png", *image))
            << shot.name;
        const std::string ref_path = ref_dir + "/" + shot.name + ".png";
        if (write) {
            std::filesystem::create_directories(ref_dir);
            ASSERT_TRUE(platform::save_png(ref_path, *image)) << ref_path;
            continue;
        }
        auto reference = platform::load_image(ref_path, 4, &error);
        ASSERT_TRUE(reference.has_value()) << ref_path << ": " << error;
        ASSERT_EQ(reference->width, image->width) << shot.name;
        ASSERT_EQ(reference->height, image->height) << shot.name;
        // Edges may round the other way and a shadow edge may move by a texel; a lost shadow, a sky
        // over the blocks or a missing piece changes thousands of pixels.
        const Difference d = compare(*reference, *image, 24);
        EXPECT_LT(d.changed, plain ? 0.004 : shot.max_changed) << shot.name << ": " << d.changed * 100 << "% of the pixels changed (mean "
                                    << d.mean << ", largest " << d.largest << "); see " << shot_dir;
        EXPECT_LT(d.mean, 1.0) << shot.name;
    }
    }
    app.tree().clear_root();
}
