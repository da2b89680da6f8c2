#pragma once
// Fighter: one combatant, a kinematic character body that Main creates twice ("Player" and "Enemy")
// and never frees. Its fixed-rate step is the one place where its timers run, one kind of control acts
// (braking, climbing, the AI or player input), and gravity, the slide move, fall death, landing and the
// queued attacks follow in a fixed order.
//
// Fighter keeps its core state, the order of its fixed step (fighter_step.cpp), the character setup
// (fighter_setup.cpp) and the operations other objects call by name. Each concern is a module it owns:
// input() the input sources, locomotion() running, jumps, hover, dash and ki charging, presentation()
// the body, clips, sounds and the hit flash. Hooks owned by later work (climbing, the dive, the AI,
// combat, network sync) sit where the step calls them, declared under their own headings, until their
// module lands.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_status.h"
#include "game/fighter/fighter_weapon.h"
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
    float attack_cd = 0.0f;
    float invuln = 0.0f;
    float shield_time = 0.0f;
    float stun_time = 0.0f;
    int combo_index = 0;
    float combo_window = 0.0f;
    float _attack_buffer = 0.0f;
    bool input_enabled = true;
    bool network_controlled = false;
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
    bool net_predicted = false;
    bool net_puppet = false;
    bool autopilot = false;  // a player-side fighter that the AI step drives against its rival
    int _action_serial = 0;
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
    // Can act: control on, not stunned, not knocked down, alive, not in the lightning combo.
    bool can_act() const;
    bool is_player_driven() const { return !is_enemy || network_controlled; }
    bool is_local_ai() const { return is_enemy && !network_controlled; }
    // The AI step drives it: the local AI, or a player-side fighter on autopilot (the match runner's).
    // The AI's own combat rules (hit cone, lunge, dash, slam damage, base stats) follow this, so both
    // sides of a runner match play under the rival's rules.
    bool is_ai_driven() const { return is_local_ai() || autopilot; }
    bool is_charging_ki() const { return locomotion_.charging; }

    // ---- modules
    using platform::Node3D::input;  // the tree's input hook stays visible beside the module accessor
    FighterInput& input() { return input_; }
    const FighterInput& input() const { return input_; }
    FighterLocomotion& locomotion() { return locomotion_; }
    const FighterLocomotion& locomotion() const { return locomotion_; }
    FighterWeapon& weapon() { return weapon_; }
    const FighterWeapon& weapon() const { return weapon_; }
    FighterBrush& brush() { return brush_; }
    const FighterBrush& brush() const { return brush_; }
    FighterAnimation& animation() { return animation_; }
    const FighterAnimation& animation() const { return animation_; }
    FighterPresentation& presentation() { return presentation_; }
    const FighterPresentation& presentation() const { return presentation_; }
    FighterMelee& melee() { return melee_; }
    const FighterMelee& melee() const { return melee_; }
    FighterDamage& damage() { return damage_; }
    const FighterDamage& damage() const { return damage_; }
    FighterCharge& charge() { return charge_; }
    const FighterCharge& charge() const { return charge_; }
    FighterFinishers& finishers() { return finishers_; }
    const FighterFinishers& finishers() const { return finishers_; }
    FighterPaint& paint() { return paint_; }
    const FighterPaint& paint() const { return paint_; }
    FighterAi& ai() { return ai_; }
    const FighterAi& ai() const { return ai_; }
    FighterStatus& status() { return status_; }
    const FighterStatus& status() const { return status_; }

    // ---- combat
    void do_attack() { melee_.do_attack(); }
    bool is_attack_threatening() const { return melee_.is_attack_threatening(); }
    bool take_damage(float amount, const glm::vec3& knockback = glm::vec3(0.0f), bool pierce_shield = false) {
        return damage_.take_damage(amount, knockback, pierce_shield);
    }
    float outgoing_damage_mult() const { return damage_.outgoing_damage_mult(); }
    bool is_knocked_down() const { return damage_.is_knocked_down(); }
    void heal_full() { damage_.heal_full(); }
    void _go_down(bool disable_input = true) { damage_._go_down(disable_input); }
    // The charged attack and the attacks built on the combo.
    bool is_charging_attack() const { return charge_.charging_attack; }
    float charge_level() const { return charge_.charge_level; }
    void _cancel_attack_charge() { charge_._cancel_attack_charge(); }
    void _update_charged_attack(float delta) { charge_._update_charged_attack(delta); }
    void _run_ink_crescent(const glm::vec3& forward, float level, const glm::vec3& origin = glm::vec3(0.0f),
                           bool use_origin = false, float damage_scale = 1.0f) {
        charge_._run_ink_crescent(forward, level, origin, use_origin, damage_scale);
    }
    void _hit_enemy_well(const glm::vec3& point, float radius, float damage) {
        charge_._hit_enemy_well(point, radius, damage);
    }
    void do_heavy_attack() { finishers_.do_heavy_attack(); }
    void do_air_shot() { finishers_.do_air_shot(); }
    bool is_launched() const { return finishers_.is_launched(); }
    bool _ki_finisher_ready() const { return finishers_._ki_finisher_ready(); }
    void _do_ki_finisher() { finishers_._do_ki_finisher(); }
    void _nova_crescent(const glm::vec3& forward) { finishers_._nova_crescent(forward); }
    // A timed action started at `serial` is over: cancelled since, the fighter dead or out of the world.
    // Adds the fighter's simulated state (body, stats, timers, the running actions) to a state hash.
    void hash_state(platform::StateHash& h) const;
    bool _action_cancelled(int serial) const { return serial != _action_serial || hp <= 0.0f || !is_inside_tree(); }
    // The equipped melee weapon's multiplier (1.0 when its row lacks one).
    float weapon_stat(WeaponEntry::Stat field) const { return WeaponRoster::get_entry(weapon_id).stat(field); }

    // ---- character setup
    void set_character(const std::string& new_id);
    void apply_character_stats();
    void set_ink_color(const glm::vec4& color);
    // The style and its ink (re-applied to everything it tints).
    void set_ai_style(AiStyle style);
    void set_ai_difficulty(int level) { ai_.set_ai_difficulty(level); }
    std::string_view get_ai_style_display_name() const { return ai_.get_ai_style_display_name(); }
    // Whether this fighter wants its roster character's own model (everyone the AI does not drive:
    // an autopilot wears the rival's body too, so that both hold and swing alike).
    bool wants_roster_body() const { return !is_ai_driven(); }

    // ---- input sources
    void set_network_controlled(bool enabled) { input_.set_network_controlled(enabled); }
    void set_network_input(const platform::Value& state) { input_.set_network_input(state); }
    void set_pad_state(const platform::Value& state) { input_.set_pad_state(state); }
    void set_mobile_sneak(bool held) { mobile_sneak = held; }
    void set_mobile_jump_held(bool held) { mobile_jump_held = held; }
    bool _action_pressed(Action action) const { return input_._action_pressed(action); }
    bool _action_just_pressed(Action action) const { return input_._action_just_pressed(action); }

    // ---- locomotion
    void do_jump() { locomotion_.do_jump(); }
    void do_dash() { locomotion_.do_dash(); }
    bool is_sneaking() const { return locomotion_.sneaking; }
    bool is_sprinting() const { return locomotion_.sprinting; }
    bool is_dashing() const { return locomotion_.dash_time > 0.0f; }
    bool is_hovering() const { return locomotion_.is_hovering; }
    // The facing: the body's local +Z flattened, and its yaw (atan2(x, z)).
    glm::vec3 facing() const;
    float facing_yaw() const;
    void set_facing_yaw(float yaw);

    // ---- aiming (the cannon and shot skills fill these in)
    bool is_aiming() const override { return _cannon_active || _is_shot_aiming(); }
    bool is_cannon_zoomed() const override { return _cannon_active && _cannon_zoom; }
    bool is_cannon_aiming() const { return _cannon_active; }
    glm::vec3 cannon_aim_point() const { return _cannon_aim_point; }
    // The camera is pressed close to the body (a wall right behind it): the body fades meanwhile.
    void set_camera_fade(float amount) override { presentation_.set_camera_fade(amount); }

    // A new sphere mesh of radius 1 and the given height (2 is round). Its users keep the one they build
    // in a class-wide slot, so that both fighters share it, and scale the instances.
    static std::shared_ptr<platform::Mesh> _unit_sphere(float height_ratio, int radial_segments, int rings);

    // ---- presentation services
    void _play_animation(const std::string& clip, float blend = 0.12f, float speed = 1.0f,
                         bool force = false) {
        animation_._play_animation(clip, blend, speed, force);
    }
    void _play_sfx(const char* path, float volume_db = -6.0f, float pitch = 1.0f,
                   float max_distance = 30.0f) {
        presentation_._play_sfx(path, volume_db, pitch, max_distance);
    }
    void flash_hit() { presentation_.flash_hit(); }
    void play_remote_sfx(const std::string& path, float volume_db, float pitch, float max_distance) {
        presentation_.play_remote_sfx(path, volume_db, pitch, max_distance);
    }
    void set_manga_mode(bool enabled) { presentation_.set_manga_mode(enabled); }
    bool manga_mode() const { return presentation_.manga_mode; }
    // The correction with which this fighter holds its brush: pitch, yaw and roll in degrees turn it in
    // the hand, slide (metres) moves it along its shaft.
    void set_grip_adjust(float pitch, float yaw, float roll, float slide) { brush_.set_grip_adjust(pitch, yaw, roll, slide); }
    glm::vec4 grip_adjust() const { return presentation_.grip_adjust; }
    void _set_dive_visible(bool visible_now) { presentation_._set_dive_visible(visible_now); }
    float _brush_scale() const { return presentation_._brush_scale(); }
    void _set_charging(bool charging) { locomotion_._set_charging(charging); }
    platform::Node3D* body_root() const { return presentation_.body_root; }
    glm::vec3 body_rest_scale() const { return presentation_.body_rest_scale; }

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
    // ---- painting (fighter_paint)
    void _paint_floor(const glm::vec3& pos, float size_value) { paint_._paint_floor(pos, size_value); }
    void _paint_stroke(const glm::vec3& pos, const glm::vec3& direction, float length, float width) {
        paint_._paint_stroke(pos, direction, length, width);
    }
    void _paint_attack_surface(float radius) { paint_._paint_attack_surface(radius); }
    void _spawn_swing_arc(bool heavy, int combo_tier = 0, const glm::vec3& direction_override = glm::vec3(0.0f)) {
        paint_._spawn_swing_arc(heavy, combo_tier, direction_override);
    }
    void _update_turf_trail() { paint_._update_turf_trail(); }
    void _emit_visual_event(const platform::Value& event);
    void _turn_toward(const glm::vec3& direction, float k, float dt);
    static glm::vec2 _move_toward(glm::vec2 from, glm::vec2 to, float amount);
    glm::vec2 _flat_velocity() const { return {velocity.x, velocity.z}; }
    void _set_flat_velocity(const glm::vec2& v) {
        velocity.x = v.x;
        velocity.z = v.y;
    }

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
    void _setup_animation_player() { animation_._setup_animation_player(); }

    // ---- hooks of work still to come: each does nothing, or answers "no", until its owner fills it
    // Network sync.
    void _net_puppet_step(float /*delta*/) {}
    void _net_record_history() {}
    float _net_host_control = 0.0f;
    // Climbing, mantling and wall jumps.
    bool _climbing = false;
    bool _mantling = false;
    float _climb_cooldown = 0.0f;
    float _climb_leap_time = 0.0f;
    int _wall_jumps_left = 3;
    void _update_climb(float /*delta*/) {}
    bool _try_wall_jump(const glm::vec3& /*direction*/) { return false; }
    bool _try_start_climb(const glm::vec3& /*direction*/) { return false; }
    // The ink dive and wall swim.
    bool _ink_dived = false;
    bool _wall_swimming = false;
    void _update_ink_dive(float /*delta*/) {}
    void _update_wall_swim(const glm::vec3& /*direction*/) {}
    void _exit_ink_dive() {}
    float _dive_cooldown = 0.0f;
    // The AI's play while the cannon is out.
    void _ai_cannon_tick(float /*delta*/, const glm::vec3& /*flat_direction*/) {}
    // Combat.
    float _launched_time = 0.0f;
    float _parry_time_left = 0.0f;
    int _air_combo_count = 0;
    bool _ki_finisher_queued = false;
    bool _lightning_active = false;
    std::string _armed_skill;
    void _interrupt_actions();
    void _update_shoulder_bash() { damage_._update_shoulder_bash(); }
    void _clear_shield_runes() {}
    void _update_status_values() { status_._update_status_values(); }
    void set_status_visible(bool visible_value) { status_.set_status_visible(visible_value); }
    void _die_from_fall() { damage_._die_from_fall(); }
    float special_charge = 0.0f;
    // Runes: a cast the weapon does not permit, or with too little ki, is refused.
    bool can_cast_rune(const std::string& /*rune*/) const { return false; }
    void cast_symbol(const std::string& /*rune*/, float /*accuracy*/) {}
    bool _host_reports_armed_skill = false;
    void _fire_cannon() {}
    void _use_armed_skill() {}
    bool _is_parrying() const { return false; }
    void _perform_parry() {}
    void _end_cannon_quietly() {}
    void _end_lightning_combo() { _lightning_active = false; }
    // Splash mode, the gun, the cannon and shot skills.
    bool _splash_mode = false;
    bool _blaster_firing = false;
    bool _cannon_active = false;
    bool _cannon_zoom = false;
    glm::vec3 _cannon_aim_point{0.0f};
    bool _is_shot_aiming() const { return _splash_mode; }
    void _update_blaster(float /*delta*/) {}
    void _gun_trigger(bool /*held*/) {}
    // The weapon choice (melee id, gun id; an empty gun keeps the current one), the splash-mode switch
    // and the weapon's ink and neon look: the held weapons and the gun fill these in.
    void set_weapon(const std::string& melee, const std::string& gun = {}) { weapon_.set_weapon(melee, gun); }
    void set_splash_mode(bool /*on*/) {}
    void refresh_weapon_look() { weapon_.refresh_weapon_look(); }
    bool _release_ink_dragon(const glm::vec3& /*point*/) { return false; }
    bool special_ready() const { return false; }
    // What the reticle shows while aiming: shots left and of a full load, the aiming time (or gun ink)
    // left, whether the aim passes the rival's chest, and the dragon special's charge (-1 outside splash).
    int aim_ammo() const { return 0; }
    int aim_ammo_max() const { return 0; }
    float aim_time_ratio() const { return 0.0f; }
    bool aim_on_target() const { return false; }
    float aim_special_ratio() const { return -1.0f; }
    void _throw_ink_bomb(const glm::vec3& /*point*/) {}
    glm::vec3 _weapon_aim_point() const;

private:
    // ---- modules and links
    FighterInput input_{*this};
    FighterLocomotion locomotion_{*this};
    FighterPresentation presentation_{*this};
    FighterAnimation animation_{*this};
    FighterBrush brush_{*this};
    FighterWeapon weapon_{*this};
    FighterMelee melee_{*this};
    FighterDamage damage_{*this};
    FighterCharge charge_{*this};
    FighterFinishers finishers_{*this};
    FighterPaint paint_{*this};
    FighterStatus status_{*this};
    FighterAi ai_{*this};
    FighterWorld* world_ = nullptr;  // the parent, when it offers the fighter's world services
    bool _capsule_built = false;
    bool _entered = false;
    double _frame_delta = 0.016;
};

}  // namespace vantrel
