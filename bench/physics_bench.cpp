// Collision queries in an arena-sized world: about 150 blocks (some turned) inside a 46 x 36 m floor
// with walls; ray queries as the fighters, projectiles and painting cast them, the camera's sphere
// cast, and one slide move per fighter per fixed step.
#include <benchmark/benchmark.h>

#include <glm/gtc/constants.hpp>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"

using namespace platform;

namespace {

struct Arena {
    SceneTree tree;
    Node3D* root = nullptr;
    std::vector<CharacterBody3D*> fighters;

    Arena() {
        root = tree.set_root(std::make_unique<Node3D>("Root"));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-21.0f, 21.0f), z(-16.0f, 16.0f), size(0.3f, 5.0f), h(0.5f, 6.0f);
        add_box({0, -0.18f, 0}, {46, 0.36f, 36}, 0);
        add_box({0, 5, -18.17f}, {46, 10, 0.34f}, 0);
        add_box({0, 5, 18.17f}, {46, 10, 0.34f}, 0);
        add_box({-23.17f, 5, 0}, {0.34f, 10, 36}, 0);
        add_box({23.17f, 5, 0}, {0.34f, 10, 36}, 0);
        for (int i = 0; i < 146; ++i) {
            const float height = h(rng);
            const float turn = (i % 5 == 0) ? 0.55f : 0.0f;  // every fifth block turned, like the ramps
            add_box({x(rng), height / 2 + (i % 7 == 0 ? 3.0f : 0.0f), z(rng)}, {size(rng), height, size(rng)}, turn);
        }
        for (int i = 0; i < 2; ++i) {
            auto body = std::make_unique<CharacterBody3D>(i == 0 ? "Player" : "Enemy");
            body->set_collision_layer(i == 0 ? 2 : 8);
            body->set_collision_mask(1);
            body->floor_max_angle = glm::radians(55.0f);
            body->floor_snap_length = 0.28f;
            body->safe_margin = 0.024f;
            body->max_slides = 8;
            body->floor_stop_on_slope = false;
            body->set_position({i == 0 ? -11.5f : 11.5f, 0.05f, i == 0 ? 13.2f : -13.2f});
            body->make_child<CollisionShape3D>(Shape3D::capsule(0.31f, 1.72f))->set_position({0, 0.86f, 0});
            fighters.push_back(root->add_child(std::move(body)));
        }
    }

    void add_box(const glm::vec3& pos, const glm::vec3& size, float turn) {
        auto body = std::make_unique<StaticBody3D>("Block");
        body->set_collision_mask(0);
        body->set_position(pos);
        body->set_rotation({0, turn, 0});
        body->make_child<CollisionShape3D>(Shape3D::box(size));
        root->add_child(std::move(body));
    }

    PhysicsWorld& physics() { return tree.service<PhysicsWorld>(); }
};

// 100,000 rays per iteration from chest height in every direction, 2 to 30 m long, mask 1, the
// caster's own body excluded.
void BM_RayQueries(benchmark::State& state) {
    Arena arena;
    constexpr int RAYS = 100000;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-21.0f, 21.0f), z(-16.0f, 16.0f), a(0.0f, glm::two_pi<float>()),
        pitch(-0.6f, 0.3f), len(2.0f, 30.0f);
    struct Ray {
        glm::vec3 from, to;
    };
    std::vector<Ray> rays(RAYS);
    for (Ray& r : rays) {
        r.from = {x(rng), 1.1f, z(rng)};
        const float yaw = a(rng), p = pitch(rng);
        r.to = r.from + glm::vec3(std::sin(yaw) * std::cos(p), std::sin(p), std::cos(yaw) * std::cos(p)) * len(rng);
    }
    RayQuery q;
    q.collision_mask = 1;
    q.exclude = {arena.fighters[0]};
    int64_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            q.from = r.from;
            q.to = r.to;
            hits += arena.physics().intersect_ray(q).has_value();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * RAYS);
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * RAYS);
}
BENCHMARK(BM_RayQueries)->Unit(benchmark::kMillisecond);

// The camera boom: a 0.2 m sphere swept 7.75 m back from the pivot.
void BM_PhysicsBoomSphereCast(benchmark::State& state) {
    Arena arena;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-21.0f, 21.0f), z(-16.0f, 16.0f), a(0.0f, glm::two_pi<float>());
    SphereCastQuery q;
    q.radius = 0.2f;
    q.margin = 0.28f;
    q.collision_mask = 1;
    float safe = 0.0f;
    for (auto _ : state) {
        q.from = {x(rng), 2.0f, z(rng)};
        const float yaw = a(rng);
        q.to = q.from + glm::vec3(std::sin(yaw), 0.3f, std::cos(yaw)) * 7.75f;
        safe += arena.physics().cast_sphere(q).safe_fraction;
    }
    benchmark::DoNotOptimize(safe);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsBoomSphereCast);

// One fixed step: both fighters run (turning now and then), fall and slide through the blocks.
void BM_FighterSlideStep(benchmark::State& state) {
    Arena arena;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> a(0.0f, glm::two_pi<float>());
    float heading[2] = {a(rng), a(rng)};
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            CharacterBody3D* f = arena.fighters[static_cast<size_t>(i)];
            if (step % 90 == 0 || f->is_on_wall()) heading[i] = a(rng);
            f->velocity.x = std::sin(heading[i]) * 8.74f;
            f->velocity.z = std::cos(heading[i]) * 8.74f;
            if (!f->is_on_floor()) f->velocity.y -= 23.0f / 60.0f;
            f->move_and_slide(1.0 / 60.0);
        }
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FighterSlideStep);

}  // namespace
