// The collision world: ray queries with masks, exclusions, groups and rays that start inside shapes;
// sphere casts for the camera boom; overlap queries; bodies that move, change shape or leave.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "physics_test_world.h"

using namespace platform;
using namespace physics_test;

namespace {

struct RayCase;

class PhysicsQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        floor = w.floor();
        wall = w.box("Wall", {0, 2, -5}, {10, 4, 0.34f});
        ladder = w.box("LadderClimb", {4, 2, 3}, {0.62f, 4, 0.2f});
        ladder->add_to_group("climbable");
        turned = w.box("Turned", {-6, 1, 0}, {2, 2, 2}, {0, 45, 0});
        // A wedge ramp: rises 2 m over 4 m along +x.
        auto ramp = std::make_unique<StaticBody3D>("Wedge");
        ramp->set_collision_mask(0);
        ramp->add_shape(
            Shape3D::convex_hull({{0, 0, -1}, {4, 0, -1}, {4, 2, -1}, {0, 0, 1}, {4, 0, 1}, {4, 2, 1}}),
            Transform3D::from_position({8, 0, 8}));
        wedge = w.root->add_child(std::move(ramp));
        auto cyl = std::make_unique<StaticBody3D>("Tank");
        cyl->set_collision_mask(0);
        cyl->set_position({-8, 1.45f, 8});
        cyl->make_child<CollisionShape3D>(Shape3D::cylinder(0.95f, 2.9f));
        tank = w.root->add_child(std::move(cyl));
        player = w.fighter("Player", {0, 0.05f, 8}, PLAYER);
    }

    std::optional<RayHit> ray(const glm::vec3& a, const glm::vec3& b, uint32_t mask = 1,
                              std::vector<const CollisionObject3D*> exclude = {}) {
        RayQuery q;
        q.from = a;
        q.to = b;
        q.collision_mask = mask;
        q.exclude = std::move(exclude);
        return w.physics().intersect_ray(q);
    }
    // One ray case: a miss, or the named collider at that point with that normal, its distance and
    // fraction agreeing with the point.
    void expect_ray(const RayCase& c);

    TestWorld w;
    StaticBody3D* floor = nullptr;
    StaticBody3D* wall = nullptr;
    StaticBody3D* ladder = nullptr;
    StaticBody3D* turned = nullptr;
    StaticBody3D* wedge = nullptr;
    StaticBody3D* tank = nullptr;
    CharacterBody3D* player = nullptr;
};

struct RayCase {
    const char* what;
    glm::vec3 from, to;
    uint32_t mask;
    const char* expect;  // collider name, or null for a miss
    glm::vec3 position;
    glm::vec3 normal;
};

void PhysicsQueryTest::expect_ray(const RayCase& c) {
    SCOPED_TRACE(c.what);
    auto hit = ray(c.from, c.to, c.mask);
    if (!c.expect) {
        EXPECT_FALSE(hit.has_value()) << (hit ? hit->collider->name() : "");
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), c.expect);
    EXPECT_NEAR(hit->position.x, c.position.x, 0.01f);
    EXPECT_NEAR(hit->position.y, c.position.y, 0.01f);
    EXPECT_NEAR(hit->position.z, c.position.z, 0.01f);
    EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.normal)), 1.0f, 0.01f);
    EXPECT_NEAR(hit->distance, glm::length(hit->position - c.from), 0.01f);
    EXPECT_NEAR(hit->fraction, hit->distance / glm::length(c.to - c.from), 1e-4f);
}

TEST_F(PhysicsQueryTest, RaysFindTheFirstSurfaceOnTheirMask) {
    const float s = std::sqrt(0.5f);
    const RayCase cases[] = {
        {"down onto the floor", {2, 5, 2}, {2, -5, 2}, 1, "Floor", {2, 0, 2}, {0, 1, 0}},
        {"into the wall's face", {0, 1, 0}, {0, 1, -10}, 1, "Wall", {0, 1, -4.83f}, {0, 0, 1}},
        {"at the wall's back", {0, 1, -10}, {0, 1, 0}, 1, "Wall", {0, 1, -5.17f}, {0, 0, -1}},
        {"turned block's face",
         {-6.3f, 1, 5},
         {-6.3f, 1, -5},
         1,
         "Turned",
         {-6.3f, 1, 2 * s - 0.3f},
         {-s, 0, s}},
        {"onto the wedge's slope", {10, 3, 8}, {10, -1, 8}, 1, "Wedge", {10, 1, 8}, {-1, 2, 0}},
        {"side of the tank", {-8, 1, 12}, {-8, 1, 4}, 1, "Tank", {-8, 1, 8.95f}, {0, 0, 1}},
        {"top of the tank", {-8, 6, 8}, {-8, 0.5f, 8}, 1, "Tank", {-8, 2.9f, 8}, {0, 1, 0}},
        {"through the fighter on mask 1", {-3, 1, 8}, {3, 1, 8}, 1, nullptr, {}, {}},
        {"the fighter on its own layer", {-3, 1, 8}, {3, 1, 8}, PLAYER, "Player", {-0.31f, 1, 8}, {-1, 0, 0}},
        {"world geometry on a fighter mask", {2, 5, 2}, {2, -5, 2}, PLAYER | RIVAL, nullptr, {}, {}},
        {"too short to arrive", {2, 5, 2}, {2, 0.5f, 2}, 1, nullptr, {}, {}},
        {"zero length", {2, 0, 2}, {2, 0, 2}, 1, nullptr, {}, {}},
    };
    for (const RayCase& c : cases)
        expect_ray(c);
}

TEST_F(PhysicsQueryTest, ExcludedBodiesAreSeenThrough) {
    auto hit = ray({0, 1, 0}, {0, 1, -10}, 1, {wall});
    EXPECT_FALSE(hit.has_value());
    // The fighter's own body is excluded while it looks at the world on its layer and the world's.
    hit = ray({-3, 1, 8}, {3, 1, 8}, 1 | PLAYER, {player});
    EXPECT_FALSE(hit.has_value());
    hit = ray({0, 1, 12}, {0, 1, -10}, 1 | PLAYER, {player});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wall);
}

TEST_F(PhysicsQueryTest, RayStartingInsideAShapeSkipsThatShape) {
    // From inside the wall toward the floor: the wall is not reported, the floor is.
    auto hit = ray({0, 1, -5}, {0, -2, -5});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, floor);
    EXPECT_NEAR(hit->position.y, 0.0f, 0.01f);
    // From inside the wall out through its face and on to nothing.
    EXPECT_FALSE(ray({0, 1, -5}, {0, 1, 0}).has_value());
    // Asked for, the shape around the start is reported at the start.
    RayQuery q;
    q.from = {0, 1, -5};
    q.to = {0, 1, 0};
    q.hit_from_inside = true;
    auto inside = w.physics().intersect_ray(q);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->collider, wall);
}

// Every kind of shape the arena is built from, and the fighter's capsule: a ray that starts inside
// one sees through it to what lies beyond (or to nothing).
TEST_F(PhysicsQueryTest, RayStartingInsideAnyShapeKindSeesThroughIt) {
    const RayCase cases[] = {
        {"turned block, down", {-6, 1, 0}, {-6, -2, 0}, 1, "Floor", {-6, 0, 0}, {0, 1, 0}},
        {"turned block, out through a face", {-6, 1, 0}, {-6, 1, 4}, 1, nullptr, {}, {}},
        {"tank off its axis, down",
         {-7.5f, 1, 8.3f},
         {-7.5f, -2, 8.3f},
         1,
         "Floor",
         {-7.5f, 0, 8.3f},
         {0, 1, 0}},
        {"tank on its axis, down", {-8, 1, 8}, {-8, -2, 8}, 1, "Floor", {-8, 0, 8}, {0, 1, 0}},
        {"tank, out through its side", {-8, 1, 8}, {-8, 1, 12}, 1, nullptr, {}, {}},
        {"tank, up out of its top", {-8, 2.5f, 8}, {-8, 6, 8}, 1, nullptr, {}, {}},
        {"wedge, out through its slope", {11, 0.5f, 8}, {11, 4, 8}, 1, nullptr, {}, {}},
        {"wedge, out of its side", {11, 0.5f, 8}, {11, 0.5f, 12}, 1, nullptr, {}, {}},
        {"wedge, down", {11, 0.5f, 8}, {11, -2, 8}, 1, "Floor", {11, 0, 8}, {0, 1, 0}},
        {"fighter's capsule, down", {0, 0.9f, 8}, {0, -2, 8}, 1 | PLAYER, "Floor", {0, 0, 8}, {0, 1, 0}},
        {"fighter's capsule, on to the wall",
         {0, 0.9f, 8},
         {0, 0.9f, -8},
         1 | PLAYER,
         "Wall",
         {0, 0.9f, -4.83f},
         {0, 0, 1}},
    };
    for (const RayCase& c : cases)
        expect_ray(c);
    // Asked for, the shape around the start is the hit, whatever its kind.
    const std::pair<glm::vec3, const char*> inside[] = {
        {{-6, 1, 0}, "Turned"}, {{-7.5f, 1, 8.3f}, "Tank"}, {{-8, 1, 8}, "Tank"}, {{11, 0.5f, 8}, "Wedge"}};
    for (const auto& [from, name] : inside) {
        SCOPED_TRACE(name);
        RayQuery q;
        q.from = from;
        q.to = from + glm::vec3(0, 0, 5);
        q.hit_from_inside = true;
        auto hit = w.physics().intersect_ray(q);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->name(), name);
        EXPECT_EQ(hit->fraction, 0.0f);
    }
}

TEST_F(PhysicsQueryTest, HitsCarryTheGroupsOfTheirCollider) {
    auto hit = ray({4, 1.1f, 6}, {4, 1.1f, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ladder);
    EXPECT_TRUE(hit->collider->is_in_group("climbable"));
    EXPECT_NEAR(hit->position.z, 3.1f, 0.01f);
    hit = ray({0, 1, 0}, {0, 1, -10});
    ASSERT_TRUE(hit.has_value());
    EXPECT_FALSE(hit->collider->is_in_group("climbable"));
}

// Layer number n is bit 1 << (n - 1), so the rival's layer 8 is number 4; numbers outside 1..32 name
// no layer. Queries read layers as they are when they run.
TEST_F(PhysicsQueryTest, LayerNumbersNameBitsAndLayerChangesApplyAtOnce) {
    StaticBody3D* sign = w.box("Sign", {0, 1, 20}, {2, 2, 0.2f}, {}, 0);
    sign->set_collision_layer_value(4, true);
    EXPECT_EQ(sign->collision_layer(), RIVAL);
    EXPECT_TRUE(sign->collision_layer_value(4));
    EXPECT_FALSE(sign->collision_layer_value(1));
    sign->set_collision_layer_value(0, true);
    sign->set_collision_layer_value(33, true);
    sign->set_collision_layer_value(-1, true);
    EXPECT_EQ(sign->collision_layer(), RIVAL);
    EXPECT_FALSE(sign->collision_layer_value(33));
    sign->set_collision_mask_value(32, true);
    EXPECT_EQ(sign->collision_mask(), 0x80000000u);
    sign->set_collision_mask_value(32, false);
    EXPECT_EQ(sign->collision_mask(), 0u);

    EXPECT_FALSE(ray({0, 1, 22}, {0, 1, 18}, WORLD).has_value());
    EXPECT_TRUE(ray({0, 1, 22}, {0, 1, 18}, RIVAL).has_value());
    sign->set_collision_layer_value(1, true);
    auto hit = ray({0, 1, 22}, {0, 1, 18}, WORLD);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, sign);
    sign->set_collision_layer(0);
    EXPECT_FALSE(ray({0, 1, 22}, {0, 1, 18}).has_value());
}

TEST_F(PhysicsQueryTest, TriangleMeshesAreHitFromEitherSide) {
    auto body = std::make_unique<StaticBody3D>("Sheet");
    body->set_position({0, 3, 20});
    // Two triangles of a 4 x 4 quad in the y = 0 plane, wound to face up.
    body->add_shape(
        Shape3D::triangle_mesh({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {0, 1, 2, 0, 2, 3}));
    auto* sheet = w.root->add_child(std::move(body));
    auto down = ray({0.5f, 5, 20.5f}, {0.5f, 1, 20.5f});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider, sheet);
    EXPECT_NEAR(down->position.y, 3.0f, 0.01f);
    EXPECT_NEAR(down->normal.y, 1.0f, 0.01f);
    auto up = ray({0.5f, 1, 20.5f}, {0.5f, 5, 20.5f});
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(up->normal.y, -1.0f, 0.01f);
}

TEST_F(PhysicsQueryTest, MovedChangedAndRemovedBodiesAreSeenAtOnce) {
    wall->set_position({0, 2, -3});
    auto hit = ray({0, 1, 0}, {0, 1, -10});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.z, -2.83f, 0.01f);

    // Scale stretches the shape: the wall is now twice as thick.
    wall->set_scale({1, 1, 2});
    hit = ray({0, 1, 0}, {0, 1, -10});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.z, -2.66f, 0.01f);

    // A disabled shape leaves the body empty.
    auto* shape = wall->find_child_as<CollisionShape3D>("Shape");
    ASSERT_NE(shape, nullptr);
    shape->set_disabled(true);
    EXPECT_FALSE(ray({0, 1, 0}, {0, 1, -10}).has_value());
    shape->set_disabled(false);
    // The shape moved inside its body (by the body's stretched metres).
    shape->set_position({0, 0, -1});
    hit = ray({0, 1, 0}, {0, 1, -10});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.z, -4.66f, 0.01f);

    const size_t before = w.physics().object_count();
    auto removed = w.root->remove_child(wall);
    EXPECT_EQ(w.physics().object_count(), before - 1);
    EXPECT_FALSE(ray({0, 1, 0}, {0, 1, -10}).has_value());
    w.root->add_child(std::move(removed));
    EXPECT_TRUE(ray({0, 1, 0}, {0, 1, -10}).has_value());
    wall->queue_free();
    w.tree.flush_deletions();
    EXPECT_EQ(w.physics().object_count(), before - 1);
    EXPECT_FALSE(ray({0, 1, 0}, {0, 1, -10}).has_value());
}

// A body moved without turning keeps its shape's turn and size; one turned or stretched between
// moves is seen turned or stretched, and keeps that through the moves after.
TEST_F(PhysicsQueryTest, BodiesMovedTurnedAndStretchedBetweenMovesAreSeenAsTheyAre) {
    StaticBody3D* beam = w.box("Beam", {0, 0.5f, -5}, {4, 1, 0.2f});
    const auto hit_z = [&](float x) -> std::optional<float> {
        const auto hit = ray({x, 0.5f, 0}, {x, 0.5f, -12}, 1, {wall});
        if (!hit) return std::nullopt;
        EXPECT_EQ(hit->collider, beam);
        return hit->position.z;
    };
    struct Step {
        const char* what;
        glm::vec3 position, euler_deg, scale;
        float x;
        std::optional<float> z;  // where the ray along -z at `x` meets the beam
    };
    const std::vector<Step> steps = {
        {"lying across the ray", {0, 0.5f, -5}, {0, 0, 0}, {1, 1, 1}, 1.5f, -4.9f},
        {"moved back", {0, 0.5f, -6}, {0, 0, 0}, {1, 1, 1}, 1.5f, -5.9f},
        {"moved again", {0.2f, 0.5f, -6.5f}, {0, 0, 0}, {1, 1, 1}, 1.5f, -6.4f},
        {"turned along the ray", {0, 0.5f, -6}, {0, 90, 0}, {1, 1, 1}, 0.0f, -4.0f},
        {"turned, beside the ray", {0, 0.5f, -6}, {0, 90, 0}, {1, 1, 1}, 1.5f, std::nullopt},
        {"moved onto it, still turned", {1.5f, 0.5f, -6}, {0, 90, 0}, {1, 1, 1}, 1.5f, -4.0f},
        {"thin beside it", {1.5f, 0.5f, -6}, {0, 90, 0}, {1, 1, 1}, 1.65f, std::nullopt},
        {"stretched thick", {1.5f, 0.5f, -6}, {0, 90, 0}, {1, 1, 2}, 1.65f, -4.0f},
        {"moved, still thick", {1.5f, 0.5f, -7}, {0, 90, 0}, {1, 1, 2}, 1.65f, -5.0f},
        {"moved, no thicker", {1.5f, 0.5f, -7}, {0, 90, 0}, {1, 1, 2}, 1.75f, std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        beam->set_rotation(glm::vec3(deg(s.euler_deg.x), deg(s.euler_deg.y), deg(s.euler_deg.z)));
        beam->set_scale(s.scale);
        beam->set_position(s.position);
        const std::optional<float> z = hit_z(s.x);
        ASSERT_EQ(z.has_value(), s.z.has_value());
        if (z) {
            EXPECT_NEAR(*z, *s.z, 1e-3f);
        }
    }
}

TEST_F(PhysicsQueryTest, BodiesWithSeveralShapesReportTheShapeHit) {
    auto body = std::make_unique<StaticBody3D>("Pair");
    body->set_position({0, 0, 30});
    body->add_shape(Shape3D::box({1, 1, 1}), Transform3D::from_position({-2, 0.5f, 0}));
    body->add_shape(Shape3D::sphere(0.5f), Transform3D::from_position({2, 0.5f, 0}));
    w.root->add_child(std::move(body));
    auto a = ray({-2, 5, 30}, {-2, 0.1f, 30});
    auto b = ray({2, 5, 30}, {2, 0.1f, 30});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->shape_index, 0);
    EXPECT_EQ(b->shape_index, 1);
    EXPECT_NEAR(a->position.y, 1.0f, 0.01f);
    EXPECT_NEAR(b->position.y, 1.0f, 0.01f);
    // Starting inside the box skips the box only: the sphere beyond it is still found.
    auto through = ray({-2, 0.5f, 30}, {4, 0.5f, 30});
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(through->shape_index, 1);
    EXPECT_NEAR(through->position.x, 1.5f, 0.01f);
    // From the sphere's very centre, out: the sphere is not reported either.
    EXPECT_FALSE(ray({2, 0.5f, 30}, {2, 0.5f, 36}).has_value());
}

TEST_F(PhysicsQueryTest, SphereCastGivesTheBoomItsSafeLength) {
    SphereCastQuery q;
    q.radius = 0.2f;
    q.margin = 0.28f;
    q.collision_mask = 1;
    q.exclude = {player};
    // Backward from a pivot 3 m in front of the wall: contact once the sphere's edge meets the face.
    q.from = {0, 1.5f, -1.83f};
    q.to = {0, 1.5f, -9.83f};
    ShapeCastResult r = w.physics().cast_sphere(q);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, wall);
    EXPECT_NEAR(r.unsafe_fraction, 2.8f / 8.0f, 0.005f);
    EXPECT_NEAR(r.safe_fraction, (2.8f - 0.28f) / 8.0f, 0.005f);
    EXPECT_NEAR(r.normal.z, 1.0f, 0.01f);
    EXPECT_NEAR(r.point.z, -4.83f, 0.02f);

    // Open space: the whole way is safe.
    q.to = {0, 1.5f, 0};
    r = w.physics().cast_sphere(q);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.safe_fraction, 1.0f);

    // The margin never pulls the safe length below zero.
    q.from = {0, 1.5f, -4.5f};
    q.to = {0, 1.5f, -9};
    r = w.physics().cast_sphere(q);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.safe_fraction, 0.0f);

    // Starting in the wall: nothing is safe.
    q.from = {0, 1.5f, -5};
    r = w.physics().cast_sphere(q);
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.safe_fraction, 0.0f);
    EXPECT_EQ(r.collider, wall);

    // The fighter is not on the boom's mask, and excluded besides.
    q.from = {0, 1.0f, 12};
    q.to = {0, 1.0f, 4};
    r = w.physics().cast_sphere(q);
    EXPECT_FALSE(r.hit);
    q.exclude.clear();
    q.collision_mask = PLAYER;
    r = w.physics().cast_sphere(q);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, player);
}

TEST_F(PhysicsQueryTest, SphereOverlapListsBodiesInOrder) {
    SphereOverlapQuery q;
    q.center = {0, 0.2f, -4.6f};
    q.radius = 0.4f;
    q.collision_mask = 1;
    auto found = w.physics().intersect_sphere(q);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], floor);
    EXPECT_EQ(found[1], wall);
    q.exclude = {floor};
    found = w.physics().intersect_sphere(q);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], wall);
    q.center = {0, 1, 0};
    EXPECT_TRUE(w.physics().intersect_sphere(q).empty());
}

TEST_F(PhysicsQueryTest, NonFiniteQueriesFindNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ray({nan, 1, 0}, {0, 1, -10}).has_value());
    EXPECT_FALSE(ray({0, 1, 0}, {0, inf, -10}).has_value());
    SphereCastQuery c;
    c.from = {0, 1.5f, 0};
    c.to = {0, nan, -10};
    EXPECT_FALSE(w.physics().cast_sphere(c).hit);
    SphereOverlapQuery o;
    o.center = {0, 0, -5};
    o.radius = inf;
    EXPECT_TRUE(w.physics().intersect_sphere(o).empty());
}

TEST_F(PhysicsQueryTest, AreasReportBodiesComingAndGoing) {
    auto a = std::make_unique<Area3D>("Zone");
    a->set_collision_layer(16);
    a->set_collision_mask(PLAYER);
    a->set_position({0, 1, 14});
    a->make_child<CollisionShape3D>(Shape3D::box({2, 2, 2}));
    Area3D* area = w.root->add_child(std::move(a));
    std::vector<std::string> log;
    area->body_entered.connect([&](CollisionObject3D* b) { log.push_back("in:" + b->name()); });
    area->body_exited.connect([&](CollisionObject3D* b) { log.push_back("out:" + b->name()); });

    // Areas are not solid and rays pass them unless asked.
    EXPECT_FALSE(ray({0, 1, 20}, {0, 1, 10}, 0xffffffffu, {floor, player}).has_value());
    RayQuery q;
    q.from = {0, 1, 20};
    q.to = {0, 1, 10};
    q.collide_with_areas = true;
    auto hit = w.physics().intersect_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, area);

    w.tree.physics_step();
    EXPECT_TRUE(log.empty());
    player->set_position({0, 0.5f, 14});
    EXPECT_TRUE(area->overlaps_body(player));
    w.tree.physics_step();
    w.tree.physics_step();
    player->set_position({0, 0.5f, 8});
    w.tree.physics_step();
    EXPECT_EQ(log, (std::vector<std::string>{"in:Player", "out:Player"}));
    // A body off the area's mask is never reported.
    auto* rival = w.fighter("Enemy", {0, 0.5f, 14}, RIVAL);
    w.tree.physics_step();
    EXPECT_FALSE(area->overlaps_body(rival));
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
