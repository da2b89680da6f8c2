#pragma once
// A headless tree with a collision world, builders for static blocks and a fighter-sized character.
#include <glm/gtc/constants.hpp>

#include <memory>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"

namespace physics_test {

using namespace platform;

constexpr float STEP = 1.0f / 60.0f;  // s
constexpr float GRAVITY = 23.0f;      // m/s^2, as the fighters fall
constexpr uint32_t WORLD = 1;
constexpr uint32_t PLAYER = 2;
constexpr uint32_t RIVAL = 8;

inline float deg(float d) { return d * glm::pi<float>() / 180.0f; }

class TestWorld {
public:
    TestWorld() { root = tree.set_root(std::make_unique<Node3D>("Root")); }

    PhysicsWorld& physics() { return tree.service<PhysicsWorld>(); }

    // A solid block on layer 1 (mask 0), turned by `euler_deg` (degrees, yaw applied first).
    StaticBody3D* box(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                      const glm::vec3& euler_deg = glm::vec3(0.0f), uint32_t layer = WORLD) {
        auto body = std::make_unique<StaticBody3D>(name);
        body->set_collision_layer(layer);
        body->set_collision_mask(0);
        body->set_position(pos);
        body->set_rotation(glm::vec3(deg(euler_deg.x), deg(euler_deg.y), deg(euler_deg.z)));
        body->make_child<CollisionShape3D>(Shape3D::box(size), "Shape");
        return root->add_child(std::move(body));
    }

    // The floor of the arena: its top at y = 0.
    StaticBody3D* floor(float half = 30.0f) { return box("Floor", {0, -0.18f, 0}, {2 * half, 0.36f, 2 * half}); }

    // A fighter body: capsule radius 0.31, height 1.72, standing on its origin; the fighters' settings.
    CharacterBody3D* fighter(const std::string& name, const glm::vec3& pos, uint32_t layer = PLAYER) {
        auto body = std::make_unique<CharacterBody3D>(name);
        body->set_collision_layer(layer);
        body->set_collision_mask(WORLD);
        body->set_position(pos);
        body->floor_max_angle = deg(55.0f);
        body->floor_snap_length = 0.28f;
        body->safe_margin = 0.024f;
        body->max_slides = 8;
        body->floor_stop_on_slope = false;
        auto* shape = body->make_child<CollisionShape3D>(Shape3D::capsule(0.31f, 1.72f), "Capsule");
        shape->set_position({0, 0.86f, 0});
        return root->add_child(std::move(body));
    }

    // One fighter-like step: gravity while airborne, then the slide move.
    static void step(CharacterBody3D* body, const glm::vec3& horizontal) {
        body->velocity.x = horizontal.x;
        body->velocity.z = horizontal.z;
        if (!body->is_on_floor()) body->velocity.y -= GRAVITY * STEP;
        body->move_and_slide(STEP);
    }

    SceneTree tree;
    Node3D* root = nullptr;
};

}  // namespace physics_test
