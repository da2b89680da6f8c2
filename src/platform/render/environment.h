#pragma once
// The world's look around the objects: background (procedural sky, colour or nothing), ambient
// light, fog, tone mapping and exposure. One Environment is active per world; edit its fields or
// swap it at any time (day and night themes do both).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/node.h"

namespace platform {

class RenderWorld;

struct ProceduralSky {
    glm::vec3 top_color{0.385f, 0.454f, 0.55f};
    glm::vec3 horizon_color{0.646f, 0.656f, 0.67f};
    glm::vec3 ground_horizon_color{0.646f, 0.656f, 0.67f};
    glm::vec3 ground_bottom_color{0.2f, 0.169f, 0.133f};
    float sky_curve = 0.15f;     // how fast the top colour takes over above the horizon
    float ground_curve = 0.02f;  // how fast the bottom colour takes over below it
    float energy = 1.0f;
    bool sun_disc = true;
    float sun_angle_max = 30.0f;  // degrees: the glow's reach around the sun
    float sun_curve = 0.15f;
};

class Environment {
public:
    enum class Background { Sky, Color, Clear };
    enum class AmbientSource { Color, Sky };
    enum class ToneMap { Linear, Reinhard, Filmic };

    Background background = Background::Sky;
    glm::vec3 background_color{0.3f, 0.3f, 0.3f};
    ProceduralSky sky;

    AmbientSource ambient_source = AmbientSource::Color;
    glm::vec3 ambient_color{0.0f};
    float ambient_energy = 1.0f;

    bool fog_enabled = false;
    glm::vec3 fog_color{0.5f, 0.6f, 0.7f};
    float fog_density = 0.01f;  // exponential, per metre

    ToneMap tonemap = ToneMap::Linear;
    float exposure = 1.0f;
    float white = 1.0f;

    // The ambient light a surface receives (sky ambient: the mean of the sky's colours).
    glm::vec3 ambient_light() const;
};
using EnvironmentPtr = std::shared_ptr<Environment>;

// Puts an environment on its tree's render world while inside the tree (the last one entered wins).
class WorldEnvironment : public Node {
public:
    explicit WorldEnvironment(std::string name = "WorldEnvironment") : Node(std::move(name)) {}
    EnvironmentPtr environment = std::make_shared<Environment>();

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;
};

// The filmic curve the renderer applies (one channel, before exposure); exposed for tests.
float filmic_tonemap(float x, float white);

}  // namespace platform
