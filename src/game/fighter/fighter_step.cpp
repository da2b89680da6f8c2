// The fighter's tree entry, per-frame update and fixed-rate step.
#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_status.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/step_ink.h"
#include "game/world/collision_layers.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

namespace {

void count_down(float& t, float dt) { t = std::max(0.0f, t - dt); }

}  // namespace

void Fighter::enter_tree() {
    world_ = dynamic_cast<FighterWorld*>(parent());
    if (_entered) return;  // a fighter is built once; re-entering keeps its body and stats
    _entered = true;
    _base_max_hp = max_hp;
    _base_move_speed = move_speed;
    apply_character_stats();
    hp = max_hp;

    up_direction = {0, 1, 0};
    motion_mode = MotionMode::Grounded;
    safe_margin = FIGHTER_SAFE_MARGIN;
    floor_snap_length = 0.28f;
    floor_stop_on_slope = false;
    floor_max_angle = glm::radians(55.0f);
    max_slides = 8;

    _build_visuals();
    status_->_build_status_billboard();
    presentation_->_build_audio();
    animation_->_setup_animation_player();
    animation_->_play_animation("idle", 0.0f, 1.0f);
    presentation_->_apply_ink_color();
    if (is_ai_driven()) ai_->decision_timer = ai_->_uniform(0.24f, 0.42f);
}

void Fighter::exit_tree() {
    world_ = nullptr;
}

void Fighter::process(double delta) {
    _frame_delta = delta;
    // The hit flash runs in real time, whatever the time scale.
    presentation_->process(tree() ? tree()->real_process_delta() : delta);
    status_->_update_status_billboard();
    status_->_update_charge_meter(delta);
    brush_->_update_brush_look(static_cast<float>(delta));
}

void Fighter::_count_down_timers(float dt) {
    count_down(dash_cd, dt);
    count_down(invuln, dt);
    count_down(shield_time, dt);
    count_down(stun_time, dt);
    count_down(surge_time, dt);
    const bool on_floor = is_on_floor();
    melee_->count_down_timers(dt);
    animation_->count_down_timers(dt);
    presentation_->count_down_timers(dt);
    damage_->count_down_timers(dt);
    finishers_->count_down_timers(dt, on_floor);
    ai_->count_down_timers(dt);
    locomotion_->count_down_timers(dt, on_floor);
}

// A fighter that cannot act still slides to a stop: hard while lying or dead, gently otherwise.
void Fighter::_brake_helpless(float dt) {
    float amount = STUN_BRAKE_PER_STEP;
    if (damage_->knockdown_phase != 0 || hp <= 0.0f) amount = (is_on_floor() ? HELPLESS_FLOOR_BRAKE : HELPLESS_AIR_BRAKE) * dt;
    _set_flat_velocity(_move_toward(_flat_velocity(), glm::vec2(0.0f), amount));
    locomotion_->_set_charging(false);
}

float Fighter::_gravity_now() const {
    float g = GRAVITY;
    if (locomotion_->ki_jump_active) {
        if (velocity.y > 0.0f)
            g = KI_JUMP_RISE_GRAVITY;
        else if (locomotion_->_hover_hold())
            g = KI_HOVER_FALL_GRAVITY;
    }
    if (finishers_->launched_time() > 0.0f) g *= LAUNCH_GRAVITY_SCALE;
    return g;
}

void Fighter::_land(float impact_speed) {
    if (impact_speed >= LANDING_SOUND_SPEED)
        presentation_->_play_sfx(FighterPresentation::LANDING_SOUND, -8.5f, std::clamp(1.08f - 0.012f * impact_speed, 0.82f, 1.02f), 28.0f);
    if (locomotion_->ki_jump_active) {
        record_painted(*this, KiLandingBurstEvent{global_position(), ink_color, impact_speed});
    }
    locomotion_->land();
    mobile_jump_held = false;
}

void Fighter::_run_queued_actions() {
    finishers_->run_queued_finisher();
    if (can_act() && is_player_driven()) melee_->run_buffered_attack();
}

void Fighter::physics_process(double delta) {
    const float dt = static_cast<float>(delta);
    if (!(dt > 0.0f)) {
        // A stopped clock still creeps a strike window on, as a held frame would.
        if (!net_puppet) {
            melee_->update_strike(0.0f);
            finishers_->update_timed_actions(0.0f);
        }
        return;
    }

    // 1-2. Network roles: a puppet only shows what the other machine sends.
    if (net_puppet) return;

    // 3. Timers, then a running strike window: the window is sampled on the step, so the frame rate
    // never decides which hits land.
    _count_down_timers(dt);
    melee_->update_strike(dt);

    // 4. What the landing test compares against.
    const bool was_on_floor = is_on_floor();
    _previous_vertical_velocity = velocity.y;

    // 5. Exactly one kind of control.
    if (!can_act())
        _brake_helpless(dt);
    else if (is_ai_driven())
        ai_->_enemy_tick(dt);
    else
        locomotion_->_player_tick(dt);

    // 7. The attack lunge.
    melee_->_apply_attack_drive();

    // 8. Gravity.
    if (!is_on_floor()) velocity.y -= _gravity_now() * dt;

    // 9-10. The slide move and the turf trail.
    move_and_slide(dt);
    paint_->_update_turf_trail();

    // 11. Fall death, once per fall.
    if (global_position().y < FALL_DEATH_Y) {
        if (hp > 0.0f && !_fall_death_latched) {
            _fall_death_latched = true;
            damage_->_die_from_fall();
            return;
        }
    } else {
        _fall_death_latched = false;
    }

    // 12-14. Knockdown, landing, animation.
    damage_->_update_knockdown(dt, velocity_before_move());
    const bool landed = !was_on_floor && is_on_floor();
    if (landed) _land(std::abs(_previous_vertical_velocity));
    animation_->_update_animation_state(landed);

    // 15. The timed actions (the slam, the air shot, the finisher's strikes, the released slash), then
    // queued attacks. They move on at the end of the step, after the move: a dive's speed is set for
    // the next step's gravity and move, and the landing wait sees where this step left the fighter.
    finishers_->update_timed_actions(dt);
    charge_->update_release(dt);
    _run_queued_actions();
    // The tip-motion sample after the step's swings: a spray aims along the motion up to this step.
    brush_->_update_brush_trail(dt);

    // 16. Each external press is seen by exactly one step.
    if (network_controlled) input_->end_step();
}

}  // namespace vantrel
