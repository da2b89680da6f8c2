// The rain: it follows the camera only at night and above the lowest quality, and its drops fill their
// box, fall and live in world space.
#include <gtest/gtest.h>

#include <cmath>

#include "arena_fixture.h"
#include "game/world/arena_builder.h"
#include "game/world/rain_emitter.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"

using namespace vantrel;
using arena_test::ArenaFixture;
using glm::vec3;

TEST_F(ArenaFixture, RainFollowsTheCameraOnlyAtNightAndOnlyAboveTheLowestQuality) {
    build();
    builder._update_rain_position({0, 0, 0});  // no rain before the first night: nothing happens
    EXPECT_EQ(builder._rain(), nullptr);
    builder.set_arena_theme("night");
    RainEmitter* rain = builder._rain();
    ASSERT_NE(rain, nullptr);
    struct Case {
        int quality;
        bool mobile;
        bool emitting;
        int amount;
    } cases[] = {{2, false, true, 520}, {1, false, true, 200}, {0, false, false, 200}, {2, true, true, 260}};
    for (const Case& c : cases) {
        builder.mobile_platform = c.mobile;
        builder.apply_night_quality(c.quality);
        EXPECT_EQ(rain->emitting, c.emitting) << c.quality;
        EXPECT_EQ(rain->amount(), c.amount) << c.quality;
    }
    builder.mobile_platform = false;
    builder.apply_night_quality(2);
    builder._update_rain_position({3, 1.5f, -4});
    EXPECT_EQ(rain->emitter_position(), vec3(3, 10.5f, -4));
    builder.set_arena_theme("day");
    EXPECT_FALSE(rain->emitting);
    builder._update_rain_position({20, 1, 20});
    EXPECT_EQ(rain->emitter_position(), vec3(3, 10.5f, -4));
}

TEST(RainEmitterTest, DropsFillTheBoxFallAndLiveInWorldSpace) {
    platform::SceneTree tree;
    auto* root = tree.set_root(std::make_unique<platform::Node3D>("Main"));
    auto* rain = root->make_child<RainEmitter>(520);
    rain->set_emitter_position({5, 20, -5});
    for (int i = 0; i < 60; ++i)
        tree.advance_frame(1.0 / 60.0);
    // A second of rain: the birth rate keeps the whole count alive, each drop younger than its life.
    EXPECT_GE(rain->live_drops(), 500);
    for (const auto& d : rain->drops()) {
        if (!d.alive) continue;
        EXPECT_LT(d.age, RainEmitter::LIFETIME);
        EXPECT_LT(d.velocity.y, -RainEmitter::SPEED_MIN * 0.99f);
        // Born in the box; fallen at most 0.7 s at 32 m/s plus gravity.
        EXPECT_LE(std::abs(d.position.x - 5.0f), 16.0f + 0.1f * 32.0f * 0.7f + 0.5f);
        EXPECT_LT(d.position.y, 20.5f);
        EXPECT_GT(d.position.y, 20.0f - 0.5f - 32.0f * 0.7f - 10.0f * 0.49f);
    }
    // Moving the emitter leaves the falling drops where they are.
    std::vector<vec3> before;
    for (const auto& d : rain->drops())
        before.push_back(d.position);
    rain->set_emitter_position({100, 20, 100});
    tree.advance_frame(1.0 / 60.0);
    int far_births = 0, kept = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const auto& d = rain->drops()[i];
        if (!d.alive) continue;
        if (glm::distance(glm::vec2(d.position.x, d.position.z), glm::vec2(100, 100)) < 25.0f)
            ++far_births;
        else if (glm::distance(d.position, before[i]) < 1.0f)
            ++kept;
    }
    EXPECT_GT(kept, 400);
    EXPECT_GT(far_births, 0);
    // Switched off, the shower ends within one lifetime.
    rain->emitting = false;
    for (int i = 0; i < 45; ++i)
        tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(rain->live_drops(), 0);
}
