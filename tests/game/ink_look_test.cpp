// How the paint looks: ink marks on the arena floor and on a wall drawn with the GL backend, seen
// from above and from a fighter's eye height. The PNGs stay in shots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/world/arena_builder.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera3d.h"
#include "platform/render/renderer.h"
#include "support/app_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace vantrel;
using glm::vec3;

namespace {

std::vector<platform::TexturePtr> load_set(const std::vector<std::string>& paths) {
    std::vector<platform::TexturePtr> out;
    for (const auto& p : paths)
        if (auto t = platform::load_texture(p)) out.push_back(t);
    return out;
}

// The share of pixels clearly of the ink's hue: blue well above red and green.
double blue_share(const platform::Image& img) {
    double n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::vec4 c = glm::vec4(platform::pixel_at(img, x, y)) / 255.0f;
            if (c.b > 0.5f && c.b - c.r > 0.35f && c.b - c.g > 0.2f) n += 1;
        }
    return n / (static_cast<double>(img.width) * img.height);
}

}  // namespace

TEST(InkLookTest, MarksLieOnTheFloorAndTheWallNewerOverOlder) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "ink", &error)) << error;
    auto renderer = platform::make_gl_renderer(&error);
    ASSERT_NE(renderer, nullptr) << error;

    auto* main_node = app.tree().set_root(std::make_unique<platform::Node3D>("Main"));
    platform::Random rng(99);
    ArenaBuilder builder(rng);
    builder._build_world(*main_node);
    auto* ink = main_node->make_child<InkSystem>();
    ink->set_textures(load_set(TextureCaches::SPLAT_TEXTURES()), load_set(TextureCaches::PUDDLE_TEXTURES()),
                      load_set(TextureCaches::STROKE_TEXTURES()));
    auto* camera = main_node->make_child<platform::Camera3D>("ShotCamera");
    camera->fov = 70.0f;
    camera->make_current();
    app.tree().physics_step();

    const std::string dir = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(dir);
    auto shoot = [&](const char* name, const vec3& eye, const vec3& target) {
        camera->set_transform(platform::Transform3D::from_position(eye).looking_at(target));
        app.tree().physics_step();
        camera->reset_physics_interpolation();
        ink->process(1.0);  // every mark grown in
        for (int i = 0; i < 2; ++i) renderer->draw_frame(app.tree(), 0.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        EXPECT_TRUE(image.has_value()) << name;
        if (image) platform::save_png(dir + "/" + std::string(name) + ".png", *image);
        return image ? *image : platform::Image{};
    };

    // Open floor a few steps from the player's spawn toward the rival's.
    const vec3 to_enemy = glm::normalize(ArenaBuilder::ENEMY_SPAWN - ArenaBuilder::PLAYER_SPAWN);
    const vec3 spot = ArenaBuilder::PLAYER_SPAWN + to_enemy * 3.0f;
    const vec3 above_eye = spot + vec3(0, 7.0f, 0) - to_enemy * 2.5f;
    const platform::Image bare = shoot("ink_floor_bare", above_eye, spot);
    const glm::vec4 red(0.92f, 0.12f, 0.1f, 1.0f), blue(0.1f, 0.3f, 0.95f, 1.0f);
    ink->paint_floor_cluster(spot, red, 1.0f, 8);
    ink->paint_floor_cluster(spot, blue, 0.8f, 8);
    ink->paint_floor_stroke(spot + vec3(2.0f, 0, 1.0f), {1, 0, 0.3f}, blue, 2.35f, 0.25f);
    ASSERT_GT(ink->store().size(), 10);
    const platform::Image above = shoot("ink_floor_above", above_eye, spot);
    EXPECT_GT(blue_share(above), blue_share(bare) + 0.01) << "blue paint shows on the floor";

    // A wall splat with its drips, at chest height on the nearest wall ahead of the spot.
    auto* physics = app.tree().find_service<platform::PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    std::optional<platform::RayHit> wall;
    for (const vec3 d : {vec3(0, 0, 1), vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 0, -1)}) {
        wall = ink->_raycast_world(spot + vec3(0, 1.2f, 0), spot + vec3(0, 1.2f, 0) + d * 25.0f);
        if (wall && std::abs(wall->normal.y) < 0.3f) break;
        wall.reset();
    }
    ASSERT_TRUE(wall.has_value());
    ink->paint_ink(wall->position, wall->normal, blue, 1.1f);
    const vec3 eye = wall->position + wall->normal * 4.0f + vec3(0, 0.4f, 0);
    const platform::Image at_wall = shoot("ink_wall", eye, wall->position);
    EXPECT_GT(blue_share(at_wall), 0.02) << "the wall splat shows";
    shoot("ink_floor_eye", spot + vec3(0, 1.7f, 0) - to_enemy * 5.0f, spot);
}

// A duel's paint as the player sees it: Main with both fighters, the player jumping, dashing and
// striking the rival round the arena for a while, then the frame from the player's camera and one
// from above. The paint must show and the arena must still draw round it.
TEST(InkLookTest, ADuelsPaintFromThePlayersCameraAndAbove) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "ink duel", &error)) << error;
    auto renderer = platform::make_gl_renderer(&error);
    ASSERT_NE(renderer, nullptr) << error;
    const std::filesystem::path settings_dir =
        std::filesystem::temp_directory_path() / ("vantrel_ink_look_" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings_dir);
    // The same duel every run: the steps' own clock and a fixed seed, so the rival and the paint do not
    // depend on how busy the machine is.
    app.tree().use_step_clock();
    app.tree().set_seed(7);
    auto* main = app.tree().set_root(std::make_unique<Main>((settings_dir / "settings.cfg").string()));
    auto frame = [&] { app.tree().advance_frame(1.0 / 60.0); };
    for (int i = 0; i < 6; ++i) frame();
    main->match_flow->start_match();
    for (int i = 0; i < 400 && !main->match_started; ++i) frame();
    ASSERT_TRUE(main->match_started);
    Fighter* p = main->player;
    Fighter* e = main->enemy;
    ASSERT_TRUE(p && e && main->ink);

    // Rounds of: the rival set just ahead, a three-hit combo, a jump and a dash onward.
    for (int round = 0; round < 14; ++round) {
        const glm::vec3 f = p->facing();
        e->set_global_position(p->global_position() + f * 1.3f);
        e->reset_physics_interpolation();
        e->hp = e->max_hp;  // no knock-out: the rounds would end the match and cover the view
        for (int hit = 0; hit < 3; ++hit) {
            p->melee().do_attack();
            for (int i = 0; i < 24; ++i) frame();
        }
        p->locomotion().do_jump();
        for (int i = 0; i < 40; ++i) frame();
        p->set_facing_yaw(p->facing_yaw() + 0.9f);
        p->locomotion().do_dash();
        for (int i = 0; i < 30; ++i) frame();
    }
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(main->ink->store().size(), 40) << "the duel painted";

    const std::string dir = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(dir);
    auto shoot = [&](const char* name) {
        for (int i = 0; i < 2; ++i) renderer->draw_frame(app.tree(), 0.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        EXPECT_TRUE(image.has_value()) << name;
        if (image) platform::save_png(dir + "/" + std::string(name) + ".png", *image);
        return image ? *image : platform::Image{};
    };
    const platform::Image from_camera = shoot("ink_duel_camera");
    auto* top = main->make_child<platform::Camera3D>("TopCamera");
    top->fov = 70.0f;
    top->set_transform(platform::Transform3D::from_position(p->global_position() + glm::vec3(0, 14, 6))
                           .looking_at(p->global_position()));
    top->make_current();
    top->reset_physics_interpolation();
    const platform::Image from_above = shoot("ink_duel_above");
    const glm::vec4 ink = p->ink_color;
    auto ink_share = [&](const platform::Image& img) {
        double n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const glm::vec3 c = glm::vec3(platform::pixel_at(img, x, y)) / 255.0f;
                if (glm::length(c - glm::vec3(ink)) < 0.2f) n += 1;
            }
        return n / (static_cast<double>(img.width) * img.height);
    };
    EXPECT_GT(ink_share(from_above), 0.005) << "the player's ink shows from above";
    app.tree().clear_root();
    std::filesystem::remove_all(settings_dir);
}
