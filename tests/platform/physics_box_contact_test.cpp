// The closed-form capsule-against-box contact, checked against the library's own general convex
// test over a table of poses (faces, edges, corners, lying along a face, touching, shallow and deep
// overlaps, turned and tilted boxes), and the segment-to-box solver against hand-worked answers.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <string>
#include <vector>

#include "platform/physics/physics_internal.h"

namespace {

using namespace platform;

btTransform pose(const btVector3& origin, btScalar yaw_deg = 0, btScalar tilt_deg = 0, btScalar roll_deg = 0) {
    const btScalar k = glm::pi<float>() / 180.0f;
    btQuaternion q;
    q.setEulerZYX(roll_deg * k, yaw_deg * k, tilt_deg * k);
    return btTransform(q, origin);
}

// What the library's general test reports for the pair: the nearest of its points.
struct LibraryAnswer {
    bool found = false;
    float distance = 0.0f;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

struct Collector : btManifoldResult {
    LibraryAnswer* answer;
    Collector(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, LibraryAnswer* out, float t)
        : btManifoldResult(a, b), answer(out) {
        m_closestPointDistanceThreshold = t;
        m_manifoldPtr = nullptr;
    }
    void addContactPoint(const btVector3& normal_on_b, const btVector3& point, btScalar depth) override {
        if (answer->found && depth >= answer->distance) return;
        answer->found = true;
        answer->distance = depth;
        answer->normal = normal_on_b;
        answer->point = point;
    }
};

LibraryAnswer library_contact(const btCollisionShape* capsule, const btTransform& at, const btCollisionObject& box,
                              float threshold) {
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(capsule));
    probe.setWorldTransform(at);
    btCollisionObjectWrapper wa(nullptr, capsule, &probe, at, -1, -1);
    btCollisionObjectWrapper wb(nullptr, box.getCollisionShape(), &box, box.getWorldTransform(), -1, -1);
    LibraryAnswer answer;
    btCollisionAlgorithm* algo = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    Collector result(&wa, &wb, &answer, threshold);
    btDispatcherInfo info;
    algo->processCollision(&wa, &wb, info, &result);
    algo->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algo);
    return answer;
}

TEST(PhysicsBoxContactTest, CapsuleAgainstBoxMatchesTheLibrarysGeneralTest) {
    // A fighter's capsule (radius 0.31, 1.72 tall) and a 2 x 1 x 1.5 block, as the level builds them.
    const auto capsule = make_native_shape(*Shape3D::capsule(0.31f, 1.72f), glm::vec3(1.0f));
    const auto block = make_native_shape(*Shape3D::box({2.0f, 1.0f, 1.5f}), glm::vec3(1.0f));
    ASSERT_EQ(capsule->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    ASSERT_EQ(block->getShapeType(), BOX_SHAPE_PROXYTYPE);

    struct Case {
        std::string name;
        btTransform box;
        btTransform capsule;
        bool unique_point;  // false where a stretch of the capsule is equally near
    };
    const btTransform level = pose({0, 0, 0});
    const btTransform turned = pose({0, 0, 0}, 35.0f);
    const btTransform tilted = pose({0.3f, 0.2f, -0.1f}, 20.0f, 15.0f, -10.0f);
    const std::vector<Case> cases = {
        {"over the top face, upright", level, pose({0.2f, 0.5f + 0.31f + 0.55f + 0.05f, 0.1f}), true},
        {"beside a side face, upright", level, pose({1.0f + 0.31f + 0.03f, 0.4f, 0.0f}), false},
        {"leaning beside a side face", level, pose({1.0f + 0.6f, 0.2f, 0.0f}, 0, 0, 25.0f), true},
        {"beyond a top edge", level, pose({1.3f, 1.5f, 0.0f}), true},
        {"beyond a vertical edge, upright", level, pose({1.25f, 0.2f, 1.0f}), false},
        {"beyond a corner, tilted", level, pose({1.3f, 1.4f, 1.1f}, 0, 30.0f, 20.0f), true},
        {"lying along a top edge", level, pose({1.2f, 0.95f, 0.0f}, 0, 90.0f, 0), false},
        {"lying across a top edge", level, pose({1.2f, 0.95f, 0.3f}, 0, 0, 70.0f), true},
        {"just touching the top face", level, pose({0, 0.5f + 0.31f + 0.55f + 0.0005f, 0}, 0, 0, 40.0f), true},
        {"shallow overlap at an edge", level, pose({1.15f, 1.35f, 0.0f}, 0, 0, 10.0f), true},
        {"shallow overlap along a side face", level, pose({1.0f + 0.2f, 0.3f, 0.2f}), false},
        {"core just inside a corner", level, pose({0.95f, 1.0f, 0.7f}, 0, 20.0f, 30.0f), true},
        {"deep, lying into a side", level, pose({0.75f, 0.1f, 0.2f}, 0, 0, 90.0f), false},
        {"deep, slanting into a side", level, pose({0.9f, 0.1f, 0.2f}, 0, 0, 60.0f), true},
        {"deep, upright near a long side", level, pose({0.1f, 0.2f, 0.55f}, 0, 0, 0), false},
        {"turned block, beside a face", turned, pose({0.4f, 0.3f, 1.45f}), false},
        {"turned block, beyond a vertical edge", turned, pose({1.55f, 0.3f, -0.2f}), false},
        {"turned block, leaning over an edge", turned, pose({1.3f, 1.2f, 0.3f}, 0, 10.0f, -25.0f), true},
        {"tilted block, over its top", tilted, pose({0.4f, 1.75f, 0.0f}), true},
        {"tilted block, at a corner", tilted, pose({1.5f, 1.2f, 0.95f}, 15.0f, 5.0f, 10.0f), true},
        {"tilted block, shallow overlap", tilted, pose({1.3f, 0.5f, 0.1f}), true},
        {"tilted block, deep overlap", tilted, pose({0.5f, 0.3f, 0.1f}, 0, 0, 70.0f), true},
    };
    constexpr float THRESHOLD = 2.0f;  // m: every case reports its contact
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionObject box;
        box.setCollisionShape(block.get());
        box.setWorldTransform(c.box);
        const LibraryAnswer expected = library_contact(capsule.get(), c.capsule, box, THRESHOLD);
        ASSERT_TRUE(expected.found);
        std::vector<NativeContact> got;
        ASSERT_TRUE(capsule_box_contact(&box, static_cast<const btConvexShape*>(capsule.get()), c.capsule, THRESHOLD,
                                        got));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].other, &box);
        // The library iterates to a tolerance of about a millimetre; the direction within a few degrees
        // where the overlap is deep (its polytope search), closer where the shapes are apart.
        EXPECT_NEAR(got[0].distance, expected.distance, 2e-3f);
        const float agree = glm::dot(glm::normalize(got[0].normal), glm::normalize(to_glm(expected.normal)));
        EXPECT_GT(agree, expected.distance < 0.0f ? 0.995f : 0.9999f);
        if (c.unique_point) {
            EXPECT_LT(glm::length(got[0].point - to_glm(expected.point)), 5e-3f);
        }
        // The reported point lies on the block's surface, `distance` from the capsule along the normal.
        const btVector3 local = c.box.inverse() * to_bt(got[0].point);
        const btVector3 half = static_cast<btBoxShape*>(block.get())->getHalfExtentsWithMargin();
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(local[i]), half[i] + 1e-4f);
    }
}

TEST(PhysicsBoxContactTest, NothingNearerThanTheThresholdAndOtherShapesAreLeftToTheLibrary) {
    const auto capsule = make_native_shape(*Shape3D::capsule(0.31f, 1.72f), glm::vec3(1.0f));
    const auto sphere = make_native_shape(*Shape3D::sphere(0.4f), glm::vec3(1.0f));
    const auto block = make_native_shape(*Shape3D::box({2.0f, 1.0f, 2.0f}), glm::vec3(1.0f));
    const auto drum = make_native_shape(*Shape3D::cylinder(0.5f, 1.0f), glm::vec3(1.0f));
    btCollisionObject box, cylinder;
    box.setCollisionShape(block.get());
    cylinder.setCollisionShape(drum.get());
    // 0.1 m above the block's top: found within 0.2, not within 0.05.
    const btTransform above = pose({0, 0.5f + 0.31f + 0.55f + 0.1f, 0}, 0, 0, 30.0f);
    const float gap = library_contact(capsule.get(), above, box, 1.0f).distance;
    std::vector<NativeContact> got;
    EXPECT_TRUE(capsule_box_contact(&box, static_cast<const btConvexShape*>(capsule.get()), above, gap + 0.01f, got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].distance, gap, 2e-3f);
    got.clear();
    EXPECT_TRUE(capsule_box_contact(&box, static_cast<const btConvexShape*>(capsule.get()), above, gap - 0.01f, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(capsule_box_contact(&box, static_cast<const btConvexShape*>(sphere.get()), above, 1.0f, got));
    EXPECT_FALSE(capsule_box_contact(&cylinder, static_cast<const btConvexShape*>(capsule.get()), above, 1.0f, got));
    EXPECT_TRUE(got.empty());
}

// The library's own sweep of the shape against one object: fraction and normal of the first hit.
struct LibrarySweep {
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

LibrarySweep library_sweep(const btConvexShape* shape, const btTransform& from, const btVector3& motion,
                           btCollisionObject& box) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.addCollisionObject(&box);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    world.convexSweepTest(shape, from, to, cb, 0.0f);
    world.removeCollisionObject(&box);
    LibrarySweep out;
    out.hit = cb.hasHit();
    if (out.hit) {
        out.fraction = cb.m_closestHitFraction;
        out.normal = cb.m_hitNormalWorld.normalized();
        out.point = cb.m_hitPointWorld;
    }
    return out;
}

TEST(PhysicsBoxContactTest, CapsuleSweptAtABoxMatchesTheLibrarysSweep) {
    const auto capsule = make_native_shape(*Shape3D::capsule(0.31f, 1.72f), glm::vec3(1.0f));
    const auto block = make_native_shape(*Shape3D::box({2.0f, 1.0f, 1.5f}), glm::vec3(1.0f));
    const auto* cast = static_cast<const btConvexShape*>(capsule.get());
    struct Case {
        std::string name;
        btTransform box;
        btTransform from;
        btVector3 motion;
        bool unique_point;
    };
    const btTransform level = pose({0, 0, 0});
    const btTransform turned = pose({0, 0, 0}, 35.0f);
    const btTransform tilted = pose({0.3f, 0.2f, -0.1f}, 20.0f, 15.0f, -10.0f);
    const float top = 0.5f + 0.31f + 0.55f;  // capsule centre height standing on the block
    const std::vector<Case> cases = {
        {"falling onto the top", level, pose({0.2f, top + 0.3f, 0.1f}), {0, -0.5f, 0}, true},
        {"running into a side", level, pose({1.5f, 0.4f, 0.0f}), {-0.4f, 0, 0}, false},
        {"running at a vertical edge", level, pose({1.5f, 0.2f, 1.2f}), {-0.4f, 0, -0.3f}, false},
        {"dropping past a top edge", level, pose({1.25f, 1.8f, 0.0f}), {0, -0.8f, 0}, true},
        {"leaning, into a corner", level, pose({1.6f, 1.9f, 1.3f}, 0, 25.0f, 20.0f), {-1.0f, -1.0f, -0.8f}, true},
        {"lying, falling across an edge", level, pose({1.1f, 1.2f, 0.2f}, 0, 0, 80.0f), {0, -0.6f, 0}, true},
        {"turned block, into a face", turned, pose({0.6f, 0.3f, 1.8f}), {-0.3f, 0, -1.0f}, false},
        {"turned block, past an edge", turned, pose({1.9f, 0.3f, -0.4f}), {-0.6f, 0, 0.1f}, false},
        {"tilted block, falling onto it", tilted, pose({0.4f, 2.2f, 0.0f}), {0.05f, -0.9f, 0.0f}, true},
        {"tilted block, at a corner", tilted, pose({1.9f, 1.6f, 1.3f}, 15.0f, 5.0f, 10.0f), {-1.0f, -0.7f, -0.9f},
         true},
        {"passing by a side", level, pose({1.4f, 0.4f, 0.0f}), {0, 0, 0.6f}, true},
        {"moving away", level, pose({1.4f, 0.4f, 0.0f}), {0.5f, 0, 0}, true},
        {"stopping short", level, pose({1.6f, 0.4f, 0.0f}), {-0.2f, 0, 0}, true},
        {"along a face, just clear", level, pose({1.0f + 0.31f + 0.01f, 0.4f, 0.0f}), {0, 0, 0.5f}, true},
    };
    int hits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionObject box;
        box.setCollisionShape(block.get());
        box.setWorldTransform(c.box);
        const LibrarySweep expected = library_sweep(cast, c.from, c.motion, box);
        hits += expected.hit;
        btScalar fraction = 1.0f;
        btVector3 normal, point;
        const BoxSweep got = capsule_box_sweep(&box, cast, c.from, c.motion, fraction, normal, point);
        ASSERT_NE(got, BoxSweep::Unsure);
        ASSERT_EQ(got == BoxSweep::Hit, expected.hit);
        // Given a reach, a capsule starting beyond it misses; one within it is swept as without.
        for (const btScalar reach : {btScalar(0.05f), c.motion.length() + 0.01f, btScalar(3.0f)}) {
            btScalar f = 1.0f;
            btVector3 n, p;
            const BoxSweep within = capsule_box_sweep(&box, cast, c.from, c.motion, f, n, p, reach);
            if (capsule_beyond_box(&box, cast, c.from, reach)) {
                EXPECT_EQ(within, BoxSweep::Miss) << reach;
                EXPECT_FALSE(expected.hit && c.motion.length() < reach) << reach;
                continue;
            }
            EXPECT_EQ(within, got) << reach;
            if (got == BoxSweep::Hit) {
                EXPECT_EQ(f, fraction);
                EXPECT_EQ(n, normal);
                EXPECT_EQ(p, point);
            }
        }
        if (!expected.hit) continue;
        // Within the library's tolerance of about a millimetre of travel.
        EXPECT_NEAR(fraction * c.motion.length(), expected.fraction * c.motion.length(), 2e-3f);
        EXPECT_GT(normal.dot(expected.normal), 0.999f);
        if (c.unique_point) {
            EXPECT_LT((point - expected.point).length(), 5e-3f);
        }
        EXPECT_LT(normal.dot(c.motion), 0.0f);
    }
    EXPECT_EQ(hits, 10);  // the last four pass clear
    // Touching or overlapping at the start: the library decides.
    btCollisionObject box;
    box.setCollisionShape(block.get());
    box.setWorldTransform(level);
    btScalar fraction = 1.0f;
    btVector3 normal, point;
    EXPECT_EQ(capsule_box_sweep(&box, cast, pose({0, top - 0.05f, 0}), {0, -0.2f, 0}, fraction, normal, point),
              BoxSweep::Unsure);
}

TEST(PhysicsBoxContactTest, SegmentToBoxDistancesAsWorkedByHand) {
    const btVector3 half(1.0f, 0.5f, 2.0f);
    struct Case {
        std::string name;
        btVector3 a, b;
        float distance;      // positive apart, minus the freeing push when meeting
        btVector3 normal;    // from the box toward the segment
        btVector3 on_box;
    };
    const float s = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"above the top, upright", {0.2f, 1.0f, 0.3f}, {0.2f, 2.0f, 0.3f}, 0.5f, {0, 1, 0}, {0.2f, 0.5f, 0.3f}},
        // Lying along the side face over its whole length: the middle of the stretch.
        {"along a side face", {1.5f, -0.2f, -1.0f}, {1.5f, -0.2f, 1.0f}, 0.5f, {1, 0, 0}, {1.0f, -0.2f, 0.0f}},
        // Reaching past the face's end: the stretch still over the face is nearest.
        {"along a face, past its end", {1.5f, 0.0f, 1.0f}, {1.5f, 0.0f, 4.0f}, 0.5f, {1, 0, 0}, {1.0f, 0.0f, 1.5f}},
        {"beyond an edge", {2.0f, 1.5f, -0.5f}, {2.0f, 1.5f, 0.5f}, std::sqrt(2.0f), {s, s, 0}, {1.0f, 0.5f, 0.0f}},
        // The line x + y = 3.5 passes nearest the edge at (2, 1.5).
        {"crossing over an edge", {1.0f, 2.5f, 0.0f}, {3.0f, 0.5f, 0.0f}, std::sqrt(2.0f), {s, s, 0}, {1.0f, 0.5f, 0.0f}},
        {"beyond a corner", {2.0f, 1.5f, 3.0f}, {4.0f, 3.5f, 5.0f}, std::sqrt(3.0f), {1 / std::sqrt(3.0f),
         1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f)}, {1.0f, 0.5f, 2.0f}},
        // Through the box along y: out through the nearer x face (0.3 from it).
        {"through, nearer the +x face", {0.7f, -3.0f, 0.0f}, {0.7f, 3.0f, 0.0f}, -0.3f, {1, 0, 0}, {1.0f, 0.0f, 0.0f}},
        // Dipping into the top: lifted out by its deepest point.
        {"dipping into the top", {0.0f, 0.3f, 0.0f}, {0.0f, 2.0f, 0.0f}, -0.2f, {0, 1, 0}, {0.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SegmentBoxResult r = segment_box_closest(c.a, c.b, half);
        EXPECT_NEAR(r.distance, c.distance, 1e-5f);
        EXPECT_NEAR((r.normal - c.normal).length(), 0.0f, 1e-5f);
        EXPECT_NEAR((r.on_box - c.on_box).length(), 0.0f, 1e-5f);
        // Either way round the segment gives the same answer.
        const SegmentBoxResult back = segment_box_closest(c.b, c.a, half);
        EXPECT_NEAR(back.distance, c.distance, 1e-5f);
        EXPECT_NEAR((back.normal - c.normal).length(), 0.0f, 1e-5f);
    }
    // A point (a sphere's core) is a segment of no length.
    const SegmentBoxResult point = segment_box_closest({0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, half);
    EXPECT_NEAR(point.distance, 2.5f, 1e-5f);
}

}  // namespace
