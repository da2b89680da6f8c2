#include "platform/render/light3d.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_world.h"

namespace platform {

Light3D::~Light3D() {
    if (world_) world_->_remove_light(this);
}

void Light3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    world_ = &tree()->service<RenderWorld>();
    world_->_add_light(this);
}

void Light3D::_platform_exit_tree() {
    if (world_) world_->_remove_light(this);
    world_ = nullptr;
    Node3D::_platform_exit_tree();
}

float light_distance_falloff(float distance, float range, float attenuation) {
    if (!(range > 0.0f) || !(distance < range)) return 0.0f;
    const float t = 1.0f - std::max(distance, 0.0f) / range;
    return std::pow(t, std::clamp(attenuation, 0.01f, 16.0f));
}

}  // namespace platform
