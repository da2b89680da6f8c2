#pragma once
// RainEmitter: the night's shower. Drops are born in a flat box around the emitter's point (which the
// game keeps above the camera), fall fast with gravity and live a fixed time; they live in world space,
// so moving the point leaves falling drops behind. Each drop is one upright quad of a multimesh turned
// toward the main camera about the vertical axis.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/visual_instance.h"

namespace vantrel {

class RainEmitter : public platform::MultiMeshInstance3D {
public:
    static constexpr int DESKTOP_AMOUNT = 520;
    static constexpr int MOBILE_AMOUNT = 260;
    static constexpr int REDUCED_AMOUNT = 200;
    static constexpr double LIFETIME = 0.7;  // s
    static constexpr glm::vec3 BOX_HALF_EXTENTS{16.0f, 0.5f, 16.0f};
    static constexpr glm::vec3 DIRECTION{0.1f, -1.0f, 0.05f};
    static constexpr float SPREAD_DEG = 3.0f;
    static constexpr float SPEED_MIN = 26.0f, SPEED_MAX = 32.0f;  // m/s
    static constexpr glm::vec3 GRAVITY{0.0f, -20.0f, 0.0f};
    static constexpr glm::vec2 DROP_SIZE{0.025f, 0.55f};  // m
    static constexpr glm::vec4 DROP_COLOR{0.75f, 0.82f, 1.0f, 0.35f};

    explicit RainEmitter(int amount = DESKTOP_AMOUNT);

    // While off, live drops finish their fall and no new ones are born.
    bool emitting = true;
    void set_amount(int amount);
    int amount() const { return amount_; }
    // Where new drops are born (world space).
    void set_emitter_position(const glm::vec3& p) { emitter_position_ = p; }
    const glm::vec3& emitter_position() const { return emitter_position_; }
    int live_drops() const;

    void process(double delta) override;

    struct Drop {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        double age = 0.0;
        bool alive = false;
    };
    const std::vector<Drop>& drops() const { return drops_; }

private:
    void spawn(Drop& d);
    void write_instances(const glm::vec3* eye);

    int amount_ = DESKTOP_AMOUNT;
    glm::vec3 emitter_position_{0.0f};
    std::vector<Drop> drops_;
    double spawn_debt_ = 0.0;
};

}  // namespace vantrel
