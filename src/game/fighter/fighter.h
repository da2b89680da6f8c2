#pragma once
// Fighter: one combatant, a kinematic character body that Main creates twice ("Player" and "Enemy")
// and never frees. Its fixed-rate step is the one place where its timers run, one kind of control acts
// (braking, the AI or player input), and gravity, the slide move, fall death, landing and the queued
// attacks follow in a fixed order.
//
// Fighter keeps what is the fighter's own (identity, body, health, ki, the timers of a hit, the action
// serial), the order of its fixed step (fighter_step.cpp) and the character setup (fighter_setup.cpp).
// Everything else is a module it owns, one per concern, reached through its accessor and asked through
// its own methods: input(), locomotion(), melee(), charge(), finishers(), damage(), ai(), animation(),
// presentation(), brush(), weapon(), paint(), status(). This header only names the modules: a file that
// uses one includes that module's header.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter_world.h"
#include "game/shell/aim_target.h"
#include "game/shell/weapon_roster.h"
#include "game/world/collision_layers.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/physics/character_body.h"

namespace platform {
class Mesh;
class Input;
class StateHash;
}  // namespace platform

namespace vantrel {

class VantrelCameraRig;
class FighterWorld;
class FighterInput;
class FighterLocomotion;
class FighterPresentation;
class FighterAnimation;
class FighterBrush;
class FighterWeapon;
class FighterMelee;
class FighterDamage;
class FighterCharge;
class FighterFinishers;
class FighterPaint;
class FighterStatus;
class FighterAi;

class Fighter : public platform::CharacterBody3D, public AimTarget {
public:
    // ---- constants: core
    static constexpr float FALL_DEATH_Y = -18.0f;          // m
    static constexpr float MAX_HOVER_DURATION = 0.85f;     // s
    static constexpr float GRAVITY = 23.0f;                // m/s^2
    static constexpr float KI_JUMP_RISE_GRAVITY = 19.0f;   // m/s^2
    static constexpr float KI_HOVER_FALL_GRAVITY = 10.0f;  // m/s^2
    static constexpr float LAUNCH_GRAVITY_SCALE = 0.45f;
    static constexpr float HELPLESS_FLOOR_BRAKE = 24.0f;  // m/s^2, knocked down or dead
    static constexpr float HELPLESS_AIR_BRAKE = 3.0f;     // m/s^2
    static constexpr float STUN_BRAKE_PER_STEP = 1.3f;    // m/s per fixed step
    static constexpr float LANDING_SOUND_SPEED = 3.5f;    // m/s
    // The body's capsule: it stands on the fighter's origin.
    static constexpr float CAPSULE_RADIUS = FIGHTER_CAPSULE_RADIUS;
    static constexpr float CAPSULE_HEIGHT = FIGHTER_CAPSULE_HEIGHT;
    static constexpr float CAPSULE_CENTRE = FIGHTER_CAPSULE_CENTRE;
    static constexpr float STICK_DEADZONE = 0.08f;
    static constexpr float STICK_SPRINT = 0.92f;

    explicit Fighter(std::string name = "Fighter");
    ~Fighter() override;

    // ---- core state
    float move_speed = 7.6f;
    float max_hp = 78.0f;
    float max_ink = 100.0f;
    bool is_enemy = false;
    AiStyle ai_style = AiStyle::Duelist;
    float hp = 100.0f;
    float ink = 0.0f;
    float dash_cd = 0.0f;
    float invuln = 0.0f;
    float shield_time = 0.0f;
    float stun_time = 0.0f;
    bool input_enabled = true;
    bool network_controlled = false;
    // The touch controls' stick and held buttons.
    glm::vec2 mobile_move{0.0f};
    bool mobile_sneak = false;
    bool mobile_charge = false;
    bool mobile_jump_held = false;
    platform::Ref<Fighter> target;
    platform::Ref<VantrelCameraRig> camera_rig;
    glm::vec4 ink_color{0.12f, 0.2f, 0.92f, 1.0f};
    std::string character_id = "nova";
    std::string weapon_id = "brush";  // always a melee id of the weapon roster (set_weapon)
    std::string gun_id = "blaster";   // always a gun id of the weapon roster
    bool abilities_enabled = false;
    bool wells_mode = false;
    bool turf_mode = false;
    float surge_time = 0.0f;
    // A remote copy: its hits are the other machine's to decide.
    bool net_predicted = false;
    bool net_puppet = false;
    bool autopilot = false;  // a player-side fighter that the AI step drives against its rival
    float _previous_vertical_velocity = 0.0f;
    bool _fall_death_latched = false;

    // ---- character stats
    float damage_mult = 1.0f;
    float jump_mult = 1.0f;
    float hover_duration = MAX_HOVER_DURATION;
    float _base_max_hp = 78.0f;
    float _base_move_speed = 7.6f;
    bool _is_vroid_body = false;

    // ---- events
    platform::Signal<> died;
    platform::Signal<glm::vec3, glm::vec4, double> hit_landed;
    platform::Signal<platform::Value> network_visual_event;

    // ---- shared operations
    void set_input_enabled(bool enabled);
    void consume_ki(float amount);
    void gain_ki(float amount);
    void apply_stun(float duration, bool ignore_invuln = false);
    // Can act: control on, not stunned, not knocked down, alive.
    bool can_act() const;
    bool is_player_driven() const { return !is_enemy || network_controlled; }
    bool is_local_ai() const { return is_enemy && !network_controlled; }
    // The AI step drives it: the local AI, or a player-side fighter on autopilot (the match runner's).
    // The AI's own combat rules (hit cone, lunge, dash, slam damage, base stats) follow this, so both
    // sides of a runner match play under the rival's rules.
    bool is_ai_driven() const { return is_local_ai() || autopilot; }

    // ---- modules
    using platform::Node3D::input;  // the tree's input hook stays visible beside the module accessor
    FighterInput& input() { return *input_; }
    const FighterInput& input() const { return *input_; }
    FighterLocomotion& locomotion() { return *locomotion_; }
    const FighterLocomotion& locomotion() const { return *locomotion_; }
    FighterWeapon& weapon() { return *weapon_; }
    const FighterWeapon& weapon() const { return *weapon_; }
    FighterBrush& brush() { return *brush_; }
    const FighterBrush& brush() const { return *brush_; }
    FighterAnimation& animation() { return *animation_; }
    const FighterAnimation& animation() const { return *animation_; }
    FighterPresentation& presentation() { return *presentation_; }
    const FighterPresentation& presentation() const { return *presentation_; }
    FighterMelee& melee() { return *melee_; }
    const FighterMelee& melee() const { return *melee_; }
    FighterDamage& damage() { return *damage_; }
    const FighterDamage& damage() const { return *damage_; }
    FighterCharge& charge() { return *charge_; }
    const FighterCharge& charge() const { return *charge_; }
    FighterFinishers& finishers() { return *finishers_; }
    const FighterFinishers& finishers() const { return *finishers_; }
    FighterPaint& paint() { return *paint_; }
    const FighterPaint& paint() const { return *paint_; }
    FighterAi& ai() { return *ai_; }
    const FighterAi& ai() const { return *ai_; }
    FighterStatus& status() { return *status_; }
    const FighterStatus& status() const { return *status_; }

    // ---- timed actions
    // Every timed action remembers the serial it started at; ending the fighter's actions (control off,
    // a hit, a reset) moves the serial on, and the action gives up at its next step.
    int action_serial() const { return action_serial_; }
    void _interrupt_actions();
    // A timed action started at `serial` is over: cancelled since, the fighter dead or out of the world.
    bool _action_cancelled(int serial) const { return serial != action_serial_ || hp <= 0.0f || !is_inside_tree(); }
    // Adds the fighter's simulated state (body, stats, timers, the running actions) to a state hash.
    void hash_state(platform::StateHash& h) const;
    // The equipped melee weapon's multiplier (1.0 when its row lacks one).
    float weapon_stat(WeaponEntry::Stat field) const { return WeaponRoster::get_entry(weapon_id).stat(field); }

    // ---- character setup
    void set_character(const std::string& new_id);
    void apply_character_stats();
    void set_ink_color(const glm::vec4& color);
    // The style and its ink (re-applied to everything it tints).
    void set_ai_style(AiStyle style);
    // Whether this fighter wants its roster character's own model (everyone the AI does not drive:
    // an autopilot wears the rival's body too, so that both hold and swing alike).
    bool wants_roster_body() const { return !is_ai_driven(); }

    // ---- facing: the body's local +Z flattened, and its yaw (atan2(x, z))
    glm::vec3 facing() const;
    float facing_yaw() const;
    void set_facing_yaw(float yaw);
    void _turn_toward(const glm::vec3& direction, float k, float dt);
    static glm::vec2 _move_toward(glm::vec2 from, glm::vec2 to, float amount);
    glm::vec2 _flat_velocity() const { return {velocity.x, velocity.z}; }
    void _set_flat_velocity(const glm::vec2& v) {
        velocity.x = v.x;
        velocity.z = v.y;
    }

    // ---- what the camera, the reticle and the hints ask about aiming. No aiming weapon (cannon, shot
    // skills, splash gun) is built yet: the fighter never aims, and says so.
    bool is_aiming() const override { return false; }
    bool is_cannon_zoomed() const override { return false; }
    bool is_cannon_aiming() const { return false; }
    glm::vec3 cannon_aim_point() const { return glm::vec3(0.0f); }
    int aim_ammo() const { return 0; }
    int aim_ammo_max() const { return 0; }
    float aim_time_ratio() const { return 0.0f; }
    bool aim_on_target() const { return false; }
    float aim_special_ratio() const { return -1.0f; }
    bool special_ready() const { return false; }
    // Runes are not built yet: every cast is refused.
    bool can_cast_rune(const std::string& /*rune*/) const { return false; }
    void cast_symbol(const std::string& /*rune*/, float /*accuracy*/) {}
    // The camera is pressed close to the body (a wall right behind it): the body fades meanwhile.
    void set_camera_fade(float amount) override;

    // A new sphere mesh of radius 1 and the given height (2 is round). Its users keep the one they build
    // in a class-wide slot, so that both fighters share it, and scale the instances.
    static std::shared_ptr<platform::Mesh> _unit_sphere(float height_ratio, int radial_segments, int rings);

    // ---- world and clocks
    FighterWorld* _world() const { return world_; }
    // Records what presentation shows of this step (a world's events); nothing without a world.
    template <class E>
    void _record(E&& event) {
        if (world_) world_->events().push(std::forward<E>(event));
    }
    // The length of the last rendered frame (s); 0.016 before the first. Everything that follows the
    // animated pose times itself with it.
    float current_frame_delta() const { return static_cast<float>(_frame_delta); }
    // The time the poses last moved on: the step's scaled time when the animation follows the steps,
    // the frame's otherwise (what the brush's pose callback smooths and counts with).
    float current_pose_delta() const;
    int64_t _now_msec() const;
    platform::Input* _input() const;
    void _emit_visual_event(const platform::Value& event);

    void enter_tree() override;
    void process(double delta) override;
    void physics_process(double delta) override;
    void exit_tree() override;

    // ---- the fixed-rate step, in pieces
    void _count_down_timers(float dt);
    void _brake_helpless(float dt);
    float _gravity_now() const;
    void _land(float impact_speed);
    void _run_queued_actions();

    // ---- character setup pieces
    void _build_visuals();

private:
    // ---- modules and links (built in this order, freed in the reverse)
    std::unique_ptr<FighterInput> input_;
    std::unique_ptr<FighterLocomotion> locomotion_;
    std::unique_ptr<FighterPresentation> presentation_;
    std::unique_ptr<FighterAnimation> animation_;
    std::unique_ptr<FighterBrush> brush_;
    std::unique_ptr<FighterWeapon> weapon_;
    std::unique_ptr<FighterMelee> melee_;
    std::unique_ptr<FighterDamage> damage_;
    std::unique_ptr<FighterCharge> charge_;
    std::unique_ptr<FighterFinishers> finishers_;
    std::unique_ptr<FighterPaint> paint_;
    std::unique_ptr<FighterStatus> status_;
    std::unique_ptr<FighterAi> ai_;
    FighterWorld* world_ = nullptr;  // the parent, when it offers the fighter's world services
    int action_serial_ = 0;
    bool _capsule_built = false;
    bool _entered = false;
    double _frame_delta = 0.016;
};

}  // namespace vantrel
