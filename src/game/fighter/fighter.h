#pragma once
// Fighter: one combatant, a kinematic character body that Main creates twice ("Player" and "Enemy")
// and never frees. Its fixed-rate step is the one place where its timers run, one kind of control acts
// (AI or player input), and gravity, the slide move and landing follow in order.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "game/shell/aim_target.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/physics/character_body.h"

namespace vantrel {

class VantrelCameraRig;

class Fighter : public platform::CharacterBody3D, public AimTarget {
public:
    static constexpr float FALL_DEATH_Y = -18.0f;
    static constexpr float MAX_HOVER_DURATION = 0.85f;
    // The body's capsule: it stands on the fighter's origin.
    static constexpr float CAPSULE_RADIUS = 0.31f;
    static constexpr float CAPSULE_HEIGHT = 1.72f;
    static constexpr float CAPSULE_CENTRE = 0.86f;

    struct AiStyle {
        const char* id;
        const char* display_name;
        glm::vec4 ink;
    };
    static const std::array<AiStyle, 3>& AI_STYLES();
    static const AiStyle& ai_style_entry(const std::string& id);

    explicit Fighter(std::string name = "Fighter");
    ~Fighter() override;

    // ---- core state
    float move_speed = 7.6f;
    float max_hp = 78.0f;
    float max_ink = 100.0f;
    bool is_enemy = false;
    std::string ai_style = "duelist";
    float hp = 100.0f;
    float ink = 0.0f;
    float invuln = 0.0f;
    float stun_time = 0.0f;
    bool input_enabled = true;
    bool network_controlled = false;
    glm::vec2 mobile_move{0.0f};
    bool mobile_sneak = false;
    bool mobile_charge = false;
    bool mobile_jump_held = false;
    Fighter* target = nullptr;
    VantrelCameraRig* camera_rig = nullptr;
    glm::vec4 ink_color{0.12f, 0.2f, 0.92f, 1.0f};
    std::string character_id = "nova";
    bool abilities_enabled = false;
    bool net_predicted = false;
    bool net_puppet = false;
    int _action_serial = 0;

    // ---- events
    platform::Signal<> died;
    platform::Signal<glm::vec3, glm::vec4, double> hit_landed;
    platform::Signal<platform::Value> network_visual_event;

    // ---- shared operations
    void set_input_enabled(bool enabled);
    void set_ink_color(const glm::vec4& color);
    void set_ai_style(const std::string& style);
    void set_mobile_sneak(bool held) { mobile_sneak = held; }
    void set_network_input(const platform::Value& state);
    const platform::Value& network_input() const { return network_input_; }

    // ---- aiming
    bool is_aiming() const override { return false; }
    bool is_cannon_zoomed() const override { return false; }
    glm::vec3 cannon_aim_point() const { return glm::vec3(0.0f); }

    // ---- body
    platform::Node3D* body_root() const { return _body_root; }

    void enter_tree() override;

protected:
    void _build_visuals();
    void _build_emergency_character();
    void _apply_ink_color() {}

    platform::Node3D* _body_root = nullptr;
    glm::vec3 _body_rest_scale{1.0f};
    bool _capsule_built = false;
    platform::Value network_input_ = platform::Value::object();
};

}  // namespace vantrel
