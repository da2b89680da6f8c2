#pragma once
// A fighter's locomotion: camera-relative running, sprint and sneak, ki charging, jumps with buffer and
// coyote time, the ki jump and its hover, the double jump and the dash; the moves the AI shares.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace vantrel {

class Fighter;

class FighterLocomotion {
public:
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
    static constexpr float DASH_END_FACTOR = 1.2f;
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

    explicit FighterLocomotion(Fighter& fighter) : f_(fighter) {}

    // The player's control for one fixed step.
    void _player_tick(float delta);
    void do_jump();
    void do_dash();
    void _charge_ki(float delta);
    void _update_ki_hover(float delta);
    bool _try_double_jump();
    bool _has_ability(const std::string& character) const;
    // Ki charging on or off, with its sound loop.
    void _set_charging(bool on);
    // Jump held for the ki hover: gravity eases while it is.
    bool _hover_hold() const;

    // This concern's timers for one step; on the floor the coyote time and the air moves refill.
    void count_down_timers(float dt, bool on_floor);
    bool is_dashing() const { return dash_time > 0.0f; }
    // The sneak wish of this step (the AI's; the player step reads its own keys).
    void set_sneaking(bool on) { sneaking = on; }
    // An attack stops the sneak (and the heavy slam the sprint too, with no sneak for `suppress` s).
    void stop_sneaking() { sneaking = false; }
    void stop_sprint_and_sneak(float suppress) {
        sprinting = false;
        sneaking = false;
        sneak_suppress_time = suppress;
    }
    void stop_sprint() { sprinting = false; }
    // A reset or a respawn: no ki jump, dash or hover runs on.
    void reset_transient() {
        ki_jump_active = false;
        dash_time = 0.0f;
        hover_elapsed = 0.0f;
        is_hovering = false;
    }
    // Landing ends the ki jump.
    void land() { ki_jump_active = false; }

    // ---- state
    bool sprinting = false;
    bool sneaking = false;
    float sneak_suppress_time = 0.0f;
    int64_t last_forward_press_msec = -10000;
    int64_t last_shift_press_msec = -10000;
    float dash_time = 0.0f;
    float dash_duration = DASH_DURATION;
    glm::vec3 dash_direction{0.0f, 0.0f, 1.0f};
    float dash_start_speed = DASH_SPEED;
    float coyote_time = 0.0f;
    float jump_buffer_time = 0.0f;
    bool ki_jump_active = false;
    float hover_elapsed = 0.0f;
    bool is_hovering = false;
    float hover_fx_timer = 0.0f;
    float charge_fx_timer = 0.0f;
    bool double_jump_used = false;
    bool charging = false;

private:
    Fighter& f_;
};

}  // namespace vantrel
