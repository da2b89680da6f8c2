// The brush as the GL renderer draws it (offscreen): a lacquered handle, a metal ferrule and cream
// bristles that take the ink colour toward the tip as ki soaks in, outlined but never covered by its
// outline. Written to shots/ in the build folder to be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "fighter_test_world.h"
#include "game/shell/character_roster.h"
#include "platform/render/camera3d.h"
#include "platform/render/environment.h"
#include "platform/render/light3d.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/visual_instance.h"
#include "support/gl_test_window.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_brush.h"

namespace {

using namespace fighter_test;

constexpr int W = 640, H = 360;

glm::vec3 average_colour(const platform::Image& img, glm::vec2 p) {
    glm::vec3 sum(0.0f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += glm::vec3(glm::vec4(platform::pixel_at(img, int(p.x) + dx, int(p.y) + dy))) / 255.0f;
    return sum / 9.0f;
}

float luminance(const glm::vec3& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

class FighterBrushLook : public ::testing::Test, public FighterWorldFixture {
protected:
    void SetUp() override {
        test_support::GlTestWindow::Options o;
        o.title = "brush look";
        o.size = {W, H};
        OPEN_GL_TEST_WINDOW_OR_SKIP(gl_, o);
    }
    void TearDown() override {
        tree.clear_root();
        gl_.close();
    }
    platform::Image frame() {
        for (int i = 0; i < 2; ++i) gl_.renderer().draw_frame(tree, 1.0, {W, H});
        auto img = gl_.renderer().capture_frame();
        EXPECT_TRUE(img);
        return img ? *img : platform::Image{};
    }
    test_support::GlTestWindow gl_;
};

TEST_F(FighterBrushLook, HandleFerruleAndBristlesShowTheirColours) {
    auto* env = world->make_child<platform::WorldEnvironment>();
    env->environment->background = platform::Environment::Background::Color;
    env->environment->background_color = {0.25f, 0.3f, 0.35f};
    env->environment->ambient_color = {0.4f, 0.4f, 0.42f};
    auto* sun = world->make_child<platform::DirectionalLight3D>("Sun");
    sun->set_transform(platform::Transform3D().looking_at({0.2f, -0.6f, -1.0f}));
    // The brush lies along x a little above the fighter's head height, away from the fighter.
    Fighter* f = fighter("Player", {0, 0, 8});
    f->set_ink_color(CharacterRoster::ink_color(0));
    auto* pivot = world->make_child<platform::Node3D>("BrushRoot");
    pivot->set_position({0, 2.0f, 0});
    f->brush()._build_procedural_brush(*pivot);
    const float s = f->presentation()._brush_scale();
    auto* camera = world->make_child<platform::Camera3D>("Camera");
    const glm::vec3 mid(0.55f * s, 2.0f, 0.0f);
    camera->set_transform(platform::Transform3D::from_position(mid + glm::vec3(0, 0.35f, 1.6f)).looking_at(mid));
    camera->make_current();
    tree.service<platform::RenderWorld>().main_viewport().set_size({W, H});

    auto at = [&](float x) { return camera->unproject_position(pivot->global_transform().xform({x * s, 0.0f, 0.0f}) + glm::vec3(0, 0.02f, 0.04f)); };
    const std::string shots = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);

    f->ink = 0.0f;
    step();
    const platform::Image dry = frame();
    ASSERT_TRUE(platform::save_png(shots + "/brush_dry.png", dry));
    f->ink = f->max_ink;
    step();
    const platform::Image soaked = frame();
    ASSERT_TRUE(platform::save_png(shots + "/brush_soaked.png", soaked));

    const glm::vec3 handle = average_colour(dry, at(0.3f));
    const glm::vec3 ferrule = average_colour(dry, at(0.82f));
    const glm::vec3 bristles = average_colour(dry, at(1.0f));
    const glm::vec3 tip_dry = average_colour(dry, at(1.3f));
    const glm::vec3 tip_soaked = average_colour(soaked, at(1.3f));
    const glm::vec3 ink = glm::vec3(f->ink_color);
    // The lacquer: a warm brown, not the outline's near-black.
    EXPECT_GT(luminance(handle), 0.08f) << "handle drawn black";
    EXPECT_GT(handle.r, handle.b + 0.05f);
    EXPECT_GT(handle.r, handle.g);
    // The ferrule: warm metal, brighter than the lacquer.
    EXPECT_GT(luminance(ferrule), luminance(handle) + 0.1f);
    EXPECT_GT(ferrule.r, ferrule.b + 0.1f);
    // Dry bristles: cream, bright and almost grey.
    EXPECT_GT(luminance(bristles), 0.6f);
    EXPECT_LT(std::max({bristles.r, bristles.g, bristles.b}) - std::min({bristles.r, bristles.g, bristles.b}), 0.2f);
    // Full ki soaks the tip in the ink colour; without ki it stays mostly cream.
    auto toward_ink = [&](const glm::vec3& c) { return glm::dot(glm::normalize(c), glm::normalize(ink)); };
    EXPECT_GT(toward_ink(tip_soaked), 0.97f);
    EXPECT_GT(toward_ink(tip_soaked), toward_ink(tip_dry) + 0.05f);
    EXPECT_GT(luminance(tip_dry), luminance(tip_soaked));
}

}  // namespace
