#pragma once
// What every spawner file of the effects system starts with; only the effects system's own .cpp
// files include it.
#include <algorithm>
#include <cmath>

#include "game/effects/effects_system.h"
#include "platform/core/maths.h"

namespace vantrel::effects_internal {

using platform::PI;

// Emission energies of the glowing pieces: the rings, the charge pulse's strands and the rune bars.
constexpr float LOCK_RING_ENERGY = 2.0f;
constexpr float LOCK_RING_CANNON_ENERGY = 2.8f;  // the shoulder cannon's lock burst
constexpr float CHARGE_RING_ENERGY = 2.2f;
constexpr float PRISON_RING_ENERGY = 2.4f;
constexpr float WINDUP_RING_ENERGY = 2.8f;
constexpr float SHIELD_BLOCK_ENERGY = 2.0f;
constexpr float STRAND_ENERGY = 1.5f;
constexpr float RUNE_BAR_ENERGY = 4.0f;

// The direction of v, or the system's fallback direction when v has none.
inline glm::vec3 unit_or_fallback(const glm::vec3& v) {
    return platform::unit_or_fallback(v, EffectsSystem::FALLBACK_DIRECTION);
}

}  // namespace vantrel::effects_internal
