#include "platform/render/environment.h"

#include <algorithm>

#include "platform/render/render_world.h"

namespace platform {

glm::vec3 Environment::ambient_light() const {
    if (ambient_source == AmbientSource::Sky) {
        const glm::vec3 mean =
            (sky.top_color + sky.horizon_color + sky.ground_horizon_color + sky.ground_bottom_color) * 0.25f;
        return mean * sky.energy * ambient_energy;
    }
    return ambient_color * ambient_energy;
}

void WorldEnvironment::_platform_enter_tree() { tree()->service<RenderWorld>()._push_environment(environment); }

void WorldEnvironment::_platform_exit_tree() {
    if (auto* w = tree()->find_service<RenderWorld>()) w->_pop_environment(environment);
}

namespace {
// Hable's curve; the same constants are in shaders/render/common.glsl.
float hable(float x) {
    constexpr float A = 0.22f, B = 0.30f, C = 0.10f, D = 0.20f, E = 0.01f, F = 0.30f;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
}  // namespace

float filmic_tonemap(float x, float white) {
    x = std::max(x, 0.0f);
    white = std::max(white, 1e-3f);
    // Scaled so that `white` maps to 1; the shader applies the same curve.
    return std::clamp(hable(x) / hable(white), 0.0f, 1.0f);
}

}  // namespace platform
