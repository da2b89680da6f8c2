#pragma once
// Fighter: one combatant, a kinematic character body that Main creates twice ("Player" and "Enemy")
// and never frees. Its fixed-rate step is the one place where its timers run, one kind of control acts
// (braking, climbing, the AI or player input), and gravity, the slide move, fall death, landing and the
// queued attacks follow in a fixed order.
//
// The class is implemented by concern: fighter.cpp (shared operations, sounds and presentation calls),
// fighter_step.cpp (tree entry, per-frame update, the fixed-rate step), fighter_setup.cpp (character,
// stats, body, colours), fighter_input.cpp (input sources), fighter_locomotion.cpp (the player step,
// jumps, hover, dash, ki charging). Hooks owned by later work (climbing, the dive, the AI, combat,
// network sync) sit where the step calls them and are declared under their own headings.
#include <array>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/shell/aim_target.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/physics/character_body.h"

namespace platform {
class AudioPlayer3D;
class Mesh;
class Input;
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
    static constexpr const char* KI_CHARGE_SOUND = "assets/audio/ki_charge.wav";
    static constexpr const char* KI_JUMP_SOUND = "assets/audio/ki_jump.wav";
    static constexpr const char* WHOOSH_SOUND = "assets/audio/brush_whoosh.wav";
    static constexpr const char* LANDING_SOUND = "assets/audio/landing.wav";
    static constexpr const char* DASH_SOUND = "assets/audio/dash.wav";
    static constexpr const char* WALL_KICK_SOUND = "assets/audio/wall_kick.wav";
    static constexpr const char* CHARACTER_PATH = "assets/character/mixamo/character.fbx";
    // The body's capsule: it stands on the fighter's origin.
    static constexpr float CAPSULE_RADIUS = 0.31f;
    static constexpr float CAPSULE_HEIGHT = 1.72f;
    static constexpr float CAPSULE_CENTRE = 0.86f;

    // ---- constants: locomotion
    static constexpr float GROUND_ACCEL = 46.0f;  // m/s^2
    static constexpr float SPRINT_ACCEL = 58.0f;  // m/s^2
    static constexpr float SNEAK_ACCEL = 30.0f;   // m/s^2
    static constexpr float GROUND_DECEL = 54.0f;  // m/s^2
    static constexpr int DOUBLE_W_SPRINT_WINDOW_MSEC = 300;
    static constexpr int DOUBLE_SHIFT_DASH_WINDOW_MSEC = 315;
    static constexpr float COYOTE_TIME = 0.11f;       // s
    static constexpr float JUMP_BUFFER_TIME = 0.12f;  // s
    static constexpr float JOG_FACTOR = 0.76f;
    static constexpr float SPRINT_FACTOR = 1.0f;
    static constexpr float SNEAK_FACTOR = 0.44f;
    static constexpr float DIVE_FACTOR = 1.3f;
    static constexpr float DASH_END_FACTOR = 1.2f;
    static constexpr float CANNON_MOVE_SCALE = 0.5f;
    static constexpr float CANNON_ZOOM_MOVE_SCALE = 0.3f;
    static constexpr float SHOT_AIM_MOVE_SCALE = 0.72f;
    static constexpr float SHOT_ZOOM_MOVE_SCALE = 0.4f;
    static constexpr float BLASTER_MOVE_SCALE = 0.92f;
    static constexpr float BLASTER_FIRE_MOVE_SCALE = 0.72f;
    static constexpr float KI_JUMP_COST = 20.0f;
    static constexpr float KI_JUMP_SPEED = 16.0f;          // m/s
    static constexpr float PLAIN_JUMP_SPEED = 11.2f;       // m/s
    static constexpr float DOUBLE_JUMP_SPEED = 11.0f;      // m/s
    static constexpr float HOVER_KI_DRAIN = 22.0f;         // ki/s
    static constexpr float HOVER_MAX_RISE = 2.2f;          // m/s
    static constexpr float HOVER_FLOOR_SPEED = -1.05f;     // m/s
    static constexpr float HOVER_DRIFT_SPEED = -0.55f;     // m/s
    static constexpr float HOVER_WISP_INTERVAL = 0.11f;    // s
    static constexpr float DASH_COOLDOWN = 0.88f;          // s
    static constexpr float DASH_INVULN = 0.18f;            // s
    static constexpr float DASH_DURATION = 0.18f;          // s
    static constexpr float DASH_SPEED = 18.5f;             // m/s
    static constexpr float AI_DASH_SPEED = 16.0f;          // m/s
    static constexpr float DASH_SNEAK_SUPPRESS = 0.24f;    // s
    static constexpr float KI_CHARGE_RATE = 40.0f;         // ki/s
    static constexpr float CHARGE_PULSE_INTERVAL = 0.28f;  // s
    static constexpr float STICK_DEADZONE = 0.08f;
    static constexpr float STICK_SPRINT = 0.92f;

    struct AiStyle {
        const char* id;
        const char* display_name;
        glm::vec4 ink;
    };
    static const std::array<AiStyle, 3>& AI_STYLES();
    static const AiStyle& ai_style_entry(const std::string& id);
    // The actions a fighter asks its input sources about.
    static const std::array<const char*, 10>& INPUT_ACTIONS();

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
    Fighter* target = nullptr;
    VantrelCameraRig* camera_rig = nullptr;
    glm::vec4 ink_color{0.12f, 0.2f, 0.92f, 1.0f};
    std::string character_id = "nova";
    bool abilities_enabled = false;
    bool wells_mode = false;
    bool turf_mode = false;
    float surge_time = 0.0f;
    bool net_predicted = false;
    bool net_puppet = false;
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
    bool is_charging_ki() const { return _charging; }

    // ---- character setup
    void set_character(const std::string& new_id);
    void apply_character_stats();
    void set_ink_color(const glm::vec4& color);
    void set_ai_style(const std::string& style);
    // Whether this fighter wants its roster character's own model (everyone but the local AI).
    bool wants_roster_body() const { return !is_local_ai(); }

    // ---- input sources
    void set_network_controlled(bool enabled);
    void set_network_input(const platform::Value& state);
    void set_pad_state(const platform::Value& state);
    void set_mobile_sneak(bool held) { mobile_sneak = held; }
    void set_mobile_charge(bool held) { mobile_charge = held; }
    void set_mobile_jump_held(bool held) { mobile_jump_held = held; }
    bool _action_pressed(const std::string& action) const;
    bool _action_just_pressed(const std::string& action) const;
    glm::vec2 _input_vector() const;
    float _input_axis(const std::string& negative_action, const std::string& positive_action) const;
    // The flat camera axes the player step moves along.
    glm::vec3 movement_forward() const;
    glm::vec3 movement_right() const;
    // What the last external message left (read-only views for the host's relay and tests).
    const std::map<std::string, bool>& network_pressed() const { return _network_input_pressed; }
    const std::map<std::string, bool>& network_just() const { return _network_input_just; }
    glm::vec2 network_move() const { return _network_move; }
    glm::vec3 network_aim_direction() const { return _network_aim_direction; }
    glm::vec3 network_aim_point() const { return _network_aim_point; }
    bool network_sprint() const { return _network_sprint; }

    // ---- locomotion
    void do_jump();
    void do_dash();
    void _charge_ki(float delta);
    void _update_ki_hover(float delta);
    bool _try_double_jump();
    bool _has_ability(const std::string& character) const;
    bool is_sneaking() const { return _sneaking; }
    bool is_sprinting() const { return _sprinting; }
    bool is_dashing() const { return _dash_time > 0.0f; }
    bool is_hovering() const { return _is_hovering; }
    bool is_ki_jump_active() const { return _ki_jump_active; }
    float hover_elapsed() const { return _hover_elapsed; }
    float coyote_time() const { return _coyote_time; }
    float jump_buffer_time() const { return _jump_buffer_time; }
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
    void set_camera_fade(float amount) override;

    // A new sphere mesh of radius 1 and the given height (2 is round). Its users keep the one they build
    // in a class-wide slot, so that both fighters share it, and scale the instances.
    static std::shared_ptr<platform::Mesh> _unit_sphere(float height_ratio, int radial_segments, int rings);

    // ---- presentation services
    void _play_animation(const std::string& clip, float blend = 0.12f, float speed = 1.0f,
                         bool force = false);
    void _play_sfx(const std::string& path, float volume_db = -6.0f, float pitch = 1.0f,
                   float max_distance = 30.0f);
    void flash_hit();
    void _set_charging(bool charging);
    void _update_animation_state(bool landed);
    bool _has_clip(const std::string& clip) const;
    float _anim_lock = 0.0f;
    std::string _current_anim;
    float _current_anim_speed = 1.0f;
    float hit_flash_amount() const { return _hit_flash; }

    // ---- body
    platform::Node3D* body_root() const { return _body_root; }
    glm::vec3 body_rest_scale() const { return _body_rest_scale; }

    void enter_tree() override;
    void process(double delta) override;
    void physics_process(double delta) override;

protected:
    friend class FighterTestAccess;

    // ---- world and clocks
    FighterWorld* _world() const;
    int64_t _now_msec() const;
    platform::Input* _input() const;
    void _paint_floor(const glm::vec3& pos, float size_value);
    void _paint_stroke(const glm::vec3& pos, const glm::vec3& direction, float length, float width);
    void _emit_visual_event(const platform::Value& event);

    // ---- the fixed-rate step, in pieces
    void _count_down_timers(float dt);
    void _brake_helpless(float dt);
    float _gravity_now() const;
    bool _hover_hold() const;
    void _land(float impact_speed);
    void _run_queued_actions();
    void _player_tick(float delta);
    void _turn_toward(const glm::vec3& direction, float k, float dt);
    static glm::vec2 _move_toward(glm::vec2 from, glm::vec2 to, float amount);
    glm::vec2 _flat_velocity() const { return {velocity.x, velocity.z}; }
    void _set_flat_velocity(const glm::vec2& v) {
        velocity.x = v.x;
        velocity.z = v.y;
    }

    // ---- character setup pieces
    void _build_visuals();
    void _build_body();
    bool _load_body_model(const std::string& path, bool roster_body);
    void _build_emergency_character();
    void _apply_ink_color();
    void _build_audio();
    void _setup_animation_player() {}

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
    // The AI.
    float _ai_decision_timer = 0.0f;
    float _ai_dash_timer = 0.0f;
    float _ai_special_timer = 0.0f;
    float _ai_tempo = 1.0f;
    void _enemy_tick(float /*delta*/) {}
    // Combat.
    int _knockdown_phase = 0;
    float _attack_drive_time = 0.0f;
    float _hit_recoil_time = 0.0f;
    float _launched_time = 0.0f;
    float _parry_time_left = 0.0f;
    int _air_combo_count = 0;
    bool _ki_finisher_queued = false;
    bool _lightning_active = false;
    bool _bash_hit_done = false;
    std::string _armed_skill;
    void _interrupt_actions();
    void _cancel_attack_charge() {}
    void _apply_attack_drive() {}
    void _update_knockdown(float /*delta*/) {}
    void _update_shoulder_bash() {}
    void _update_charged_attack(float /*delta*/) {}
    void _clear_shield_runes() {}
    void _update_status_values() {}
    bool _ki_finisher_ready() const { return false; }
    void _do_ki_finisher() {}
    void do_attack() {}
    void do_heavy_attack() {}
    void _die_from_fall();
    void _update_turf_trail() {}
    // Splash mode, the gun, the cannon and shot skills.
    bool _splash_mode = false;
    bool _blaster_firing = false;
    bool _cannon_active = false;
    bool _cannon_zoom = false;
    glm::vec3 _cannon_aim_point{0.0f};
    bool _is_shot_aiming() const { return _splash_mode; }
    void _update_blaster(float /*delta*/) {}
    void _gun_trigger(bool /*held*/) {}
    bool _release_ink_dragon(const glm::vec3& /*point*/) { return false; }
    bool special_ready() const { return false; }
    void _throw_ink_bomb(const glm::vec3& /*point*/) {}
    glm::vec3 _weapon_aim_point() const;

    // ---- locomotion state
    bool _sprinting = false;
    bool _sneaking = false;
    float _sneak_suppress_time = 0.0f;
    int64_t _last_forward_press_msec = -10000;
    int64_t _last_shift_press_msec = -10000;
    float _dash_time = 0.0f;
    float _dash_duration = DASH_DURATION;
    glm::vec3 _dash_direction{0.0f, 0.0f, 1.0f};
    float _dash_start_speed = DASH_SPEED;
    float _coyote_time = 0.0f;
    float _jump_buffer_time = 0.0f;
    bool _ki_jump_active = false;
    float _hover_elapsed = 0.0f;
    bool _is_hovering = false;
    float _hover_fx_timer = 0.0f;
    float _charge_fx_timer = 0.0f;
    bool _double_jump_used = false;
    bool _charging = false;

    // ---- input state
    std::map<std::string, bool> _pad_pressed;
    std::map<std::string, bool> _pad_just;
    glm::vec2 _pad_move{0.0f};
    bool _pad_sprint = false;
    std::map<std::string, bool> _network_input_pressed;
    std::map<std::string, bool> _network_input_just;
    glm::vec2 _network_move{0.0f};
    glm::vec3 _network_camera_forward{0.0f, 0.0f, -1.0f};
    glm::vec3 _network_camera_right{1.0f, 0.0f, 0.0f};
    glm::vec3 _network_aim_direction{0.0f, 0.0f, -1.0f};
    glm::vec3 _network_aim_point{0.0f};
    bool _network_sprint = false;
    glm::vec2 _keys_vector() const;
    glm::vec2 _touch_move() const;
    bool _sprint_wish() const;

    // ---- body and presentation
    platform::Node3D* _body_root = nullptr;
    glm::vec3 _body_rest_scale{1.0f};
    bool _capsule_built = false;
    bool _entered = false;
    platform::Ref<platform::AudioPlayer3D> _audio_whoosh;
    platform::Ref<platform::AudioPlayer3D> _audio_charge;
    platform::Ref<platform::AudioPlayer3D> _audio_jump;
    float _hit_flash = 0.0f;
    double _frame_delta = 0.0;
};

}  // namespace vantrel
