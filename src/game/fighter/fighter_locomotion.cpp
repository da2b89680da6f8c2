// The player step: camera-relative running, sprint and sneak, ki charging, jumps with buffer and
// coyote time, the ki jump and hover, the double jump and the dash; and the moves the AI shares.
#include "game/fighter/fighter_locomotion.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_status.h"
#include "game/fighter/step_ink.h"
#include "game/shell/camera_rig.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

namespace {

constexpr float SPRINT_TURN_K = 0.00008f;
constexpr float RUN_TURN_K = 0.0008f;
constexpr float DASH_TURN_K = 0.00002f;
constexpr float ATTACK_BUFFER_TIME = 1.05f;  // s

// Stops at exactly zero, so tests such as `coyote_time <= 0.0f` hold once a timer has run out,
// however large the last step was.
void count_down(float& t, float dt) { t = std::max(0.0f, t - dt); }

}  // namespace

void FighterLocomotion::count_down_timers(float dt, bool on_floor) {
    count_down(hover_fx_timer, dt);
    count_down(charge_fx_timer, dt);
    count_down(dash_time, dt);
    count_down(sneak_suppress_time, dt);
    count_down(jump_buffer_time, dt);
    if (on_floor) {
        // Refilled on every floor step, so the 0.11 s only start to run once the fighter has left
        // the ground.
        coyote_time = COYOTE_TIME;
        double_jump_used = false;
    } else {
        count_down(coyote_time, dt);
    }
}

bool FighterLocomotion::_has_ability(const std::string& character) const {
    return f_.abilities_enabled && f_._is_vroid_body && f_.character_id == character;
}

// `hover_elapsed` is the time budget of one ki jump: _update_ki_hover adds to it and zeroes it on
// the floor, so letting go of jump in mid-air does not refill it.
bool FighterLocomotion::_hover_hold() const {
    return f_.is_player_driven() && (f_.input()._action_pressed(Action::Jump) || f_.mobile_jump_held) && f_.ink > 0.0f &&
           hover_elapsed < f_.hover_duration;
}

// The flag, the sound loop and the meter change together here; setting `charging` alone would
// leave the other two behind.
void FighterLocomotion::_set_charging(bool on) {
    charging = on;
    f_.presentation().set_charge_loop(on);
    f_.status().set_charge_meter_visible(on);
}

void FighterLocomotion::_player_tick(float delta) {
    Fighter& f = f_;
    const float dt = delta;
    const int64_t now = f._now_msec();
    const float move_speed = f.move_speed;

    // 1. Move input; a touch stick pushed past its dead zone takes over.
    glm::vec2 input = f.input()._input_vector();
    const glm::vec2 touch = f.input()._touch_move();
    // The touch stick replaces the keys or pad rather than adding to them, so the two cannot sum
    // to a longer vector.
    if (glm::length(touch) > Fighter::STICK_DEADZONE) input = touch;

    // 2. Sneak.
    sneaking = (f.input()._action_pressed(Action::Sneak) || f.mobile_sneak) && sneak_suppress_time <= 0.0f;

    // 3. Sprint by double tap of forward.
    if (f.input()._action_just_pressed(Action::MoveForward)) {
        // Forward presses at 1000 and 1250 ms are 250 ms apart, within the 300, and start a
        // sprint. The stamp then goes back to -10000, so a third press at 1400 counts as a first
        // one instead of pairing with the second.
        if (now - last_forward_press_msec <= DOUBLE_W_SPRINT_WINDOW_MSEC) {
            sprinting = true;
            last_forward_press_msec = -10000;
        } else {
            last_forward_press_msec = now;
        }
    }
    // Only the double-tap sprint needs forward held; a stick or pad sprint is asked for afresh
    // each step through _sprint_wish below.
    if (!f.input()._action_pressed(Action::MoveForward) || sneaking) sprinting = false;

    // 4. A dash drives everything until it ends.
    if (dash_time > 0.0f) {
        // Overrules step 2 for as long as the dash runs. The return below also skips jumps,
        // attacks and steering, so presses made during a dash are not acted on here.
        sneaking = false;
        f.damage()._update_shoulder_bash();
        // Runs from 1 at the start to 0 at the end, fading the speed from the dash speed to 1.2
        // times the run speed. With a move_speed of 8, a player's dash half over (0.09 of 0.18 s)
        // goes at the middle of 9.6 and 18.5, about 14 m/s. The zero test guards the division.
        const float ratio = dash_duration > 0.0f ? std::clamp(dash_time / dash_duration, 0.0f, 1.0f) : 0.0f;
        const float speed = glm::mix(move_speed * DASH_END_FACTOR, dash_start_speed, ratio);
        f.velocity.x = dash_direction.x * speed;
        f.velocity.z = dash_direction.z * speed;
        f._turn_toward(dash_direction, DASH_TURN_K, dt);
        _set_charging(false);
        _update_ki_hover(dt);
        return;
    }

    // 5. Ki charging in place.
    if ((f.input()._action_pressed(Action::Charge) || f.mobile_charge) && f.is_on_floor() &&
        glm::length(input) < Fighter::STICK_DEADZONE && f.melee().attack_cd() <= 0.0f) {
        // Charging brakes the fighter instead of stopping it dead, and the return keeps jump, dash
        // and attack presses from being handled in the same step.
        f._set_flat_velocity(Fighter::_move_toward(f._flat_velocity(), glm::vec2(0.0f), GROUND_DECEL * dt));
        _charge_ki(dt);
        return;
    }
    _set_charging(false);

    // 6. The movement frame.
    const glm::vec3 forward = f.input().movement_forward();
    const glm::vec3 right = f.input().movement_right();
    // Input y is negative for forward, as in _keys_vector, hence the minus sign: (0, -1) becomes
    // one full `forward`.
    glm::vec3 direction = right * input.x + forward * (-input.y);
    direction.y = 0.0f;

    // 7. Target speed and acceleration, later rules over earlier ones.
    float speed = JOG_FACTOR * move_speed;
    float accel = GROUND_ACCEL;
    if (sprinting || (!sneaking && f.input()._sprint_wish())) {
        speed = SPRINT_FACTOR * move_speed;
        accel = SPRINT_ACCEL;
    }
    if (sneaking) speed = SNEAK_FACTOR * move_speed;

    // 8. Accelerate toward the wish, turning to face it; brake without one.
    if (glm::length(direction) > 0.05f) {
        // Only the heading survives this, not how far the stick is pushed: half a push aims at the
        // same speed as a full one. The length test above keeps a zero vector out of the division.
        direction = glm::normalize(direction);
        const glm::vec2 want(direction.x * speed, direction.z * speed);
        f._set_flat_velocity(Fighter::_move_toward(f._flat_velocity(), want, accel * dt));
        f._turn_toward(direction, sprinting ? SPRINT_TURN_K : RUN_TURN_K, dt);
    } else {
        f._set_flat_velocity(Fighter::_move_toward(f._flat_velocity(), glm::vec2(0.0f), GROUND_DECEL * dt));
    }

    // 10. Jump: buffered, with coyote time; in the air the double jump.
    if (f.input()._action_just_pressed(Action::Jump)) {
        jump_buffer_time = JUMP_BUFFER_TIME;
        if (!f.is_on_floor() && coyote_time <= 0.0f) {
            // A double jump uses up the press; if the buffer stayed set, landing within 0.12 s
            // would jump again. When it is refused the buffer stays, so a press 0.08 s before
            // touchdown still jumps on landing.
            if (_try_double_jump()) jump_buffer_time = 0.0f;
        }
    }
    if (jump_buffer_time > 0.0f && (f.is_on_floor() || coyote_time > 0.0f)) do_jump();

    // 12. Hover.
    _update_ki_hover(dt);

    // 13. Dash by double press of sneak, or the dash action.
    if (f.input()._action_just_pressed(Action::Sneak)) {
        if (now - last_shift_press_msec <= DOUBLE_SHIFT_DASH_WINDOW_MSEC) {
            last_shift_press_msec = -10000;
            sprinting = false;
            // do_dash sets the velocity at once, while the dash branch of step 4 takes over from
            // the next step. If the dash action is pressed too, the second call returns on the
            // cooldown.
            do_dash();
        } else {
            last_shift_press_msec = now;
        }
    }
    if (f.input()._action_just_pressed(Action::Dash)) do_dash();

    // 17. Light attack, buffered during a combo.
    if (f.input()._action_just_pressed(Action::Attack)) {
        f.mobile_sneak = false;
        // During the cooldown a press is kept only while the combo window is open, on the floor
        // and before combo index 2; otherwise it is dropped.
        if (f.melee().attack_cd() <= 0.0f)
            f.melee().do_attack();
        else if (f.melee().combo_window() > 0.0f && f.is_on_floor() && f.melee().combo_index() < 2)
            f.melee().buffer_attack(ATTACK_BUFFER_TIME);
    }

    // 18-19. Heavy attack and the charged attack.
    if (f.input()._action_just_pressed(Action::HeavyAttack)) f.finishers().do_heavy_attack();
    f.charge()._update_charged_attack(dt);
}

void FighterLocomotion::do_jump() {
    Fighter& f = f_;
    if (!f.is_on_floor() && coyote_time <= 0.0f) return;
    // Both timers are cleared so that one press gives one jump; leftover time in both would let
    // _player_tick call this again in mid-air.
    coyote_time = 0.0f;
    jump_buffer_time = 0.0f;
    sneaking = false;
    f.mobile_sneak = false;
    _set_charging(false);
    const float flat_speed = glm::length(f._flat_velocity());
    const bool ki_jump = f.ink >= KI_JUMP_COST;
    FighterPresentation& look = f.presentation();
    if (ki_jump) {
        f.consume_ki(KI_JUMP_COST);
        f.velocity.y = KI_JUMP_SPEED * f.jump_mult;
        record_painted(f, KiJumpBurstEvent{f.global_position(), f.ink_color});
        look.play_ki_jump_sound();
    } else {
        f.velocity.y = PLAIN_JUMP_SPEED * f.jump_mult;
        f.presentation()._play_sfx(FighterPresentation::DASH_SOUND, -15.0f, 1.22f, 18.0f);
    }
    // Set for either kind of jump: a plain one clears it, and so allows no hover.
    ki_jump_active = ki_jump;
    f.animation().hold_lock(0.3f);
    if (flat_speed > 0.48f * f.move_speed && f.animation()._has_clip("running_jump"))
        f.animation()._play_animation("running_jump", 0.055f, ki_jump ? 1.12f : 1.02f, true);
    else
        f.animation()._play_animation("jump_up", 0.06f, ki_jump ? 1.22f : 1.08f, true);
    f.paint()._paint_floor(f.global_position(), ki_jump ? 0.62f : 0.18f);
}

bool FighterLocomotion::_try_double_jump() {
    Fighter& f = f_;
    // `double_jump_used` is cleared by count_down_timers on the floor, which limits this to one
    // per airtime. The result tells the caller whether to drop the buffered press.
    if (!_has_ability("kid") || double_jump_used) return false;
    f.velocity.y = DOUBLE_JUMP_SPEED * f.jump_mult;
    double_jump_used = true;
    record_painted(f, KiJumpBurstEvent{f.global_position(), f.ink_color});
    f.presentation()._play_sfx(FighterPresentation::WALL_KICK_SOUND, -4.0f, 1.25f, 30.0f);
    return true;
}

void FighterLocomotion::_update_ki_hover(float delta) {
    Fighter& f = f_;
    is_hovering = false;
    if (f.is_on_floor() || !ki_jump_active) {
        hover_elapsed = 0.0f;
        return;
    }
    // A ki jump leaves the ground far faster than 2.2 m/s, so holding jump from take-off starts
    // the hover only near the top. Skipped steps neither drain ki nor use up hover time.
    if (!f.is_player_driven() || !(f.input()._action_pressed(Action::Jump) || f.mobile_jump_held) || f.ink <= 0.0f ||
        f.velocity.y > HOVER_MAX_RISE)
        return;
    hover_elapsed += delta;
    if (hover_elapsed >= f.hover_duration) return;
    is_hovering = true;
    f.ink = std::max(0.0f, f.ink - HOVER_KI_DRAIN * delta);
    f.status()._update_status_values();
    // A fast fall is cut to -1.05 m/s at once, then eased toward -0.55. Falling at -6 with a step
    // of 0.02 s gives -1.05, then a blend of 0.144 gives about -0.98. The cap of 1 on the blend
    // stops a long step from overshooting.
    f.velocity.y = std::max(f.velocity.y, HOVER_FLOOR_SPEED);
    f.velocity.y = glm::mix(f.velocity.y, HOVER_DRIFT_SPEED, std::min(1.0f, 7.2f * delta));
    if (hover_fx_timer <= 0.0f) {
        hover_fx_timer = HOVER_WISP_INTERVAL;
        f._record(KiHoverWispEvent{f.global_position() + glm::vec3(0, 0.35f, 0), f.ink_color});
    }
}

void FighterLocomotion::do_dash() {
    Fighter& f = f_;
    if (f.dash_cd > 0.0f || dash_time > 0.0f) return;
    f.damage().rearm_shoulder_bash();
    f.dash_cd = DASH_COOLDOWN;
    f.invuln = DASH_INVULN;
    sprinting = false;
    sneaking = false;
    // Longer than the 0.18 s dash, so a sneak key still held from the double press does not drop
    // the fighter into a sneak the moment the dash ends.
    sneak_suppress_time = DASH_SNEAK_SUPPRESS;
    f.mobile_sneak = false;
    glm::vec3 dir(f.velocity.x, 0.0f, f.velocity.z);
    // Near standstill the flat velocity has no usable direction, and normalising a zero vector
    // would give NaN, so the facing is used.
    if (glm::length(dir) <= 0.1f) dir = f.facing();
    dir = glm::normalize(dir);
    dash_direction = dir;
    dash_duration = DASH_DURATION;
    dash_time = DASH_DURATION;
    dash_start_speed = f.is_ai_driven() ? AI_DASH_SPEED : DASH_SPEED;
    f.velocity.x = dir.x * dash_start_speed;
    f.velocity.z = dir.z * dash_start_speed;
    f.animation().hold_lock(0.34f);
    f.animation()._play_animation("dodge", 0.045f, 1.82f, true);
    float pitch = 1.0f;
    // The random draw alters only the pitch of the sound; without a scene tree it stays at 1.
    if (f.tree()) pitch = static_cast<float>(f.tree()->cosmetic_rng().randf_range(0.96, 1.04));
    f.presentation()._play_sfx(FighterPresentation::DASH_SOUND, -7.0f, pitch, 30.0f);
    f._record(DashSpeedLinesEvent{f.global_position() + glm::vec3(0, 0.9f, 0), dir, f.ink_color});
    f.paint()._paint_stroke(f.global_position(), dir, 2.35f, 0.25f);
}

void FighterLocomotion::_charge_ki(float delta) {
    Fighter& f = f_;
    if (f.wells_mode || f.ink >= f.max_ink) {
        _set_charging(false);
        return;
    }
    _set_charging(true);
    // Taken before the gain so that each threshold event fires on the step that crosses it: 49.6
    // plus 0.8 (a step of 0.02 s) passes 50 once, and the next step already starts above it.
    const float before = f.ink;
    f.ink = std::min(f.max_ink, f.ink + KI_CHARGE_RATE * delta);
    f.status()._update_status_values();
    const glm::vec3 at = f.global_position();
    if (before < 50.0f && f.ink >= 50.0f) f._record(KiThresholdEvent{at + glm::vec3(0, 1.15f, 0), f.ink_color, "50%"});
    if (before < 99.5f && f.ink >= 99.5f) f._record(KiThresholdEvent{at + glm::vec3(0, 1.15f, 0), f.ink_color, "MAX"});
    if (charge_fx_timer <= 0.0f) {
        charge_fx_timer = CHARGE_PULSE_INTERVAL;
        f._record(ChargePulseEvent{at + glm::vec3(0, 0.72f, 0), f.ink_color});
    }
}

}  // namespace vantrel
