// The player step: camera-relative running, sprint and sneak, ki charging, jumps with buffer and
// coyote time, the ki jump and hover, the double jump and the dash; and the moves the AI shares.
#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/shell/camera_rig.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

namespace {

constexpr float SPRINT_TURN_K = 0.00008f;
constexpr float RUN_TURN_K = 0.0008f;
constexpr float DASH_TURN_K = 0.00002f;
constexpr float GUN_TURN_K = 1e-14f;
constexpr float AIM_TURN_K = 0.0000005f;
constexpr float ATTACK_BUFFER_TIME = 1.05f;  // s

}  // namespace

bool Fighter::_has_ability(const std::string& character) const {
    return abilities_enabled && _is_vroid_body && character_id == character;
}

void Fighter::_player_tick(float delta) {
    const float dt = delta;
    const int64_t now = _now_msec();

    // 1. Move input; a touch stick pushed past its dead zone takes over.
    glm::vec2 input = _input_vector();
    const glm::vec2 touch = _touch_move();
    if (glm::length(touch) > STICK_DEADZONE) input = touch;

    // 2. Sneak, then the ink dive.
    _sneaking = (_action_pressed("sneak") || mobile_sneak) && _sneak_suppress_time <= 0.0f;
    _update_ink_dive(dt);

    // 3. Sprint by double tap of forward.
    if (_action_just_pressed("move_forward")) {
        if (now - _last_forward_press_msec <= DOUBLE_W_SPRINT_WINDOW_MSEC) {
            _sprinting = true;
            _last_forward_press_msec = -10000;
        } else {
            _last_forward_press_msec = now;
        }
    }
    if (!_action_pressed("move_forward") || _sneaking) _sprinting = false;

    // 4. A dash drives everything until it ends.
    if (_dash_time > 0.0f) {
        _sneaking = false;
        _update_shoulder_bash();
        const float ratio = _dash_duration > 0.0f ? std::clamp(_dash_time / _dash_duration, 0.0f, 1.0f) : 0.0f;
        const float speed = glm::mix(move_speed * DASH_END_FACTOR, _dash_start_speed, ratio);
        velocity.x = _dash_direction.x * speed;
        velocity.z = _dash_direction.z * speed;
        _turn_toward(_dash_direction, DASH_TURN_K, dt);
        _set_charging(false);
        _update_ki_hover(dt);
        return;
    }

    // 5. Ki charging in place.
    if ((_action_pressed("charge") || mobile_charge) && !_cannon_active && is_on_floor() &&
        glm::length(input) < STICK_DEADZONE && attack_cd <= 0.0f) {
        _set_flat_velocity(_move_toward(_flat_velocity(), glm::vec2(0.0f), GROUND_DECEL * dt));
        _charge_ki(dt);
        return;
    }
    _set_charging(false);

    // 6. The movement frame.
    const glm::vec3 forward = movement_forward();
    const glm::vec3 right = movement_right();
    glm::vec3 direction = right * input.x + forward * (-input.y);
    direction.y = 0.0f;

    // 7. Target speed and acceleration, later rules over earlier ones.
    float speed = JOG_FACTOR * move_speed;
    float accel = GROUND_ACCEL;
    if (_sprinting || (!_sneaking && _sprint_wish())) {
        speed = SPRINT_FACTOR * move_speed;
        accel = SPRINT_ACCEL;
    }
    if (_sneaking) speed = SNEAK_FACTOR * move_speed;
    if (_ink_dived) {
        speed = DIVE_FACTOR * move_speed;
        accel = SNEAK_ACCEL;
    }
    const bool aiming = is_aiming();
    if (aiming) {
        _sprinting = false;
        if (_cannon_active) {
            speed = move_speed * (_cannon_zoom ? CANNON_ZOOM_MOVE_SCALE : CANNON_MOVE_SCALE);
            accel = SNEAK_ACCEL;
        } else if (_splash_mode) {
            if (!_ink_dived) speed = move_speed * (_blaster_firing ? BLASTER_FIRE_MOVE_SCALE : BLASTER_MOVE_SCALE);
        } else {
            speed = move_speed * (_cannon_zoom ? SHOT_ZOOM_MOVE_SCALE : SHOT_AIM_MOVE_SCALE);
            accel = SNEAK_ACCEL;
        }
    }

    // 8. Accelerate toward the wish, turning to face it; brake without one.
    if (glm::length(direction) > 0.05f) {
        direction = glm::normalize(direction);
        const glm::vec2 want(direction.x * speed, direction.z * speed);
        _set_flat_velocity(_move_toward(_flat_velocity(), want, accel * dt));
        if (!aiming) _turn_toward(direction, _sprinting ? SPRINT_TURN_K : RUN_TURN_K, dt);
    } else {
        direction = glm::vec3(0.0f);
        _set_flat_velocity(_move_toward(_flat_velocity(), glm::vec2(0.0f), GROUND_DECEL * dt));
    }

    // 9. Swimming up a wall of own ink.
    _update_wall_swim(direction);

    // 10. Jump: buffered, with coyote time; in the air a wall jump or the double jump.
    if (_action_just_pressed("jump")) {
        _jump_buffer_time = JUMP_BUFFER_TIME;
        if (!is_on_floor() && _coyote_time <= 0.0f) {
            if (_try_wall_jump(direction) || _try_double_jump()) _jump_buffer_time = 0.0f;
        }
    }
    if (_jump_buffer_time > 0.0f && (is_on_floor() || _coyote_time > 0.0f)) do_jump();

    // 11. Climbing.
    if (_try_start_climb(direction)) return;

    // 12. Hover.
    _update_ki_hover(dt);

    // 13. Dash by double press of sneak, or the dash action.
    if (_action_just_pressed("sneak")) {
        if (now - _last_shift_press_msec <= DOUBLE_SHIFT_DASH_WINDOW_MSEC) {
            _last_shift_press_msec = -10000;
            _sprinting = false;
            do_dash();
        } else {
            _last_shift_press_msec = now;
        }
    }
    if (_action_just_pressed("dash")) do_dash();

    // 14. Zoom.
    _cannon_zoom = aiming && _action_pressed("heavy_attack") && !_splash_mode;

    // 15. Facing while aiming.
    if (_splash_mode) {
        const glm::vec3 f = movement_forward();
        if (glm::length(glm::vec2(f.x, f.z)) > 0.1f) _turn_toward(f, GUN_TURN_K, dt);
    } else if (aiming) {
        glm::vec3 aim = forward;
        if (network_controlled)
            aim = _network_aim_direction;
        else if (camera_rig)
            aim = camera_rig->get_aim_direction();
        if (glm::length(aim) > 0.05f) _turn_toward(aim, AIM_TURN_K, dt);
    }

    // 16. Gun mode takes the attack buttons.
    if (_splash_mode) {
        _gun_trigger(_action_pressed("attack"));
        if (_action_just_pressed("heavy_attack")) {
            const glm::vec3 point = _weapon_aim_point();
            if (!_release_ink_dragon(point) && !special_ready()) _throw_ink_bomb(point);
        }
        return;
    }

    // 17. Light attack, buffered during a combo.
    if (_action_just_pressed("attack")) {
        mobile_sneak = false;
        if (_cannon_active || !_armed_skill.empty())
            do_attack();
        else if (attack_cd <= 0.0f)
            do_attack();
        else if (combo_window > 0.0f && is_on_floor() && combo_index < 2)
            _attack_buffer = std::max(_attack_buffer, ATTACK_BUFFER_TIME);
    }

    // 18-19. Heavy attack and the charged attack.
    if (_action_just_pressed("heavy_attack") && !aiming) do_heavy_attack();
    _update_charged_attack(dt);
}

void Fighter::do_jump() {
    if (!is_on_floor() && _coyote_time <= 0.0f) return;
    _coyote_time = 0.0f;
    _jump_buffer_time = 0.0f;
    _sneaking = false;
    mobile_sneak = false;
    _set_charging(false);
    const float flat_speed = glm::length(_flat_velocity());
    const bool ki_jump = ink >= KI_JUMP_COST;
    if (ki_jump) {
        consume_ki(KI_JUMP_COST);
        velocity.y = KI_JUMP_SPEED * jump_mult;
        if (FighterWorld* w = _world()) w->spawn_ki_jump_burst(global_position(), ink_color);
        if (_audio_jump && !net_puppet) {
            _audio_jump->set_pitch_scale(0.98f);
            _audio_jump->play_path(KI_JUMP_SOUND);
        }
    } else {
        velocity.y = PLAIN_JUMP_SPEED * jump_mult;
        _play_sfx(DASH_SOUND, -15.0f, 1.22f, 18.0f);
    }
    _ki_jump_active = ki_jump;
    _anim_lock = 0.3f;
    if (flat_speed > 0.48f * move_speed && _has_clip("running_jump"))
        _play_animation("running_jump", 0.055f, ki_jump ? 1.12f : 1.02f);
    else
        _play_animation("jump_up", 0.06f, ki_jump ? 1.22f : 1.08f);
    _paint_floor(global_position(), ki_jump ? 0.62f : 0.18f);
}

bool Fighter::_try_double_jump() {
    if (!_has_ability("kid") || _double_jump_used || _climbing) return false;
    velocity.y = DOUBLE_JUMP_SPEED * jump_mult;
    _double_jump_used = true;
    if (FighterWorld* w = _world()) w->spawn_ki_jump_burst(global_position(), ink_color);
    _play_sfx(WALL_KICK_SOUND, -4.0f, 1.25f, 30.0f);
    return true;
}

void Fighter::_update_ki_hover(float delta) {
    _is_hovering = false;
    if (is_on_floor() || !_ki_jump_active) {
        _hover_elapsed = 0.0f;
        return;
    }
    if (!is_player_driven() || !(_action_pressed("jump") || mobile_jump_held) || ink <= 0.0f ||
        velocity.y > HOVER_MAX_RISE)
        return;
    _hover_elapsed += delta;
    if (_hover_elapsed >= hover_duration) return;
    _is_hovering = true;
    ink = std::max(0.0f, ink - HOVER_KI_DRAIN * delta);
    _update_status_values();
    velocity.y = std::max(velocity.y, HOVER_FLOOR_SPEED);
    velocity.y = glm::mix(velocity.y, HOVER_DRIFT_SPEED, std::min(1.0f, 7.2f * delta));
    if (_hover_fx_timer <= 0.0f) {
        _hover_fx_timer = HOVER_WISP_INTERVAL;
        if (FighterWorld* w = _world()) w->spawn_ki_hover_wisp(global_position() + glm::vec3(0, 0.35f, 0), ink_color);
    }
}

void Fighter::do_dash() {
    if (dash_cd > 0.0f || _dash_time > 0.0f) return;
    if (_ink_dived) {
        _exit_ink_dive();
        _dive_cooldown = std::max(_dive_cooldown, 0.6f);
    }
    _bash_hit_done = false;
    dash_cd = DASH_COOLDOWN;
    invuln = DASH_INVULN;
    _sprinting = false;
    _sneaking = false;
    _sneak_suppress_time = DASH_SNEAK_SUPPRESS;
    mobile_sneak = false;
    glm::vec3 dir(velocity.x, 0.0f, velocity.z);
    if (glm::length(dir) <= 0.1f) dir = facing();
    dir = glm::normalize(dir);
    _dash_direction = dir;
    _dash_duration = DASH_DURATION;
    _dash_time = DASH_DURATION;
    _dash_start_speed = is_local_ai() ? AI_DASH_SPEED : DASH_SPEED;
    velocity.x = dir.x * _dash_start_speed;
    velocity.z = dir.z * _dash_start_speed;
    _anim_lock = 0.34f;
    _play_animation("dodge", 0.045f, 1.82f);
    float pitch = 1.0f;
    if (tree()) pitch = static_cast<float>(tree()->rng().randf_range(0.96, 1.04));
    _play_sfx(DASH_SOUND, -7.0f, pitch, 30.0f);
    if (FighterWorld* w = _world())
        w->spawn_dash_speed_lines(global_position() + glm::vec3(0, 0.9f, 0), dir, ink_color);
    _paint_stroke(global_position(), dir, 2.35f, 0.25f);
}

void Fighter::_charge_ki(float delta) {
    if (wells_mode || ink >= max_ink) {
        _set_charging(false);
        return;
    }
    _set_charging(true);
    const float before = ink;
    ink = std::min(max_ink, ink + KI_CHARGE_RATE * delta);
    _update_status_values();
    FighterWorld* w = _world();
    if (w && before < 50.0f && ink >= 50.0f)
        w->spawn_ki_threshold(global_position() + glm::vec3(0, 1.15f, 0), ink_color, "50%");
    if (w && before < 99.5f && ink >= 99.5f)
        w->spawn_ki_threshold(global_position() + glm::vec3(0, 1.15f, 0), ink_color, "MAX");
    if (_charge_fx_timer <= 0.0f) {
        _charge_fx_timer = CHARGE_PULSE_INTERVAL;
        if (w) w->spawn_charge_pulse(global_position() + glm::vec3(0, 0.72f, 0), ink_color);
    }
}

}  // namespace vantrel
