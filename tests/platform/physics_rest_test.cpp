// A body at rest between moves: whatever changes about it or the world on its mask (a block moved,
// added or put onto its layers, its mask, its own shape) is recovered from before its next move;
// blocks near it count as touched exactly as far as the margin reaches, turned blocks stop it at
// their face and tilted ones hold it at the margin.
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_world.h"

using namespace platform;
using namespace physics_test;

namespace {

constexpr float RADIUS = 0.31f;   // the test fighter's capsule
constexpr float MARGIN = 0.024f;  // its safe margin
constexpr uint32_t ELSEWHERE = 4;  // a layer the fighter's mask leaves out

void stand(CharacterBody3D* body, int steps = 60) {
    for (int i = 0; i < steps; ++i) TestWorld::step(body, {0, 0, 0});
}

// A wall 1 m thick, 3 m high, its face toward the body at x = face.
StaticBody3D* wall(TestWorld& w, const std::string& name, float face, uint32_t layer = WORLD) {
    return w.box(name, {face + 0.5f, 1.5f, 0}, {1.0f, 3.0f, 4.0f}, glm::vec3(0.0f), layer);
}

TEST(PhysicsRestTest, AChangeSinceTheLastMoveIsRecoveredFromOnTheNext) {
    using Setup = std::function<void(TestWorld&)>;
    // Makes the change after the body has stood still a while; returns the capsule's radius then.
    using Change = std::function<float(TestWorld&, CharacterBody3D*)>;
    struct Case {
        const char* what;
        float start_x;  // where the body stands before the change
        Setup before;
        Change change;
    };
    const auto block = [](TestWorld& w) { return dynamic_cast<StaticBody3D*>(w.root->get_node("Wall")); };
    const Case cases[] = {
        {"a block moved into it", 0.0f, [](TestWorld& w) { wall(w, "Wall", 5.0f); },
         [&](TestWorld& w, CharacterBody3D*) {
             block(w)->set_position({0.1f + 0.5f, 1.5f, 0});
             return RADIUS;
         }},
        {"a block added into it", 0.0f, [](TestWorld&) {},
         [](TestWorld& w, CharacterBody3D*) {
             wall(w, "Wall", 0.1f);
             return RADIUS;
         }},
        {"a block put onto a layer of its mask", 0.0f, [](TestWorld& w) { wall(w, "Wall", 0.1f, ELSEWHERE); },
         [&](TestWorld& w, CharacterBody3D*) {
             block(w)->set_collision_layer(WORLD);
             return RADIUS;
         }},
        {"its mask turned onto the block's layer", 0.0f, [](TestWorld& w) { wall(w, "Wall", 0.1f, ELSEWHERE); },
         [](TestWorld&, CharacterBody3D* body) {
             body->set_collision_mask(WORLD | ELSEWHERE);
             return RADIUS;
         }},
        {"its own shape grown", -0.5f, [](TestWorld& w) { wall(w, "Wall", 0.1f); },
         [](TestWorld&, CharacterBody3D* body) {
             dynamic_cast<CollisionShape3D*>(body->get_node("Capsule"))->set_shape(Shape3D::capsule(0.7f, 1.72f));
             return 0.7f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.floor();
        c.before(w);
        auto* body = w.fighter("Player", {c.start_x, 0.03f, 0});
        stand(body);
        ASSERT_TRUE(body->is_on_floor());
        ASSERT_NEAR(body->global_position().x, c.start_x, 1e-4f);  // nothing it sees is in the way yet
        const float radius = c.change(w, body);
        // One step away from the wall at 3 m/s: pushed out of it first (a contact of the move), then
        // 5 cm on.
        TestWorld::step(body, {-3.0f, 0, 0});
        EXPECT_NEAR(body->global_position().x, 0.1f - radius - MARGIN - 0.05f, 0.006f);
        EXPECT_TRUE(body->is_on_wall());
        stand(body, 1);
        EXPECT_NEAR(body->global_position().x, 0.1f - radius - MARGIN - 0.05f, 0.006f);
        EXPECT_TRUE(body->is_on_floor());
    }
}

TEST(PhysicsRestTest, ABlockNearARestingBodyIsTouchedOnlyWithinTheMargin) {
    struct Case {
        float turn_deg;  // the wall's turn about the vertical
        float gap;       // from the capsule to the wall's face, before the body moves
        bool touched;
        float gap_after;  // the gap the body keeps
    };
    const Case cases[] = {
        {0.0f, 0.010f, true, MARGIN},   {0.0f, 0.020f, true, MARGIN},  {0.0f, 0.20f, false, 0.20f},
        {35.0f, 0.010f, true, MARGIN},  {35.0f, 0.20f, false, 0.20f},  {60.0f, 0.015f, true, MARGIN},
        {-45.0f, 0.50f, false, 0.50f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << c.turn_deg << " deg, gap " << c.gap);
        TestWorld w;
        w.floor();
        const float t = deg(c.turn_deg);
        const glm::vec3 out(-std::cos(t), 0.0f, std::sin(t));  // the face's normal, toward the body
        const glm::vec3 centre(2.0f, 1.5f, 1.0f);
        w.box("Wall", centre, {1.0f, 3.0f, 4.0f}, {0.0f, c.turn_deg, 0.0f});
        const glm::vec3 feet = glm::vec3(centre.x, 0.03f, centre.z) + out * (0.5f + RADIUS + c.gap);
        auto* body = w.fighter("Player", feet);
        stand(body);
        EXPECT_EQ(body->is_on_wall(), c.touched);
        const glm::vec3 at = body->global_position();
        const float gap = glm::dot(at - glm::vec3(centre.x, at.y, centre.z), out) - 0.5f - RADIUS;
        EXPECT_NEAR(gap, c.gap_after, 0.004f);
        EXPECT_TRUE(body->is_on_floor());
    }
}

TEST(PhysicsRestTest, ARunAtATurnedBlockStopsAtItsFace) {
    for (const float turn : {0.0f, 20.0f, 45.0f, 70.0f, -30.0f}) {
        SCOPED_TRACE(testing::Message() << "turned " << turn << " deg");
        TestWorld w;
        w.floor();
        const float t = deg(turn);
        const glm::vec3 out(-std::cos(t), 0.0f, std::sin(t));
        const glm::vec3 centre(0.0f, 1.5f, 0.0f);
        w.box("Wall", centre, {1.0f, 3.0f, 6.0f}, {0.0f, turn, 0.0f});
        auto* body = w.fighter("Player", glm::vec3(0, 0.03f, 0) + out * (0.5f + RADIUS + 1.0f));
        stand(body, 10);
        // 6 m/s head-on for half a second: 3 m, of which 1 m is free.
        for (int i = 0; i < 30; ++i) TestWorld::step(body, -out * 6.0f);
        const glm::vec3 at = body->global_position();
        const float gap = glm::dot(at - glm::vec3(0, at.y, 0), out) - 0.5f - RADIUS;
        EXPECT_NEAR(gap, MARGIN, 0.006f);
        EXPECT_TRUE(body->is_on_wall());
    }
}

TEST(PhysicsRestTest, ABodyRestsOnATiltedBlockAtTheMarginFromItsFace) {
    for (const float tilt : {0.0f, 15.0f, 30.0f, 50.0f, -40.0f}) {
        SCOPED_TRACE(testing::Message() << "tilted " << tilt << " deg");
        TestWorld w;
        const float t = deg(tilt);
        const glm::vec3 n(0.0f, std::cos(t), std::sin(t));  // the top face's normal
        const glm::vec3 centre(0.0f, -0.5f, 0.0f);
        w.box("Slab", centre, {8.0f, 1.0f, 8.0f}, {tilt, 0.0f, 0.0f});
        auto* body = w.fighter("Player", {0, 2.5f, 0});
        stand(body, 120);
        ASSERT_TRUE(body->is_on_floor());
        EXPECT_NEAR(body->get_floor_normal().y, n.y, 1e-3f);
        // The centre of the capsule's lower round end, over the face by its radius and the margin.
        const glm::vec3 low = body->global_position() + glm::vec3(0, RADIUS, 0);
        EXPECT_NEAR(glm::dot(low - (centre + n * 0.5f), n) - RADIUS, MARGIN, 0.004f);
    }
}

}  // namespace
