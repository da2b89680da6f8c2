#pragma once
// Lights. A directional light shines along its -Z axis (and may cast the world's one shadow map);
// omni and spot lights reach `range` metres and fade with distance by `attenuation` (an exponent).
#include <string>

#include "platform/core/node3d.h"
#include "platform/render/geometry.h"

namespace platform {

class RenderWorld;

class Light3D : public Node3D {
public:
    enum class Type { Directional, Omni, Spot };
    Light3D(Type type, std::string name) : Node3D(std::move(name)), type_(type) {}
    ~Light3D() override;
    Type type() const { return type_; }

    glm::vec3 color{1.0f};
    float energy = 1.0f;
    bool shadow_enabled = false;
    uint32_t cull_mask = 0xffffffffu;

    size_t _render_index = SIZE_MAX;

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    Type type_;
    RenderWorld* world_ = nullptr;
};

class DirectionalLight3D : public Light3D {
public:
    explicit DirectionalLight3D(std::string name = "DirectionalLight3D") : Light3D(Type::Directional, std::move(name)) {}
    // Shadows reach this far from the camera (metres).
    float shadow_max_distance = 60.0f;
    float shadow_bias = 0.03f;
    // Where shadows matter (world space): with a size, the shadow map covers this box, whatever the
    // camera does, instead of the part of the view within shadow_max_distance. A fixed box lets the
    // renderer keep the shadow of what never moves; casters between the sun and the box still count.
    AABB shadow_fit_box;
    // The direction light travels (world space), from the current transform.
    glm::vec3 direction() const { return -glm::normalize(global_transform().basis[2]); }
};

class OmniLight3D : public Light3D {
public:
    explicit OmniLight3D(std::string name = "OmniLight3D") : Light3D(Type::Omni, std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;
};

class SpotLight3D : public Light3D {
public:
    explicit SpotLight3D(std::string name = "SpotLight3D") : Light3D(Type::Spot, std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;
    float spot_angle = 45.0f;  // degrees from the axis to the cone's edge
    float spot_angle_attenuation = 1.0f;
};

// How much light of a point light reaches `distance` metres: 1 at the light, 0 at the range.
float light_distance_falloff(float distance, float range, float attenuation);

}  // namespace platform
