// The orbit camera: clamps, zoom steps, feedback, the aim point and the boom against walls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shell/aim_target.h"
#include "game/shell/camera_rig.h"
#include "game/shell/settings_manager.h"
#include "platform/core/clock.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/shape.h"
#include "platform/render/camera3d.h"
#include "platform/render_alloc_count.h"

namespace {

using namespace vantrel;
using namespace platform;

// A body the camera follows, with aim flags the test sets.
class Dummy : public CharacterBody3D, public AimTarget {
public:
    Dummy() : CharacterBody3D("Dummy") {}
    bool is_aiming() const override { return aiming; }
    bool is_cannon_zoomed() const override { return zoomed; }
    void set_camera_fade(float f) override { fade = f; }
    bool aiming = false;
    bool zoomed = false;
    float fade = 0.0f;
};

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_clock(&clock);
        auto root = std::make_unique<Node3D>("World");
        world = root.get();
        tree.set_root(std::move(root));
        dummy = world->make_child<Dummy>();
        rig = world->make_child<VantrelCameraRig>();
        rig->capture_mouse_on_ready = false;
        rig->set_target(dummy);
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            clock.advance_msec(static_cast<int64_t>(dt * 1000.0));
            tree.process_frame(dt);
            tree.flush_deletions();
        }
    }
    StaticBody3D* add_wall(const glm::vec3& centre, const glm::vec3& size) {
        auto* wall = world->make_child<StaticBody3D>("Wall");
        wall->add_shape(Shape3D::box(size));
        wall->set_position(centre);
        wall->set_collision_layer(1);
        return wall;
    }
    MouseButtonEvent wheel(int button, bool ctrl) {
        MouseButtonEvent e;
        e.button = button;
        e.pressed = true;
        e.mods.ctrl = ctrl;
        return e;
    }

    ManualClock clock{1000};
    SceneTree tree;
    Node3D* world = nullptr;
    Dummy* dummy = nullptr;
    VantrelCameraRig* rig = nullptr;
};

TEST_F(CameraRigTest, PitchStaysInItsRangeWhateverTheInput) {
    struct Case {
        const char* what;
        glm::vec2 mouse;
        glm::vec2 stick;
    } cases[] = {
        {"mouse far up", {0, -100000}, {0, 0}},
        {"mouse far down", {0, 100000}, {0, 0}},
        {"stick up", {0, 0}, {0, -1}},
        {"stick down", {0, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        rig->pitch = -0.22f;
        rig->apply_mouse_look(c.mouse);
        rig->look_input = c.stick;
        frames(200);
        rig->look_input = {};
        EXPECT_GE(rig->pitch, VantrelCameraRig::PITCH_MIN) << c.what;
        EXPECT_LE(rig->pitch, VantrelCameraRig::PITCH_MAX) << c.what;
    }
    rig->apply_mouse_look({0, -100000});
    EXPECT_FLOAT_EQ(rig->pitch, VantrelCameraRig::PITCH_MAX);
}

TEST_F(CameraRigTest, ZoomStepsAndFarCamera) {
    auto up = wheel(MOUSE_WHEEL_UP, true);
    tree.push_input(up);
    EXPECT_NEAR(rig->distance, 4.41f, 1e-5);
    EXPECT_TRUE(up.handled);
    auto plain = wheel(MOUSE_WHEEL_UP, false);  // without Ctrl the wheel does not zoom
    tree.push_input(plain);
    EXPECT_NEAR(rig->distance, 4.41f, 1e-5);
    for (int i = 0; i < 40; ++i) {
        auto e = wheel(MOUSE_WHEEL_UP, true);
        tree.push_input(e);
    }
    EXPECT_FLOAT_EQ(rig->distance, 3.0f);
    for (int i = 0; i < 40; ++i) {
        auto e = wheel(MOUSE_WHEEL_DOWN, true);
        tree.push_input(e);
    }
    EXPECT_FLOAT_EQ(rig->distance, 10.0f);
    rig->set_far_camera(false);
    EXPECT_EQ(rig->distance, 4.9f);
    rig->distance = 6.3f;
    EXPECT_FALSE(rig->is_far_camera());
    rig->distance = 6.4f;
    EXPECT_TRUE(rig->is_far_camera());
}

TEST_F(CameraRigTest, MouseSensitivityAndCannonZoomScaleTheTurn) {
    VantrelSettings settings("/nonexistent-dir/never-written.cfg");
    settings.set_value("mouse_sensitivity", 1.8, false);
    rig->settings = &settings;
    dummy->aiming = dummy->zoomed = true;
    frames(1);  // the zoom is read from the last frame
    const float before = rig->yaw;
    rig->apply_mouse_look({100, 0});
    EXPECT_NEAR(before - rig->yaw, 0.306f, 1e-4);
    rig->settings = nullptr;
}

TEST_F(CameraRigTest, ShakeSettingZeroMovesNothingButMirrorsStillHearIt) {
    VantrelSettings settings("/nonexistent-dir/never-written.cfg");
    settings.set_value("camera_shake", 0.0, false);
    rig->settings = &settings;
    auto* mirror = world->make_child<VantrelCameraRig>();
    mirror->capture_mouse_on_ready = false;
    rig->effect_mirrors.push_back(mirror->ref_as<VantrelCameraRig>());
    rig->add_impact_punch(1.0f);
    rig->add_shake(1.0f);
    EXPECT_EQ(rig->impact_punch, glm::vec2(0.0f));
    EXPECT_EQ(rig->shake_strength, 0.0f);
    EXPECT_EQ(rig->impact_fov_boost, 0.0f);
    // The mirror has no store: factor 1.
    EXPECT_NEAR(mirror->impact_punch.y, -0.42f, 1e-6);
    EXPECT_FLOAT_EQ(mirror->shake_strength, 1.0f);
    EXPECT_FLOAT_EQ(mirror->impact_fov_boost, 9.0f);
    // A freed mirror is skipped.
    mirror->queue_free();
    tree.process_frame(0.0);
    rig->add_shake(0.5f);
    rig->settings = nullptr;
}

TEST_F(CameraRigTest, FieldOfViewFollowsSpeedAndAim) {
    dummy->velocity = {9.05f, 0.0f, 0.0f};
    frames(600);
    EXPECT_NEAR(rig->current_fov(), 70.0f + 3.0f, 0.05f);  // close camera, half the speed kick

    dummy->velocity = {};
    dummy->aiming = true;
    frames(600);
    EXPECT_NEAR(rig->current_fov(), VantrelCameraRig::CANNON_AIM_FOV, 0.05f);
    EXPECT_LE(rig->current_boom_length(), VantrelCameraRig::CANNON_AIM_ARM + 1e-3f);
    EXPECT_GT(rig->lens_offset().x, 0.5f);  // over the shoulder

    dummy->zoomed = true;
    frames(600);
    EXPECT_NEAR(rig->current_fov(), VantrelCameraRig::CANNON_ZOOM_FOV, 0.05f);
}

TEST_F(CameraRigTest, KoZoomRunsInRealTimeWithItsEnvelope) {
    frames(5);
    tree.set_time_scale(0.1);  // slow motion does not stretch it
    rig->ko_zoom(13.0f, 1.0f);
    const struct {
        int at_msec;
        float off;
    } cases[] = {{0, 0.0f}, {120, 13.0f}, {400, 13.0f}, {650, 13.0f}, {1000, 0.0f}, {1500, 0.0f}};
    int now = 0;
    for (const auto& c : cases) {
        clock.advance_msec(c.at_msec - now);
        now = c.at_msec;
        EXPECT_NEAR(rig->ko_zoom_amount_now(), c.off, 1e-3) << c.at_msec;
    }
}

TEST_F(CameraRigTest, AimPointAtOpenSkyAndPastGeometryBehindTheFighter) {
    dummy->set_position({0, 0, 0});
    rig->yaw = 0.0f;
    rig->pitch = 0.0f;
    frames(120);
    const glm::vec3 origin = rig->camera()->global_position();
    const glm::vec3 dir = rig->get_aim_direction();
    EXPECT_NEAR(glm::length(rig->get_aim_point() - (origin + dir * 30.0f)), 0.0f, 1e-3);

    // A thin panel between the camera and its fighter does not stop the ray; a wall ahead does.
    add_wall(origin + dir * 1.0f, {4, 4, 0.05f});
    add_wall({0, 1.4f, -12.0f}, {8, 8, 0.5f});
    const glm::vec3 hit = rig->get_aim_point();
    EXPECT_NEAR(hit.z, -11.75f, 0.05f);
}

TEST_F(CameraRigTest, BoomShortensAgainstAWallBehind) {
    rig->yaw = 0.0f;
    rig->pitch = 0.0f;
    frames(120);
    const glm::vec3 pivot = dummy->global_position() + glm::vec3(0, 1.4f, 0);
    EXPECT_NEAR(glm::length(rig->get_camera_global_position() - pivot), 4.9f, 0.05f);
    EXPECT_EQ(dummy->fade, 0.0f);
    // A wall whose face is 2.9 m behind the pivot: the 0.2 m ball touches at 2.7 m and the 0.28 m margin
    // keeps the camera at 2.42 m.
    StaticBody3D* far = add_wall({0, 1.4f, 3.0f}, {8, 8, 0.2f});
    frames(2);
    EXPECT_NEAR(glm::length(rig->get_camera_global_position() - pivot), 2.9f - 0.2f - 0.28f, 0.01f);
    EXPECT_EQ(dummy->fade, 0.0f);
    far->queue_free();
    frames(120);

    // A wall right behind (its face 0.4 m from the pivot), wide and high: straight back the camera
    // would sit in the fighter's head. The boom swings round over a shoulder and rises, beside the wall,
    // looking down at the fighter: the lens stays out of the body, the head in the middle of the view,
    // the body whole; with the wall gone the camera comes back behind.
    StaticBody3D* near = add_wall({0, 1.4f, 0.45f}, {8, 8, 0.1f});
    frames(30);
    EXPECT_GE(std::abs(rig->framing_swing()), 60.0f * 3.14159265f / 180.0f);
    EXPECT_GT(rig->framing_rise(), 0.0f);
    const glm::vec3 eye = rig->camera()->global_position();
    EXPECT_LE(eye.z, 0.4f - rig->lens_clearance());
    EXPECT_GE(rig->body_clearance(eye), rig->lens_clearance());
    EXPECT_GT(eye.y, pivot.y) << "it looks down at the fighter";
    const glm::vec3 head = dummy->global_position() + glm::vec3(0, 1.52f, 0);
    EXPECT_GT(glm::dot(glm::normalize(head - eye), rig->get_aim_direction()), std::cos(0.2f));
    EXPECT_EQ(dummy->fade, 0.0f);
    near->queue_free();
    frames(200);
    EXPECT_NEAR(rig->boom_now(), 4.9f, 0.05f);
    EXPECT_EQ(rig->framing_swing(), 0.0f);
    EXPECT_EQ(dummy->fade, 0.0f);
}

// The lens keeps clear of a ceiling over the fighter's head too: the pivot stays below it, however the
// camera is tilted.
TEST_F(CameraRigTest, ThePivotStaysOutOfALowCeiling) {
    add_wall({0, 1.6f, 0}, {8, 0.2f, 8});  // underside at 1.5 m, the pivot would sit at 1.4 m
    for (float pitch : {VantrelCameraRig::PITCH_MIN, -0.22f, VantrelCameraRig::PITCH_MAX}) {
        rig->pitch = pitch;
        frames(60);
        const glm::vec3 eye = rig->camera()->global_position();
        EXPECT_LE(rig->global_position().y, 1.5f - VantrelCameraRig::BOOM_RADIUS + 1e-3f) << pitch;
        EXPECT_LE(eye.y, 1.5f - rig->lens_clearance() + 1e-3f) << pitch;
    }
}

// The rig's frame in a tight spot (boom pressed, swung over the shoulder) allocates nothing.
TEST_F(CameraRigTest, ASteadyFrameInATightSpotAllocatesNothing) {
    add_wall({0, 1.4f, 0.45f}, {8, 8, 0.1f});
    frames(10);
    ASSERT_NE(rig->framing_swing(), 0.0f);
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 10; ++i)
        rig->process(1.0 / 60.0);
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
}

TEST_F(CameraRigTest, TouchesOnTheLeftNeverTurnAndTwoTouchesZoomWithoutTurning) {
    frames(1);
    const float width = rig->camera()->viewport_size().x;
    ASSERT_GT(width, 0.0f);
    TouchEvent left;
    left.index = 0;
    left.pressed = true;
    left.position = {width * 0.2f, 300};
    tree.push_input(left);
    DragEvent drag;
    drag.index = 0;
    drag.relative = {200, 0};
    drag.position = {width * 0.2f + 200, 300};
    const float yaw0 = rig->yaw;
    tree.push_input(drag);
    EXPECT_EQ(rig->yaw, yaw0);

    TouchEvent a, b;
    a.index = 1;
    a.pressed = true;
    a.position = {width * 0.6f, 300};
    b.index = 2;
    b.pressed = true;
    b.position = {width * 0.9f, 300};
    tree.push_input(a);
    tree.push_input(b);
    const float d0 = rig->distance;
    DragEvent spread;
    spread.index = 2;
    spread.position = {width * 0.95f, 300};
    spread.relative = {width * 0.05f, 0};
    tree.push_input(spread);  // first span measured
    spread.position = {width * 0.99f, 300};
    tree.push_input(spread);  // wider: zoom in
    EXPECT_EQ(rig->yaw, yaw0);
    EXPECT_LT(rig->distance, d0);
}

TEST_F(CameraRigTest, ViewQuestions) {
    rig->yaw = 0.0f;
    EXPECT_NEAR(glm::length(rig->get_flat_forward() - glm::vec3(0, 0, -1)), 0.0f, 1e-6);
    EXPECT_NEAR(glm::length(rig->get_flat_right() - glm::vec3(1, 0, 0)), 0.0f, 1e-6);
    dummy->set_position({0, 0, 0});
    rig->look_toward({10, 5, 0});
    EXPECT_NEAR(rig->yaw, std::atan2(-10.0f, 0.0f), 1e-6);
    const float y = rig->yaw;
    rig->look_toward({0.001f, 0, 0});  // too close: unchanged
    EXPECT_EQ(rig->yaw, y);
}

}  // namespace
