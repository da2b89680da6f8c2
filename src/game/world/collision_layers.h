#pragma once
// Collision layers (bit values) and the fighter's body capsule: one definition for the arena, the
// fighters, the camera and the round's spawn checks.
#include <cstdint>

namespace vantrel {

inline constexpr uint32_t WORLD_LAYER = 1;   // every static body of the arena
inline constexpr uint32_t PLAYER_LAYER = 2;  // the player's fighter; no mask includes it
inline constexpr uint32_t ENEMY_LAYER = 8;   // the rival's fighter; no mask includes it
inline constexpr uint32_t FIGHTER_MASK = WORLD_LAYER;

// The fighter's capsule stands on the fighter's origin.
inline constexpr float FIGHTER_CAPSULE_RADIUS = 0.31f;   // m
inline constexpr float FIGHTER_CAPSULE_HEIGHT = 1.72f;   // m
inline constexpr float FIGHTER_CAPSULE_CENTRE = 0.86f;   // m above the feet
inline constexpr float FIGHTER_SAFE_MARGIN = 0.024f;     // m, the slide move's margin

}  // namespace vantrel
