#pragma once
// What every spawner file of the effects system starts with; only the effects system's own .cpp
// files include it.
#include <algorithm>
#include <cmath>

#include "game/effects/effects_system.h"
#include "platform/core/maths.h"

namespace vantrel::effects_internal {

using platform::PI;

// The direction of v, or the system's fallback direction when v has none.
inline glm::vec3 unit_or_fallback(const glm::vec3& v) {
    return platform::unit_or_fallback(v, EffectsSystem::FALLBACK_DIRECTION);
}

}  // namespace vantrel::effects_internal
