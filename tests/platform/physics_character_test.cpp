// The kinematic character: floor, wall and ceiling contacts, sliding, ramps and steep slopes, floor
// snap off ledges but not off jumps, tunnelling at speed, depenetration after a teleport, the list of
// a move's contacts, and fighters that pass through each other.
#include <gtest/gtest.h>

#include <random>

#include "physics_test_world.h"

using namespace platform;
using namespace physics_test;

namespace {

constexpr float RUN = 8.74f;  // m/s, a fighter's sprint

class PhysicsCharacterTest : public ::testing::Test {
protected:
    void SetUp() override { floor = w.floor(); }

    // Drops the body onto whatever is below and lets it settle.
    void settle(CharacterBody3D* body, int steps = 90) {
        for (int i = 0; i < steps; ++i) TestWorld::step(body, {0, 0, 0});
    }
    // Whether the capsule (radius 0.31, 0.86 m up) overlaps anything solid at the body's position.
    bool overlapping(CharacterBody3D* body) {
        SphereOverlapQuery q;
        q.radius = 0.3f;
        q.collision_mask = WORLD;
        for (float y : {0.31f, 0.86f, 1.41f}) {
            q.center = body->global_position() + glm::vec3(0, y, 0);
            if (!w.physics().intersect_sphere(q).empty()) return true;
        }
        return false;
    }

    TestWorld w;
    StaticBody3D* floor = nullptr;
};

TEST_F(PhysicsCharacterTest, FallsOntoTheFloorAndStands) {
    auto* body = w.fighter("Player", {0, 3, 0});
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        TestWorld::step(body, {0, 0, 0});
        landed = body->is_on_floor();
    }
    ASSERT_TRUE(landed);
    EXPECT_LT(body->velocity_before_move().y, -5.0f);  // it was falling when it met the floor
    EXPECT_EQ(body->velocity.y, 0.0f);
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.006f);
    EXPECT_NEAR(body->get_floor_normal().y, 1.0f, 1e-3f);
    EXPECT_FALSE(body->is_on_wall());
    EXPECT_FALSE(body->is_on_ceiling());
    ASSERT_GE(body->get_slide_collision_count(), 1);
    EXPECT_EQ(body->get_slide_collision(0)->collider, floor);
    // Standing still keeps it on the floor, move after move, without sinking or creeping.
    for (int i = 0; i < 60; ++i) {
        TestWorld::step(body, {0, 0, 0});
        ASSERT_TRUE(body->is_on_floor()) << "step " << i;
    }
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.006f);
    EXPECT_NEAR(body->global_position().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsCharacterTest, SlidesAlongAWallAndKeepsItsSpeedAlongIt) {
    auto* wall = w.box("Wall", {0, 2, -3}, {20, 4, 0.34f});
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    settle(body, 5);
    // Running diagonally into the wall: the push into it is lost, the run along it stays.
    const glm::vec3 run = glm::normalize(glm::vec3(1, 0, -1)) * RUN;
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
        TestWorld::step(body, run);
        if (body->is_on_wall()) {
            touched = true;
            EXPECT_NEAR(body->get_wall_normal().z, 1.0f, 1e-3f);
            EXPECT_NEAR(body->velocity.z, 0.0f, 1e-4f);
            EXPECT_NEAR(body->velocity.x, run.x, 1e-4f);
            EXPECT_TRUE(body->is_on_floor());
        }
        ASSERT_GE(body->global_position().z, -3.0f + 0.17f + 0.31f) << "step " << i;
    }
    EXPECT_TRUE(touched);
    // It kept running along the wall at the full speed along it.
    EXPECT_GT(body->global_position().x, run.x * 0.9f);
    EXPECT_NEAR(body->global_position().z, -3.0f + 0.17f + 0.31f + 0.024f, 0.01f);
    const KinematicCollision* last = body->get_last_slide_collision();
    ASSERT_NE(last, nullptr);
    bool wall_listed = false;
    for (const auto& c : body->slide_collisions()) wall_listed |= c.collider == wall;
    EXPECT_TRUE(wall_listed);
}

TEST_F(PhysicsCharacterTest, CeilingStopsARisingBody) {
    w.box("Roof", {0, 2.5f, 0}, {6, 0.3f, 6});
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    settle(body, 5);
    body->velocity.y = 11.2f;  // a jump
    bool bumped = false;
    for (int i = 0; i < 30 && !bumped; ++i) {
        TestWorld::step(body, {0, 0, 0});
        bumped = body->is_on_ceiling();
    }
    ASSERT_TRUE(bumped);
    EXPECT_LE(body->velocity.y, 0.0f);
    EXPECT_GT(body->velocity_before_move().y, 0.0f);
    EXPECT_FALSE(body->is_on_floor());
    // Head under the roof's underside (2.35 m) less the margin.
    EXPECT_NEAR(body->global_position().y + 1.72f, 2.35f - 0.024f, 0.01f);
}

// A slab pitched up toward +x whose top surface leaves the floor at x = 2.
StaticBody3D* ramp(TestWorld& w, float pitch_deg, float length) {
    const float t = 0.34f;
    const float a = deg(pitch_deg);
    // Rising toward +x: a positive turn about z lifts +x. The slab's centre sits below its top face.
    const glm::vec3 centre(0.5f * length * std::cos(a) + 0.5f * t * std::sin(a),
                           0.5f * length * std::sin(a) - 0.5f * t * std::cos(a), 0);
    return w.box("Ramp", centre + glm::vec3(2, 0, 0), {length, t, 4}, {0, 0, pitch_deg});
}

TEST_F(PhysicsCharacterTest, WalksUpAndDownAThirtyDegreeRampWithoutLeavingIt) {
    ramp(w, 30.0f, 8.0f);
    // The upper end: a landing at the ramp's top height.
    const float top = 8.0f * std::sin(deg(30.0f));
    w.box("Landing", {2 + 8 * std::cos(deg(30.0f)) + 3, top - 0.5f, 0}, {6, 1, 4});
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    settle(body, 5);
    ASSERT_TRUE(body->is_on_floor());
    const float slope = deg(30.0f);
    auto surface_height = [&](float x) { return (x - 2.0f) * std::tan(slope); };
    const float lift = (0.31f + 0.024f) / std::cos(slope) - 0.31f;

    float last_y = body->global_position().y;
    int on_ramp_steps = 0;
    for (int i = 0; i < 120 && body->global_position().x < 7.5f; ++i) {
        TestWorld::step(body, {RUN, 0, 0});
        const glm::vec3 p = body->global_position();
        if (p.x > 2.5f) {
            ++on_ramp_steps;
            ASSERT_TRUE(body->is_on_floor()) << "up, step " << i << " x " << p.x;
            EXPECT_NEAR(body->get_floor_angle(), deg(30.0f), 0.01f);
            EXPECT_GE(p.y, last_y - 1e-4f);
        }
        last_y = p.y;
    }
    EXPECT_GT(on_ramp_steps, 10);
    // The feet follow the surface: the capsule's round bottom rests on it, the margin kept.
    const glm::vec3 p = body->global_position();
    EXPECT_NEAR(p.y, surface_height(p.x) + lift, 0.005f);

    // Over the crest onto the level top: held to it, not thrown off the ramp's end.
    for (int i = 0; i < 30; ++i) {
        TestWorld::step(body, {RUN, 0, 0});
        ASSERT_TRUE(body->is_on_floor()) << "crest, step " << i << " x " << body->global_position().x;
    }
    EXPECT_GT(body->global_position().x, 10.0f);
    EXPECT_NEAR(body->global_position().y, top + 0.024f, 0.005f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f);
    // A jump from the ramp still leaves it.
    body->set_global_position({6, surface_height(6) + lift, 0});
    for (int i = 0; i < 3; ++i) TestWorld::step(body, {RUN, 0, 0});
    ASSERT_TRUE(body->is_on_floor());
    body->velocity.y = 11.2f;
    TestWorld::step(body, {RUN, 0, 0});
    EXPECT_FALSE(body->is_on_floor());
    EXPECT_GT(body->velocity.y, 10.0f);

    // And back down at full speed: snap keeps it on the surface.
    body->set_global_position({8.5f, surface_height(8.5f) + lift, 0});
    body->velocity = glm::vec3(0.0f);
    settle(body, 3);
    on_ramp_steps = 0;
    for (int i = 0; i < 120 && body->global_position().x > 2.6f; ++i) {
        TestWorld::step(body, {-RUN, 0, 0});
        ++on_ramp_steps;
        ASSERT_TRUE(body->is_on_floor()) << "down, step " << i << " x " << body->global_position().x;
    }
    EXPECT_GT(on_ramp_steps, 10);
    const glm::vec3 q = body->global_position();
    EXPECT_NEAR(q.y, surface_height(q.x) + lift, 0.005f);
}

TEST_F(PhysicsCharacterTest, SixtyDegreeSlopeIsAWallNotAFloor) {
    ramp(w, 60.0f, 6.0f);
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    settle(body, 5);
    float highest = 0.0f;
    bool walled = false;
    for (int i = 0; i < 120; ++i) {
        TestWorld::step(body, {RUN, 0, 0});
        highest = std::max(highest, body->global_position().y);
        if (body->is_on_wall()) {
            walled = true;
            const glm::vec3 n = body->get_wall_normal();
            EXPECT_NEAR(std::acos(n.y), deg(60.0f), 0.02f);
        }
    }
    EXPECT_TRUE(walled);
    // Pushing into it never lifts the body onto it.
    EXPECT_LT(highest, 0.1f);
    EXPECT_LT(body->global_position().x, 2.0f);

    // Dropped onto the slope, the body slides down it instead of standing on it.
    body->set_global_position({2 + 3 * std::cos(deg(60.0f)), 3 * std::sin(deg(60.0f)) + 0.5f, 0});
    body->velocity = glm::vec3(0.0f);
    bool stood_on_slope = false;
    for (int i = 0; i < 90; ++i) {
        TestWorld::step(body, {0, 0, 0});
        if (body->is_on_floor() && body->global_position().y > 0.2f) stood_on_slope = true;
    }
    EXPECT_FALSE(stood_on_slope);
    EXPECT_LT(body->global_position().y, 0.1f);
    EXPECT_LT(body->global_position().x, 2.0f);
}

TEST_F(PhysicsCharacterTest, StopOnSlopeHoldsABodyThatAlwaysFalls) {
    ramp(w, 30.0f, 8.0f);
    // Bodies whose code pulls them down every move, standing mid-ramp.
    auto* held = w.fighter("Held", {5, 3, -1});
    auto* loose = w.fighter("Loose", {5, 3, 1});
    held->floor_stop_on_slope = true;
    auto pull = [](CharacterBody3D* b) {
        b->velocity.y -= GRAVITY * STEP;
        b->move_and_slide(STEP);
    };
    for (int i = 0; i < 30; ++i) {
        pull(held);
        pull(loose);
    }
    ASSERT_TRUE(held->is_on_floor());
    const glm::vec3 rest = held->global_position();
    for (int i = 0; i < 120; ++i) {
        pull(held);
        pull(loose);
        ASSERT_TRUE(held->is_on_floor()) << "step " << i;
    }
    EXPECT_LT(glm::distance(held->global_position(), rest), 1e-3f);
    EXPECT_GE(held->velocity.y, -GRAVITY * STEP - 1e-4f);  // never gathers a fall
    // Without the hold the same pull slides the body down the ramp.
    EXPECT_LT(loose->global_position().x, 4.0f);
}

TEST_F(PhysicsCharacterTest, StepsOffALedgeSnapsButAJumpOffItDoesNot) {
    // A ledge 0.2 m high ending at x = 0; the floor below continues.
    w.box("Ledge", {-5, 0.1f, 0}, {10, 0.2f, 6});
    auto* walker = w.fighter("Walker", {-2, 0.25f, -1.5f});
    auto* jumper = w.fighter("Jumper", {-2, 0.25f, 1.5f}, RIVAL);
    settle(walker, 10);
    settle(jumper, 10);
    ASSERT_TRUE(walker->is_on_floor() && jumper->is_on_floor());
    EXPECT_NEAR(walker->global_position().y, 0.224f, 0.01f);

    // Walking off: the move leaves the ledge, the snap puts it on the floor below in the same step.
    for (int i = 0; i < 30; ++i) {
        TestWorld::step(walker, {RUN, 0, 0});
        ASSERT_TRUE(walker->is_on_floor()) << "step " << i << " x " << walker->global_position().x;
    }
    EXPECT_NEAR(walker->global_position().y, 0.024f, 0.01f);

    // Jumping off: rising, never snapped; it stays airborne for a while.
    jumper->velocity.y = 11.2f;
    int air_steps = 0;
    for (int i = 0; i < 60; ++i) {
        TestWorld::step(jumper, {RUN, 0, 0});
        if (!jumper->is_on_floor()) ++air_steps;
        else break;
    }
    EXPECT_GT(air_steps, 40);  // about 2 x 11.2 / 23 s of flight

    // A drop deeper than the snap length is a fall.
    auto* faller = w.fighter("Faller", {-2, 0.25f, 4.5f});
    w.box("HighLedge", {-5, 0.3f, 4.5f}, {10, 0.6f, 2});
    faller->set_global_position({-1, 0.63f, 4.5f});
    settle(faller, 10);
    ASSERT_TRUE(faller->is_on_floor());
    bool fell = false;
    for (int i = 0; i < 20; ++i) {
        TestWorld::step(faller, {RUN, 0, 0});
        fell |= !faller->is_on_floor();
    }
    EXPECT_TRUE(fell);
}

// Walking off a low ledge, creeping or dashing, square on or at a slant: the round bottom rolls over
// the edge and the snap holds the body to the floor below in every step, and it ends resting at the
// margin (not left hovering where the edge pushed it up).
TEST_F(PhysicsCharacterTest, WalksOffLowLedgesAtAnySpeedWithoutLeavingTheFloor) {
    int run_index = 0;
    for (float ledge : {0.1f, 0.2f, 0.27f}) {
        for (float speed : {0.5f, 2.0f, 3.85f, RUN, 18.5f}) {
            for (float slant : {0.0f, 60.0f}) {
                SCOPED_TRACE(testing::Message()
                             << ledge << " m ledge, " << speed << " m/s, " << slant << " deg");
                auto* ledge_box = w.box("Ledge", {-5, ledge / 2, 0}, {10, ledge, 20});
                // Where the edge falls within a step varies with the start.
                const float start = -1.5f + 0.07f * static_cast<float>(run_index++ % 3);
                auto* body = w.fighter("Walker", {start, ledge + 0.03f, 0});
                settle(body, 10);
                ASSERT_TRUE(body->is_on_floor());
                const glm::vec3 run = glm::vec3(std::cos(deg(slant)), 0, std::sin(deg(slant))) * speed;
                for (int i = 0; i < 600 && body->global_position().x < 1.0f; ++i) {
                    TestWorld::step(body, run);
                    ASSERT_TRUE(body->is_on_floor()) << "step " << i << " at " << body->global_position().x;
                }
                EXPECT_NEAR(body->global_position().y, 0.024f, 0.001f);
                body->queue_free();
                ledge_box->queue_free();
                w.tree.flush_deletions();
            }
        }
    }
}

// Running into the narrowing gap between the floor and a low sloping overhang (the underside of a
// ramp, entered from its side): the body stops where it fits and never sinks into the floor.
TEST_F(PhysicsCharacterTest, NeverSinksIntoTheFloorUnderALowSlopingOverhang) {
    for (float pitch : {15.0f, 17.0f, 24.0f, 32.0f}) {
        SCOPED_TRACE(testing::Message() << pitch << " deg");
        // A slab 0.3 m thick whose underside leaves the floor at z = 0 and rises toward +z.
        const float a = deg(pitch), length = 8.0f, t = 0.3f;
        const glm::vec3 centre(0, 0.5f * length * std::sin(a) + 0.5f * t * std::cos(a),
                               0.5f * length * std::cos(a) - 0.5f * t * std::sin(a));
        auto* overhang = w.box("Overhang", centre, {6, t, length}, {-pitch, 0, 0});
        for (float speed : {3.0f, RUN, 18.5f}) {
            SCOPED_TRACE(testing::Message() << speed << " m/s");
            auto* body = w.fighter("Runner", {0, 0.03f, 10});
            settle(body, 5);
            for (int i = 0; i < 240; ++i) {
                TestWorld::step(body, {0, 0, -speed});
                ASSERT_GE(body->global_position().y, 0.0f) << "step " << i;
                ASSERT_FALSE(overlapping(body)) << "step " << i;
                ASSERT_TRUE(body->is_on_floor()) << "step " << i;
            }
            // Wedged in where the head meets the underside.
            EXPECT_TRUE(body->is_on_ceiling());
            EXPECT_GT(body->global_position().z, 1.72f / std::tan(a) - 0.5f);
            body->queue_free();
            w.tree.flush_deletions();
        }
        overhang->queue_free();
        w.tree.flush_deletions();
    }
}

TEST_F(PhysicsCharacterTest, WalksDownStairsOnTheFloorAndIsBlockedByAStepUp) {
    // A landing 0.8 m high up to x = 0, then steps of 0.2 m, 0.6 m deep, down toward +x.
    w.box("Top", {-1.5f, 0.4f, 0}, {3, 0.8f, 3});
    for (int i = 0; i < 3; ++i) {
        const float top = 0.6f - 0.2f * i;
        w.box("Stair", {0.3f + 0.6f * i, top / 2, 0}, {0.6f, top, 3});
    }
    auto* body = w.fighter("Player", {-1, 1.0f, 0});
    settle(body, 30);
    ASSERT_TRUE(body->is_on_floor());
    ASSERT_NEAR(body->global_position().y, 0.824f, 0.01f);
    for (int i = 0; i < 60 && body->global_position().x < 3.0f; ++i) {
        TestWorld::step(body, {RUN * 0.5f, 0, 0});
        ASSERT_TRUE(body->is_on_floor()) << "step " << i << " x " << body->global_position().x;
    }
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.01f);
    // Walking back, a 0.2 m rise is a wall: the body does not climb it by itself.
    for (int i = 0; i < 60; ++i) TestWorld::step(body, {-RUN * 0.5f, 0, 0});
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.01f);
    EXPECT_TRUE(body->is_on_wall());
    EXPECT_GT(body->global_position().x, 1.8f + 0.25f);
}

struct SpeedCase {
    const char* what;
    glm::vec3 start;
    glm::vec3 velocity;
};

TEST_F(PhysicsCharacterTest, FastBodiesNeverTunnelThroughWallsOrCorners) {
    // A closed corner of two thin walls meeting at (5, 5).
    w.box("EastWall", {5.17f, 2, 0}, {0.34f, 4, 10.34f});
    w.box("SouthWall", {0, 2, 5.17f}, {10.34f, 4, 0.34f});
    const SpeedCase cases[] = {
        {"straight into the corner", {0, 0.03f, 0}, glm::normalize(glm::vec3(1, 0, 1)) * 20.0f},
        {"shallow into the east wall", {0, 0.03f, 3}, glm::normalize(glm::vec3(1, 0, 0.2f)) * 20.0f},
        {"head on at 60 m/s", {0, 0.03f, -2}, {60, 0, 0}},
        {"falling into the corner", {3, 3.0f, 3}, {20, -20, 20}},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* body = w.fighter("Runner", c.start);
        settle(body, 5);
        for (int i = 0; i < 90; ++i) {
            TestWorld::step(body, c.velocity);
            const glm::vec3 p = body->global_position();
            ASSERT_LE(p.x, 5.0f - 0.31f + 1e-3f) << "step " << i;
            ASSERT_LE(p.z, 5.0f - 0.31f + 1e-3f) << "step " << i;
            ASSERT_GE(p.y, 0.0f) << "step " << i;
        }
        // Wedged in against the walls, kept off them by the margin.
        EXPECT_FALSE(overlapping(body));
        EXPECT_TRUE(body->is_on_wall());
        EXPECT_TRUE(body->is_on_floor());
        body->queue_free();
        w.tree.flush_deletions();
    }
}

TEST_F(PhysicsCharacterTest, TeleportIntoGeometryIsPushedOutOnTheNextMove) {
    w.box("Crate", {0, 0.42f, 0}, {1.2f, 0.84f, 1.2f});
    auto* body = w.fighter("Player", {3, 0.03f, 0});
    settle(body, 5);
    // Sunk into the crate's side and into the floor.
    body->set_global_position({0.7f, -0.1f, 0});
    TestWorld::step(body, {0, 0, 0});
    EXPECT_FALSE(overlapping(body));
    EXPECT_GE(body->global_position().x, 0.6f + 0.31f);
    EXPECT_GE(body->global_position().y, 0.0f);
    EXPECT_TRUE(body->is_on_floor());
    EXPECT_TRUE(body->is_on_wall());

    // Put in the air by code, it keeps no floor from before: no snap pulls it down.
    body->set_global_position({3, 0.2f, 0});
    body->velocity = glm::vec3(0.0f);
    body->move_and_slide(STEP);
    EXPECT_FALSE(body->is_on_floor());
    EXPECT_FLOAT_EQ(body->global_position().y, 0.2f);
}

struct Placement {
    const char* what;
    glm::vec3 at;
    // The level distance from the body's axis to the solid it was put into (metres); null for the
    // floor alone.
    float (*gap)(const glm::vec3&);
};

// Fighters are put in place by code (spawn points, respawns, mantles) overlapping or touching what
// stands there: the first move pushes the capsule out to the safe margin along the shortest way,
// stands it on the floor, and it stays put from then on.
TEST_F(PhysicsCharacterTest, BodiesPlacedIntoOrAgainstGeometryArePushedOutCleanly) {
    // The west alley: a wall 0.34 m thick (faces at x = -11.97 and -11.63) and a crossing wall whose
    // south face is at z = 3.87; a round tank of radius 0.95 further east.
    w.box("WestAlleyWallA", {-11.8f, 1.35f, 8.8f}, {0.34f, 2.7f, 10.6f});
    w.box("WestAlleyWallB", {-16.4f, 1.35f, 3.7f}, {9.5f, 2.7f, 0.34f});
    auto tank = std::make_unique<StaticBody3D>("Tank");
    tank->set_collision_mask(0);
    tank->set_position({-6, 1.45f, 0.2f});
    tank->make_child<CollisionShape3D>(Shape3D::cylinder(0.95f, 2.9f));
    w.root->add_child(std::move(tank));
    constexpr float CLEAR = 0.31f + 0.024f;  // radius and margin
    auto east_of_wall = [](const glm::vec3& p) { return p.x + 11.63f; };
    const Placement cases[] = {
        {"the player's spawn, its axis 0.13 m from the wall", {-11.5f, 0, 13.2f}, east_of_wall},
        {"just touching the wall", {-11.63f + 0.31f, 0, 10}, east_of_wall},
        {"inside the margin", {-11.63f + 0.32f, 0, 10}, east_of_wall},
        {"its axis sunk past the wall's face", {-11.7f, 0, 10}, east_of_wall},
        {"in the corner of the two walls",
         {-12.1f, 0, 4.0f},
         [](const glm::vec3& p) { return std::min(-11.97f - p.x, p.z - 3.87f); }},
        {"into the tank's side",
         {-4.95f, 0, 0.2f},
         [](const glm::vec3& p) { return glm::length(glm::vec2(p.x + 6, p.z - 0.2f)) - 0.95f; }},
        {"sunk into the floor", {-8, -0.25f, 8}, nullptr},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        auto* body = w.fighter("Player", c.at);
        TestWorld::step(body, {0, 0, 0});
        const glm::vec3 out = body->global_position();
        EXPECT_FALSE(overlapping(body));
        EXPECT_TRUE(body->is_on_floor());
        EXPECT_NEAR(out.y, 0.024f, 0.005f);
        if (c.gap) {
            // Out to the margin, no further: not flung away, not lifted onto the wall.
            EXPECT_TRUE(body->is_on_wall());
            EXPECT_NEAR(c.gap(out), CLEAR, 0.004f) << out.x << ", " << out.z;
            bool listed = false;
            for (const auto& k : body->slide_collisions())
                listed |= k.collider->name() != "Floor";
            EXPECT_TRUE(listed);
        } else {
            EXPECT_NEAR(out.x, c.at.x, 1e-4f);
            EXPECT_NEAR(out.z, c.at.z, 1e-4f);
        }
        // Standing on from there: no creeping, no bouncing, still on the floor.
        for (int i = 0; i < 30; ++i) {
            TestWorld::step(body, {0, 0, 0});
            ASSERT_TRUE(body->is_on_floor()) << "step " << i;
        }
        EXPECT_LT(glm::distance(body->global_position(), out), 1e-3f);
        body->queue_free();
        w.tree.flush_deletions();
    }

    // Spawned beside the wall and running straight at it: the body stays off the wall at the margin.
    auto* runner = w.fighter("Player", {-11.5f, 0, 13.2f});
    for (int i = 0; i < 30; ++i) {
        TestWorld::step(runner, {-RUN, 0, 0});
        ASSERT_FALSE(overlapping(runner)) << "step " << i;
        ASSERT_GE(east_of_wall(runner->global_position()), CLEAR - 0.004f) << "step " << i;
    }
    EXPECT_TRUE(runner->is_on_wall() && runner->is_on_floor());
}

TEST_F(PhysicsCharacterTest, CollisionListHoldsTheMovesContactsInOrder) {
    auto* wall = w.box("Wall", {2, 2, 0}, {0.34f, 4, 10});
    auto* body = w.fighter("Player", {1.0f, 1.0f, 0});
    // Falling and moving toward the wall in one step: the wall is met first, then the floor.
    body->velocity = {60, -90, 0};
    EXPECT_TRUE(body->move_and_slide(STEP));
    const auto& list = body->slide_collisions();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].collider, wall);
    EXPECT_NEAR(list[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(list[0].position.x, 1.83f, 0.02f);
    EXPECT_EQ(list[1].collider, floor);
    EXPECT_NEAR(list[1].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(list[1].position.y, 0.0f, 0.02f);
    // Each later contact lies further along the move.
    EXPECT_GT(glm::length(list[1].travel), glm::length(list[0].travel));
    EXPECT_TRUE(body->is_on_wall() && body->is_on_floor());
    EXPECT_LT(glm::length(body->velocity), 1e-3f);
    EXPECT_EQ(body->velocity_before_move(), glm::vec3(60, -90, 0));
    EXPECT_NEAR(body->get_real_velocity().x, body->get_position_delta().x / STEP, 1e-3f);

    // A free move clears the list and the contact flags.
    body->set_global_position({0, 3, 0});
    body->velocity = {0, 1, 0};
    EXPECT_FALSE(body->move_and_slide(STEP));
    EXPECT_TRUE(body->slide_collisions().empty());
    EXPECT_FALSE(body->is_on_floor() || body->is_on_wall() || body->is_on_ceiling());
    EXPECT_EQ(body->get_floor_normal(), glm::vec3(0.0f));
}

TEST_F(PhysicsCharacterTest, FightersPassThroughEachOther) {
    auto* player = w.fighter("Player", {-2, 0.03f, 0}, PLAYER);
    auto* rival = w.fighter("Enemy", {2, 0.03f, 0}, RIVAL);
    for (int i = 0; i < 40; ++i) {
        TestWorld::step(player, {6, 0, 0});
        TestWorld::step(rival, {-6, 0, 0});
        ASSERT_FALSE(player->is_on_wall());
        ASSERT_FALSE(rival->is_on_wall());
    }
    EXPECT_GT(player->global_position().x, 1.5f);
    EXPECT_LT(rival->global_position().x, -1.5f);
}

// A character is stopped only by what lies on its collision mask, as the mask is at each move.
TEST_F(PhysicsCharacterTest, OnlyBodiesOnItsMaskStopIt) {
    w.box("Screen", {3, 1.5f, 0}, {0.2f, 3, 6}, {}, 16);
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    settle(body, 5);
    for (int i = 0; i < 50; ++i)
        TestWorld::step(body, {6, 0, 0});
    EXPECT_GT(body->global_position().x, 4.5f);  // ran through it
    EXPECT_FALSE(body->is_on_wall());
    body->set_collision_mask(WORLD | 16);
    for (int i = 0; i < 60; ++i)
        TestWorld::step(body, {-6, 0, 0});
    EXPECT_NEAR(body->global_position().x, 3.1f + 0.31f + 0.024f, 0.01f);
    EXPECT_TRUE(body->is_on_wall());
    EXPECT_TRUE(body->is_on_floor());
}

TEST_F(PhysicsCharacterTest, FloatingBodiesHaveNoFloor) {
    auto* body = w.fighter("Swimmer", {0, 0.5f, 0});
    body->motion_mode = CharacterBody3D::MotionMode::Floating;
    body->velocity = {0, -5, 0};
    for (int i = 0; i < 20; ++i) body->move_and_slide(STEP);
    EXPECT_FALSE(body->is_on_floor());
    EXPECT_TRUE(body->is_on_wall());
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.01f);
}

TEST_F(PhysicsCharacterTest, BrokenInputIsHarmless) {
    auto* body = w.fighter("Player", {0, 0.03f, 0});
    body->velocity = {NAN, 1, 0};
    body->move_and_slide(STEP);
    EXPECT_TRUE(std::isfinite(body->global_position().x));
    body->velocity = {1, 0, 0};
    body->move_and_slide(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(body->global_position().x));
    body->max_slides = 0;  // still one sweep, never a free pass through the floor
    body->velocity = {0, -200, 0};
    body->move_and_slide(STEP);
    EXPECT_GE(body->global_position().y, 0.0f);
}

}  // namespace

namespace {

// Many runs, jumps and dashes through a crowded block field: the body never ends a move inside a
// block or below the floor, whatever it meets.
TEST_F(PhysicsCharacterTest, LongRunsThroughABlockFieldNeverSinkIn) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(-12.0f, 12.0f), size(0.3f, 3.0f), h(0.2f, 3.0f), turn(-0.8f, 0.8f),
        unit(0.0f, 1.0f);
    for (int i = 0; i < 60; ++i) {
        const float height = h(rng);
        const bool sloped = i % 6 == 0;
        w.box("Block", {x(rng), height / 2 + (i % 9 == 0 ? 1.5f : 0.0f), x(rng)}, {size(rng), height, size(rng)},
              {sloped ? 25.0f : 0.0f, turn(rng) * 57.3f, 0});
    }
    w.box("WallN", {0, 2, -13}, {26, 4, 0.34f});
    w.box("WallS", {0, 2, 13}, {26, 4, 0.34f});
    w.box("WallW", {-13, 2, 0}, {0.34f, 4, 26});
    w.box("WallE", {13, 2, 0}, {0.34f, 4, 26});
    auto* body = w.fighter("Runner", {0, 6, 0});
    float heading = 0.0f;
    float travelled = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        if (i % 40 == 0 || body->is_on_wall()) heading = unit(rng) * 6.283f;
        const float speed = (i % 200 < 20) ? 18.5f : RUN;  // a dash now and then
        if (body->is_on_floor() && unit(rng) < 0.02f) body->velocity.y = 11.2f;
        TestWorld::step(body, glm::vec3(std::sin(heading), 0, std::cos(heading)) * speed);
        ASSERT_FALSE(overlapping(body)) << "step " << i << " at " << body->global_position().x << ", "
                                        << body->global_position().y << ", " << body->global_position().z;
        ASSERT_GE(body->global_position().y, 0.0f) << "step " << i;
        ASSERT_LT(std::abs(body->global_position().x), 13.0f) << "step " << i;
        ASSERT_LT(std::abs(body->global_position().z), 13.0f) << "step " << i;
        travelled += glm::length(body->get_position_delta());
    }
    EXPECT_GT(travelled, 150.0f);  // it ran about, it did not sit stuck in a corner
}

}  // namespace

namespace {

// The same 25-degree climb built three ways: a convex wedge, a triangle soup and a round tank to
// slide around on the way.
TEST_F(PhysicsCharacterTest, ClimbsRampsOfEveryShapeAndSlidesRoundCylinders) {
    const float rise = std::tan(deg(25.0f)) * 6.0f;
    auto add = [&](const char* name, ShapePtr shape, float z) {
        auto body = std::make_unique<StaticBody3D>(name);
        body->set_collision_mask(0);
        body->set_position({2, 0, z});
        body->add_shape(std::move(shape));
        return w.root->add_child(std::move(body));
    };
    const std::vector<glm::vec3> wedge = {{0, 0, -1}, {6, 0, -1}, {6, rise, -1}, {0, 0, 1}, {6, 0, 1}, {6, rise, 1}};
    add("Hull", Shape3D::convex_hull(wedge), -3);
    // The slope and its top as two triangles each, wound to face up.
    add("Soup",
        Shape3D::triangle_mesh({{0, 0, -1}, {0, 0, 1}, {6, rise, 1}, {6, rise, -1}, {9, rise, 1}, {9, rise, -1}},
                               {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5}),
        3);
    for (float z : {-3.0f, 3.0f}) {
        SCOPED_TRACE(z);
        auto* body = w.fighter("Climber", {0, 0.03f, z});
        settle(body, 5);
        for (int i = 0; i < 85; ++i) {
            TestWorld::step(body, {RUN * 0.6f, 0, 0});
            ASSERT_TRUE(body->is_on_floor()) << "step " << i << " x " << body->global_position().x;
            if (body->global_position().x > 2.5f && body->global_position().x < 7.5f) {
                EXPECT_NEAR(body->get_floor_angle(), deg(25.0f), 0.02f);
            }
        }
        EXPECT_GT(body->global_position().y, 2.2f);
        EXPECT_FALSE(overlapping(body));
        body->queue_free();
        w.tree.flush_deletions();
    }

    auto tank = std::make_unique<StaticBody3D>("Tank");
    tank->set_collision_mask(0);
    tank->set_position({-6, 1.45f, 0.2f});
    tank->make_child<CollisionShape3D>(Shape3D::cylinder(0.95f, 2.9f));
    w.root->add_child(std::move(tank));
    auto* body = w.fighter("Runner", {-10, 0.03f, 0});
    settle(body, 5);
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
        TestWorld::step(body, {RUN, 0, 0});
        touched |= body->is_on_wall();
        ASSERT_FALSE(overlapping(body)) << "step " << i;
    }
    EXPECT_TRUE(touched);
    EXPECT_GT(body->global_position().x, -4.0f);  // slid round the tank and ran on
}

}  // namespace

namespace {

// The arena's centre: two blocks under a bridge reached by a 32-degree ramp at each end. A fighter
// sprints up the west ramp, crosses the bridge and runs down the east ramp, on the floor throughout.
TEST_F(PhysicsCharacterTest, RunsOverTheCentreBridgeByItsRampsWithoutLeavingTheFloor) {
    w.box("CenterLeft", {-4.8f, 1.55f, 0}, {4.8f, 3.1f, 4.4f});
    w.box("CenterRight", {4.8f, 1.55f, 0}, {4.8f, 3.1f, 4.4f});
    w.box("CenterBridge", {0, 3.42f, 0}, {14.8f, 0.42f, 4.6f});
    w.box("BridgeRailN", {0, 4.05f, -2.14f}, {15.2f, 0.72f, 0.14f});
    w.box("BridgeRailS", {0, 4.05f, 2.14f}, {15.2f, 0.72f, 0.14f});
    w.box("WestBridgeRamp", {-10.21f, 1.67f, 1}, {6.85f, 0.34f, 2}, {0, 0, 32});
    w.box("EastBridgeRamp", {10.21f, 1.67f, -1}, {6.85f, 0.34f, 2}, {0, 0, -32});
    constexpr float BRIDGE_TOP = 3.63f;
    auto* body = w.fighter("Player", {-16, 0.03f, 1});
    settle(body, 5);
    ASSERT_TRUE(body->is_on_floor());

    struct Leg {
        const char* what;
        glm::vec3 run;
        bool (*done)(const glm::vec3&);
    };
    const Leg legs[] = {
        {"up the west ramp", {RUN, 0, 0}, [](const glm::vec3& p) { return p.x > 0.0f; }},
        {"across to the east ramp's lane", {0, 0, -RUN}, [](const glm::vec3& p) { return p.z < -1.0f; }},
        {"down the east ramp", {RUN, 0, 0}, [](const glm::vec3& p) { return p.x > 16.0f; }},
    };
    float highest = 0.0f;
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        int steps = 0;
        for (; steps < 400 && !leg.done(body->global_position()); ++steps) {
            TestWorld::step(body, leg.run);
            const glm::vec3 p = body->global_position();
            ASSERT_TRUE(body->is_on_floor())
                << "step " << steps << " at " << p.x << ", " << p.y << ", " << p.z;
            ASSERT_FALSE(overlapping(body)) << "step " << steps;
            highest = std::max(highest, p.y);
        }
        ASSERT_LT(steps, 400) << "stuck at " << body->global_position().x << ", "
                              << body->global_position().z;
        if (leg.run.z != 0.0f) {
            EXPECT_NEAR(body->global_position().y, BRIDGE_TOP + 0.024f, 0.005f);
        }
    }
    // Never thrown above the bridge at the crests, and back on the floor at the end.
    EXPECT_LT(highest, BRIDGE_TOP + 0.024f + 0.01f);
    EXPECT_NEAR(body->global_position().y, 0.024f, 0.005f);
}

}  // namespace
