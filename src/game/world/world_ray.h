#pragma once
// A ray through the arena's static geometry alone: fighters are on layers no mask includes, so
// nobody's own body gets in the way.
#include <optional>

#include <glm/vec3.hpp>

#include "game/world/collision_layers.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

// The first hit of the arena between two points; none when the way is clear or there is no world.
inline std::optional<platform::RayHit> world_ray(const platform::SceneTree* tree, const glm::vec3& from,
                                                 const glm::vec3& to) {
    const auto* physics = tree ? tree->find_service<platform::PhysicsWorld>() : nullptr;
    if (!physics) return std::nullopt;
    return physics->intersect_ray(from, to, WORLD_LAYER);
}

}  // namespace vantrel
