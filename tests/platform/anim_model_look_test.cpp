// The Blender-made rig drawn by the GL renderer (offscreen), skinned on the GPU: in its bind pose and
// half way through its "Wave" clip, written to shots/ in the build folder to be looked at. The arm
// (the "SkinMat" surface, skin-coloured) must be drawn where its bones put it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/anim/animation_world.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/model_scene.h"
#include "platform/assets/image.h"
#include "platform/render/camera3d.h"
#include "platform/render/environment.h"
#include "platform/render/light3d.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/visual_instance.h"
#include "support/gl_test_window.h"

using namespace platform;

namespace {

constexpr int W = 480, H = 360;

class AnimModelLook : public ::testing::Test {
protected:
    void SetUp() override {
        set_resource_root(VANTREL_SOURCE_DIR);
        test_support::GlTestWindow::Options o;
        o.title = "anim look";
        o.size = {W, H};
        OPEN_GL_TEST_WINDOW_OR_SKIP(gl_, o);
    }
    void TearDown() override {
        tree_.clear_root();
        gl_.close();
    }
    Image frame() {
        for (int i = 0; i < 2; ++i) gl_.renderer().draw_frame(tree_, 1.0, {W, H});
        auto img = gl_.renderer().capture_frame();
        EXPECT_TRUE(img);
        return img ? *img : Image{};
    }
    // The arm's skin colour: warm, red well above blue.
    bool skin_at(const Image& img, glm::vec2 p) {
        const glm::u8vec4 c = pixel_at(img, int(p.x), int(p.y));
        return c.r > c.b + 40 && c.r > c.g;
    }
    SceneTree tree_;
    test_support::GlTestWindow gl_;
};

TEST_F(AnimModelLook, BindPoseAndHalfWayThroughAClip) {
    auto* root = tree_.set_root(std::make_unique<Node3D>("World"));
    auto* env = root->make_child<WorldEnvironment>();
    env->environment->background = Environment::Background::Sky;
    env->environment->ambient_color = {0.35f, 0.35f, 0.4f};
    auto* sun = root->make_child<DirectionalLight3D>("Sun");
    sun->set_transform(Transform3D().looking_at({-0.3f, -0.8f, -1.0f}));
    auto floor = std::make_shared<StandardMaterial3D>();
    floor->albedo_color = {0.45f, 0.5f, 0.45f, 1};
    root->make_child<MeshInstance3D>(plane_mesh({6, 6}), floor, "Floor");
    auto* camera = root->make_child<Camera3D>("Camera");
    camera->set_transform(Transform3D::from_position({-0.35f, 1.35f, 1.9f}).looking_at({-0.35f, 1.2f, 0}));
    tree_.service<RenderWorld>().main_viewport().set_size({W, H});

    std::unique_ptr<Node> model = instantiate_model("tests/platform/fixtures/anim_rig.fbx");
    ASSERT_NE(model, nullptr);
    Node* rig = root->add_child(std::move(model));
    auto* player = rig->get_node_as<ClipPlayer>("ClipPlayer");
    ASSERT_NE(player, nullptr);
    tree_.advance_frame(1.0 / 60.0);

    const std::string shots = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);
    // Where the hand box's centre is in each pose (model space = world space here).
    const glm::vec2 hand_out = camera->unproject_position({-0.85f, 1.5f, 0});
    const float r = 0.65f * std::sqrt(0.5f);
    const glm::vec2 hand_half = camera->unproject_position({-0.2f - r, 1.5f - r + 0.05f, 0});
    const glm::vec2 above_hip = camera->unproject_position({0, 1.4f, 0.12f});

    const Image bind = frame();
    ASSERT_TRUE(save_png(shots + "/anim_rig_bind.png", bind));
    EXPECT_TRUE(skin_at(bind, hand_out)) << "the arm should stretch out sideways";
    EXPECT_FALSE(skin_at(bind, hand_half));
    EXPECT_FALSE(skin_at(bind, above_hip));  // the trunk is in its own, cool material

    ASSERT_TRUE(player->play("Armature|Wave"));
    tree_.advance_frame(0.5);
    const Image half = frame();
    ASSERT_TRUE(save_png(shots + "/anim_rig_half_wave.png", half));
    EXPECT_FALSE(skin_at(half, hand_out)) << "the arm should have swung down";
    EXPECT_TRUE(skin_at(half, hand_half));
}

}  // namespace
