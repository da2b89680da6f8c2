// Queries in a level built block by block: the world rebuilds its tree of objects whole once the
// additions are a large share of it. Whatever the tree's state (grown, rebuilt, grown again, with
// objects moved or removed since), every query must see the world as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "physics_test_world.h"
#include "platform/physics/physics_internal.h"
#include "platform/render_alloc_count.h"

namespace {

using namespace physics_test;

constexpr uint32_t OTHER = 4;  // a second solid layer
constexpr int GRID = 20;       // blocks a side
constexpr float PITCH = 3.0f;  // m between block centres

// 1 m cubes standing on y = 0 at (3i, 0.5, 3j), on layer 1 where i + j is even and 4 where odd.
struct GridWorld : TestWorld {
    std::vector<StaticBody3D*> blocks;
    GridWorld() {
        for (int i = 0; i < GRID; ++i)
            for (int j = 0; j < GRID; ++j)
                blocks.push_back(box("Block" + std::to_string(i) + "_" + std::to_string(j),
                                     {PITCH * i, 0.5f, PITCH * j}, {1, 1, 1}, {}, (i + j) % 2 ? OTHER : WORLD));
    }
    StaticBody3D* at(int i, int j) { return blocks[static_cast<size_t>(i * GRID + j)]; }

    std::optional<RayHit> ray(const glm::vec3& from, const glm::vec3& to, uint32_t mask = WORLD | OTHER,
                              std::vector<const CollisionObject3D*> exclude = {}, bool from_inside = false) {
        RayQuery q;
        q.from = from;
        q.to = to;
        q.collision_mask = mask;
        q.exclude = std::move(exclude);
        q.hit_from_inside = from_inside;
        return physics().intersect_ray(q);
    }
};

TEST(PhysicsTreeTest, RaysThroughAlongAndInsideABlockGridFindTheRightBlock) {
    GridWorld w;
    struct Case {
        std::string name;
        glm::vec3 from, to;
        uint32_t mask;
        bool exclude_first;  // the row's first block excluded
        bool from_inside;
        int hit_i;          // block (hit_i, 0) of the first row, -1 for nothing
        float hit_x;
        glm::vec3 normal;
    };
    const float END = PITCH * GRID + 5.0f;
    const std::vector<Case> cases = {
        {"through the first row", {-5, 0.5f, 0}, {END, 0.5f, 0}, WORLD | OTHER, false, false, 0, -0.5f, {-1, 0, 0}},
        {"back through the row", {END, 0.5f, 0}, {-5, 0.5f, 0}, WORLD | OTHER, false, false, 19, 57.5f, {1, 0, 0}},
        {"only layer 4", {-5, 0.5f, 0}, {END, 0.5f, 0}, OTHER, false, false, 1, 2.5f, {-1, 0, 0}},
        {"the first block excluded", {-5, 0.5f, 0}, {END, 0.5f, 0}, WORLD | OTHER, true, false, 1, 2.5f, {-1, 0, 0}},
        {"starting inside a block", {6, 0.5f, 0}, {END, 0.5f, 0}, WORLD | OTHER, false, false, 3, 8.5f, {-1, 0, 0}},
        {"inside, asked for", {6, 0.5f, 0}, {END, 0.5f, 0}, WORLD | OTHER, false, true, 2, 6.0f, {-1, 0, 0}},
        {"down onto a block", {9, 4, 0}, {9, -1, 0}, WORLD | OTHER, false, false, 3, 9.0f, {0, 1, 0}},
        {"along the gap between rows", {-5, 0.5f, 1.5f}, {END, 0.5f, 1.5f}, WORLD | OTHER, false, false, -1, 0, {}},
        {"along over the tops", {-5, 1.01f, 0}, {END, 1.01f, 0}, WORLD | OTHER, false, false, -1, 0, {}},
        {"on no layer there is", {-5, 0.5f, 0}, {END, 0.5f, 0}, 2, false, false, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const CollisionObject3D*> exclude;
        if (c.exclude_first) exclude.push_back(w.at(0, 0));
        const auto hit = w.ray(c.from, c.to, c.mask, exclude, c.from_inside);
        if (c.hit_i < 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, w.at(c.hit_i, 0));
        EXPECT_NEAR(hit->position.x, c.hit_x, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
}

TEST(PhysicsTreeTest, BlocksAddedMovedAndRemovedAfterTheRebuildAreSeenAtOnce) {
    GridWorld w;
    const glm::vec3 from(-5, 0.5f, 0), to(PITCH * GRID, 0.5f, 0);
    ASSERT_EQ(w.ray(from, to)->collider, w.at(0, 0));  // the first query finds the tree rebuilt

    // Added one at a time between queries, fewer than a rebuild waits for, then many more.
    for (int k = 0; k < 40; ++k) {
        StaticBody3D* added = w.box("Added" + std::to_string(k), {-2.0f - 0.01f * k, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
        const auto hit = w.ray(from, to);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, added) << k;
        EXPECT_NEAR(hit->position.x, -2.25f - 0.01f * k, 1e-4f);
        added->queue_free();
        w.tree.advance_frame(0.0);
        EXPECT_EQ(w.ray(from, to)->collider, w.at(0, 0)) << k;
    }
    // Moved out of the way: the ray goes on to the next block; moved back into another row, it is
    // found there.
    w.at(0, 0)->set_position({0, 10, 0});
    EXPECT_EQ(w.ray(from, to)->collider, w.at(1, 0));
    w.at(0, 0)->set_position({0, 0.5f, PITCH * 5 + 1.0f});
    const auto moved = w.ray({-5, 0.5f, PITCH * 5 + 1.0f}, {PITCH * GRID + 5.0f, 0.5f, PITCH * 5 + 1.0f});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->collider, w.at(0, 0));
    // Removed: gone from every query.
    StaticBody3D* gone = w.at(1, 0);
    gone->queue_free();
    w.tree.advance_frame(0.0);
    EXPECT_EQ(w.ray(from, to)->collider, w.at(2, 0));
    SphereOverlapQuery overlap;
    overlap.center = {PITCH * 2, 0.5f, 0};
    overlap.radius = 3.2f;
    const auto near = w.physics().intersect_sphere(overlap);
    EXPECT_EQ(near.size(), 3u);  // (2, 0) and its neighbours (3, 0) and (2, 1); (1, 0) is gone
    // A fighter running along the first row after all of it stops at the first block on its mask.
    CharacterBody3D* f = w.fighter("Runner", {PITCH * 2 + 1.5f, 0.0f, 0.0f});
    StaticBody3D* floor = w.floor(80.0f);
    (void)floor;
    for (int i = 0; i < 120; ++i) TestWorld::step(f, {6.0f, 0, 0});
    // (3, 0) is on layer 4, which the fighter's mask leaves out: it runs through it to (4, 0).
    EXPECT_NEAR(f->global_transform().origin.x, PITCH * 4 - 0.5f - 0.31f - 0.024f, 0.01f);
    EXPECT_TRUE(f->is_on_wall());
    // The moved body's place in the tree follows it: a ray on its layer meets its capsule where it
    // stopped, past the blocks and through the layer-4 block it ran through.
    const auto body = w.ray({-5, 1.0f, 0}, {PITCH * GRID, 1.0f, 0}, PLAYER);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->collider, f);
    EXPECT_NEAR(body->position.x, f->global_transform().origin.x - 0.31f, 1e-3f);
}

// Every hit a sweep reports, in the order reported, and the objects it was asked about.
struct SweepRecord : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
        bool operator==(const Hit& o) const {
            return object == o.object && fraction == o.fraction && normal == o.normal;
        }
    };
    std::vector<Hit> hits;
    const btCollisionObject* skip = nullptr;
    const btCollisionObject* only = nullptr;  // when set, the one object asked about
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != skip && (!only || o == only);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.push_back({r.m_hitCollisionObject, r.m_hitFraction, r.m_hitNormalLocal});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

TEST(PhysicsTreeTest, SweepsWalkingTheTreeReportWhatTheLibrarysSweepReports) {
    GridWorld w;
    w.floor(80.0f);
    // Blocks side by side sharing faces, a turned block and a stack: sweeps meet several at once,
    // some at the same fraction.
    w.box("PairA", {-6, 0.5f, -6}, {1, 1, 1});
    w.box("PairB", {-5, 0.5f, -6}, {1, 1, 1});
    w.box("Turned", {-6, 0.5f, -9}, {1.5f, 1, 0.6f}, {0, 37, 0});
    w.box("Stack", {-6, 1.5f, -6}, {1, 1, 1});
    CharacterBody3D* body = w.fighter("Body", {-8, 0, -8});
    PhysicsWorld::Impl& impl = w.physics()._impl();
    const auto capsule = make_native_shape(*Shape3D::capsule(0.31f, 1.72f), glm::vec3(1.0f));
    const auto ball = make_native_shape(*Shape3D::sphere(0.4f), glm::vec3(1.0f));
    const auto cube = make_native_shape(*Shape3D::box({0.5f, 0.5f, 0.5f}), glm::vec3(1.0f));
    struct Case {
        std::string name;
        glm::vec3 from, to;
        float yaw_deg;
    };
    const float END = PITCH * GRID + 5.0f;
    const std::vector<Case> cases = {
        {"along the first row", {-5, 0.5f, 0}, {END, 0.5f, 0}, 0},
        {"back along it", {END, 0.6f, 0.2f}, {-5, 0.6f, 0.2f}, 0},
        {"across the grid", {-5, 0.7f, -5}, {END, 0.7f, END}, 20},
        {"down onto the shared edge", {-5.5f, 4, -6}, {-5.5f, 0.2f, -6}, 0},
        {"down between rows", {1.5f, 4, 1.5f}, {1.5f, -2, 1.5f}, 0},
        {"sideways at the stack", {-10, 1.5f, -6}, {0, 1.5f, -6}, 45},
        {"at the turned block", {-6, 0.5f, -14}, {-6, 0.5f, -4}, 10},
        {"starting inside a block", {0, 0.5f, 0}, {10, 0.5f, 0}, 0},
        {"too short to be a ray", {3, 2, 3}, {3, 2, 3.0002f}, 0},
        {"at the body", {-12, 0.9f, -8}, {-4, 0.9f, -8}, 0},
        {"over everything", {-5, 9, -5}, {END, 9, END}, 0},
    };
    // The library's own world holding the same objects, to answer the same sweeps.
    btDbvtBroadphase broadphase;
    btCollisionWorld library_world(&impl.dispatcher, &broadphase, &impl.config);
    for (NativeObject* o : impl.index.objects)
        if (o->in_world) library_world.addCollisionObject(&o->bt);
    int reported = 0;
    for (const Case& c : cases) {
        for (const btCollisionShape* shape : {capsule.get(), ball.get(), cube.get()}) {
            SCOPED_TRACE(c.name + " / " + shape->getName());
            const auto* cast = static_cast<const btConvexShape*>(shape);
            btQuaternion turn;
            turn.setEulerZYX(0, c.yaw_deg * glm::pi<float>() / 180.0f, 0);
            const btTransform from(turn, to_bt(c.from)), to(turn, to_bt(c.to));
            for (const bool skip_body : {false, true}) {
                SweepRecord ours, library;
                if (skip_body)
                    ours.skip = library.skip = &static_cast<NativeObject*>(body->_native)->bt;
                impl.sweep(cast, from, to, ours);
                library_world.convexSweepTest(cast, from, to, library, 0.0f);
                // The same nearest contact. Where several objects are met at once the one kept
                // may be another of them: the library, asked about that object alone, meets it
                // there too, with the same normal.
                EXPECT_EQ(ours.m_closestHitFraction, library.m_closestHitFraction);
                ASSERT_EQ(ours.hits.empty(), library.hits.empty());
                if (!ours.hits.empty()) {
                    SweepRecord alone;
                    alone.only = ours.hits.back().object;
                    library_world.convexSweepTest(cast, from, to, alone, 0.0f);
                    ASSERT_FALSE(alone.hits.empty());
                    EXPECT_EQ(alone.hits.back(), ours.hits.back());
                    EXPECT_EQ(alone.hits.back().fraction, library.hits.back().fraction);
                }
                reported += static_cast<int>(library.hits.size());
            }
        }
    }
    EXPECT_GT(reported, 40);  // the table does meet things
    for (NativeObject* o : impl.index.objects)
        if (o->in_world) library_world.removeCollisionObject(&o->bt);
}

TEST(PhysicsTreeTest, TheSlabTestGivesTheLibrarysAnswer) {
    const auto inverse_of = [](const btVector3& dir) {
        btVector3 inv;
        for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        return inv;
    };
    struct Case {
        std::string name;
        btVector3 from, dir, lo, hi;
        float length;
        bool meets;
        float enter;  // where it enters, when it meets
    };
    // A unit ray along +x from the origin, and boxes about it.
    const btVector3 x(1, 0, 0);
    const std::vector<Case> cases = {
        {"ahead", {0, 0, 0}, x, {2, -1, -1}, {3, 1, 1}, 10, true, 2},
        {"ahead but beyond the length", {0, 0, 0}, x, {2, -1, -1}, {3, 1, 1}, 1.5f, false, 0},
        {"behind", {0, 0, 0}, x, {-3, -1, -1}, {-2, 1, 1}, 10, false, 0},
        {"starting inside", {0, 0, 0}, x, {-1, -1, -1}, {1, 1, 1}, 10, true, -1},
        {"beside, along an axis", {0, 0, 0}, x, {2, 1.5f, -1}, {3, 2.5f, 1}, 10, false, 0},
        {"backwards", {5, 0, 0}, -x, {2, -1, -1}, {3, 1, 1}, 10, true, 2},
        {"a flat box", {0, 0, 0}, x, {4, -1, -1}, {4, 1, 1}, 10, true, 4},
        {"slanting in through a side", {0, 0, 0}, btVector3(1, 1, 0).normalized(), {2, 1, -1}, {6, 9, 1}, 10, true,
         2 * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const btVector3 inv = inverse_of(c.dir);
        unsigned int signs[3];
        for (int i = 0; i < 3; ++i) signs[i] = inv[i] < 0.0f;
        const btVector3 bounds[2] = {c.lo, c.hi};
        btScalar ours = 0.0f, library = 0.0f;
        const bool meets = ray_enters(c.from, inv, c.lo, c.hi, c.length, ours);
        EXPECT_EQ(meets, c.meets);
        EXPECT_EQ(btRayAabb2(c.from, inv, signs, bounds, library, 0.0f, c.length), c.meets);
        if (c.meets) {
            EXPECT_NEAR(ours, c.enter, 1e-5f);
            EXPECT_EQ(ours, library);
        }
    }
    // Many more at random, rays along axes and boxes of no thickness among them: the same answer
    // and, where they meet, the same entry to the bit.
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> at(-10.0f, 10.0f), size(0.0f, 6.0f), length(0.0f, 30.0f);
    std::uniform_int_distribution<int> flat(0, 5);
    int met = 0;
    for (int k = 0; k < 20000; ++k) {
        btVector3 dir(at(rng), at(rng), at(rng));
        for (int i = 0; i < 3; ++i)
            if (flat(rng) == 0) dir[i] = 0.0f;
        if (dir.fuzzyZero()) continue;
        dir.normalize();
        // Boxes about the ray's way, so that many of them are met.
        const btVector3 from(at(rng), at(rng), at(rng));
        const btVector3 lo = from + dir * length(rng) + btVector3(at(rng), at(rng), at(rng)) * 0.3f;
        btVector3 hi = lo + btVector3(size(rng), size(rng), size(rng));
        if (flat(rng) == 0) hi[k % 3] = lo[k % 3];
        const float len = length(rng);
        const btVector3 inv = inverse_of(dir);
        unsigned int signs[3];
        for (int i = 0; i < 3; ++i) signs[i] = inv[i] < 0.0f;
        const btVector3 bounds[2] = {lo, hi};
        btScalar ours = 0.0f, library = 0.0f;
        const bool meets = btRayAabb2(from, inv, signs, bounds, library, 0.0f, len);
        ASSERT_EQ(ray_enters(from, inv, lo, hi, len, ours), meets) << k;
        if (meets) {
            ASSERT_EQ(ours, library) << k;
            ++met;
        }
    }
    EXPECT_GT(met, 1000);
}

// Unturned blocks added, moved and removed in batches of every size (so that the tree is built
// anew at some queries and holds loose objects at others, some of them moving at every batch):
// rays and overlaps find what a test of every block, worked by hand, finds.
TEST(PhysicsTreeTest, QueriesFindWhatATestOfEveryObjectFinds) {
    TestWorld w;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-20.0f, 20.0f), height(0.0f, 4.0f), size(0.2f, 4.0f), unit(0.0f, 1.0f);
    struct Block {
        StaticBody3D* body;
        glm::vec3 centre, half;
        bool mover;
    };
    std::vector<Block> blocks;
    int made = 0;
    const auto add = [&] {
        Block b;
        b.centre = {at(rng), height(rng), at(rng)};
        b.half = glm::vec3(size(rng), size(rng), size(rng)) * 0.5f;
        b.mover = unit(rng) < 0.15f;
        b.body = w.box("Block" + std::to_string(made++), b.centre, b.half * 2.0f, {}, unit(rng) < 0.7f ? WORLD : 4);
        blocks.push_back(b);
    };
    // Where a segment from `a` to `b` enters the block (as a fraction), when it starts outside it.
    const auto entry = [](const Block& k, const glm::vec3& a, const glm::vec3& b) -> std::optional<double> {
        double enter = -1e30, leave = 1e30;
        for (int i = 0; i < 3; ++i) {
            const double d = double(b[i]) - a[i], lo = double(k.centre[i]) - k.half[i], hi = double(k.centre[i]) + k.half[i];
            if (std::abs(d) < 1e-12) {
                if (a[i] < lo || a[i] > hi) return std::nullopt;
                continue;
            }
            double t0 = (lo - a[i]) / d, t1 = (hi - a[i]) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter > leave || enter < 0.0 || enter > 1.0) return std::nullopt;
        return enter;
    };
    for (int i = 0; i < 40; ++i) add();
    int rays_checked = 0, overlaps_checked = 0;
    for (int batch = 0; batch < 60; ++batch) {
        // The batch: a few or many blocks added, some removed, the movers moved.
        const int adds = batch % 7 == 3 ? 30 : static_cast<int>(unit(rng) * 4.0f);
        for (int i = 0; i < adds; ++i) add();
        for (size_t i = 0; i < blocks.size();) {
            if (unit(rng) < 0.04f) {
                blocks[i].body->queue_free();
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (blocks[i].mover) {
                blocks[i].centre = {at(rng), height(rng), at(rng)};
                blocks[i].body->set_position(blocks[i].centre);
            }
            ++i;
        }
        w.tree.advance_frame(0.0);
        const uint32_t mask = batch % 3 == 0 ? WORLD : WORLD | 4;
        for (int r = 0; r < 20; ++r) {
            const glm::vec3 from(at(rng), height(rng), at(rng)), to(at(rng), height(rng), at(rng));
            // The nearest block entered on the mask, and the next nearest, to leave out near ties.
            double best = 2.0, second = 2.0;
            const StaticBody3D* expected = nullptr;
            for (const Block& k : blocks) {
                if ((k.body->collision_layer() & mask) == 0) continue;
                const auto t = entry(k, from, to);
                if (!t) continue;
                if (*t < best) {
                    second = best;
                    best = *t;
                    expected = k.body;
                } else {
                    second = std::min(second, *t);
                }
            }
            if (second - best < 1e-4) continue;
            const auto hit = w.physics().intersect_ray(from, to, mask);
            ASSERT_EQ(hit.has_value(), expected != nullptr) << batch << " / " << r;
            if (hit) {
                EXPECT_EQ(hit->collider, expected) << batch << " / " << r;
                EXPECT_NEAR(hit->fraction, best, 1e-4) << batch << " / " << r;
            }
            ++rays_checked;
        }
        for (int r = 0; r < 10; ++r) {
            SphereOverlapQuery q;
            q.center = {at(rng), height(rng), at(rng)};
            q.radius = 0.5f + 3.0f * unit(rng);
            q.collision_mask = mask;
            q.max_results = 1000;
            std::vector<CollisionObject3D*> expected;
            bool near_edge = false;
            for (const Block& k : blocks) {  // in the order they were made, as the query lists them
                if ((k.body->collision_layer() & mask) == 0) continue;
                const glm::vec3 nearest = glm::clamp(q.center, k.centre - k.half, k.centre + k.half);
                const float gap = glm::length(q.center - nearest) - q.radius;
                if (std::abs(gap) < 1e-3f) near_edge = true;
                if (gap < 0.0f) expected.push_back(k.body);
            }
            if (near_edge) continue;
            EXPECT_EQ(w.physics().intersect_sphere(q), expected) << batch << " / " << r;
            ++overlaps_checked;
        }
    }
    EXPECT_GT(rays_checked, 700);
    EXPECT_GT(overlaps_checked, 450);
}

TEST(PhysicsTreeTest, SteadyMovesAndRaysAllocateNothing) {
    GridWorld w;
    w.floor(80.0f);
    // Pressed into the corner of a block and the floor, sliding along a block's face, and hopping
    // (every landing is recovered from with the floor among the contacts): every move sweeps,
    // recovers from and rests on several contacts.
    CharacterBody3D* pressed = w.fighter("Pressed", {PITCH * 4 - 1.2f, 0.0f, 0.0f});
    CharacterBody3D* sliding = w.fighter("Sliding", {PITCH * 4 - 0.5f - 0.31f - 0.03f, 0.0f, PITCH * 2 - 0.4f});
    RayQuery q;
    q.collision_mask = WORLD | OTHER;
    CharacterBody3D* hopping = w.fighter("Hopping", {PITCH * 6 + 1.5f, 0.0f, PITCH * 3 + 1.5f});
    q.exclude = {pressed, sliding, hopping};
    const auto run = [&](int steps) {
        size_t hits = 0;
        for (int i = 0; i < steps; ++i) {
            TestWorld::step(pressed, {6.0f, 0, 0});
            TestWorld::step(sliding, {0.5f, 0, (i / 20) % 2 ? -3.0f : 3.0f});
            if (hopping->is_on_floor()) hopping->velocity.y = 5.0f;
            TestWorld::step(hopping, {0, 0, 0});
            q.from = {-5, 0.5f, PITCH * (i % GRID)};
            q.to = {PITCH * GRID, 0.5f, PITCH * (i % GRID)};
            hits += w.physics().intersect_ray(q).has_value();
        }
        return hits;
    };
    run(60);  // the scratch lists reach their size
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    const size_t hits = run(120);
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    EXPECT_EQ(hits, 120u);
    EXPECT_TRUE(pressed->is_on_wall() && pressed->is_on_floor());
    EXPECT_TRUE(sliding->is_on_floor());
}

}  // namespace
