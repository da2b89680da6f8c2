/*
 * Holds a fighter's shared state, such as health, ink, stun and facing, and ties together the
 * parts that handle input, movement, melee, charging, finishers and the rest. Each part is owned
 * here and gets a reference back to the fighter. Interrupting an action reaches across several
 * parts at once, and ink spent or gained here ends with the status part updating its values. The
 * state hash gathers values from the fighter and its parts into one sequence.
 */
#include "game/fighter/fighter.h"

#include <algorithm>
#include <cmath>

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
#include "game/fighter/fighter_weapon.h"
#include "game/fighter/fighter_world.h"
#include "platform/anim/animation_world.h"
#include "platform/core/state_hash.h"
#include "platform/core/maths.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

// The parts are created while the fighter is still under construction, so a part's constructor
// must not reach through it to a part that does not exist yet.
Fighter::Fighter(std::string name)
    : platform::CharacterBody3D(std::move(name)),
      input_(std::make_unique<FighterInput>(*this)),
      locomotion_(std::make_unique<FighterLocomotion>(*this)),
      presentation_(std::make_unique<FighterPresentation>(*this)),
      animation_(std::make_unique<FighterAnimation>(*this)),
      brush_(std::make_unique<FighterBrush>(*this)),
      weapon_(std::make_unique<FighterWeapon>(*this)),
      melee_(std::make_unique<FighterMelee>(*this)),
      damage_(std::make_unique<FighterDamage>(*this)),
      charge_(std::make_unique<FighterCharge>(*this)),
      finishers_(std::make_unique<FighterFinishers>(*this)),
      paint_(std::make_unique<FighterPaint>(*this)),
      status_(std::make_unique<FighterStatus>(*this)),
      ai_(std::make_unique<FighterAi>(*this)) {}

Fighter::~Fighter() = default;

// ---------------------------------------------------------------- world, clocks, painting

int64_t Fighter::_now_msec() const {
    return tree() ? tree()->ticks_msec() : 0;
}

platform::Input* Fighter::_input() const {
    return tree() ? &platform::Input::of(*tree()) : nullptr;
}

void Fighter::_emit_visual_event(const platform::Value& event) {
    network_visual_event.emit(event);
}

void Fighter::set_camera_fade(float amount) { presentation_->set_camera_fade(amount); }

// ---------------------------------------------------------------- shared operations

void Fighter::set_input_enabled(bool enabled) {
    // The flag changes first, so can_act is already false while the running work is cancelled.
    // Enabling again restores nothing that was cancelled.
    input_enabled = enabled;
    if (enabled) return;
    locomotion_->_set_charging(false);
    _interrupt_actions();
    charge_->_cancel_attack_charge();
}

void Fighter::_interrupt_actions() {
    // A copy of the serial taken before an interruption no longer matches afterwards.
    ++action_serial_;
    melee_->break_combo();
    finishers_->drop_queued_finisher();
}

// Overspending is not refused: with 5 ink, a cost of 8 leaves 0, so a caller that needs the full
// price has to check first.
void Fighter::consume_ki(float amount) {
    if (!std::isfinite(amount)) return;
    ink = std::max(0.0f, ink - amount);
    status_->_update_status_values();
}

void Fighter::gain_ki(float amount) {
    // Written as a negated comparison so that NaN is rejected too; an infinite gain passes and
    // fills ink to max_ink.
    if (!(amount > 0.0f) || ink >= max_ink) return;
    ink = std::min(max_ink, ink + amount);
    status_->_update_status_values();
}

void Fighter::apply_stun(float duration, bool ignore_invuln) {
    if (invuln > 0.0f && !ignore_invuln) return;
    if (!std::isfinite(duration)) return;
    // Stuns do not add up, the longer one wins: 0.3 s on top of 0.4 s remaining leaves 0.4 s.
    stun_time = std::max(stun_time, duration);
}

bool Fighter::can_act() const {
    return input_enabled && stun_time <= 0.0f && damage_->knockdown_phase == 0 && hp > 0.0f;
}

// ---------------------------------------------------------------- facing

glm::vec3 Fighter::facing() const {
    // Local +Z is forward. Height is removed, and a fighter pointing almost straight up or down
    // gets a fixed direction instead of a division by nearly zero.
    glm::vec3 f = global_transform().basis * glm::vec3(0, 0, 1);
    f.y = 0.0f;
    const float len = glm::length(f);
    return len < 0.01f ? glm::vec3(0, 0, -1) : f / len;
}

float Fighter::facing_yaw() const {
    const glm::vec3 f = facing();
    // Taking x before z makes yaw 0 face +Z and a quarter turn face +X, which matches the rotation
    // about Y in set_facing_yaw.
    return std::atan2(f.x, f.z);
}

void Fighter::set_facing_yaw(float yaw) {
    if (!std::isfinite(yaw)) return;
    set_rotation({0.0f, yaw, 0.0f});
}

// k is the share of the angle left after one second: k = 0.01 and dt = 0.5 leave 0.1, so 90% is
// turned. Splitting the time into smaller steps multiplies to the same result. The remainder picks
// the shorter way round, so going from 3.0 to -3.0 turns by about 0.28.
void Fighter::_turn_toward(const glm::vec3& direction, float k, float dt) {
    const glm::vec2 flat(direction.x, direction.z);
    if (glm::length(flat) < 1e-4f) return;
    const float want = std::atan2(flat.x, flat.y);
    const float have = facing_yaw();
    float diff = std::remainder(want - have, platform::TAU);
    const float fraction = 1.0f - std::pow(k, dt);
    set_facing_yaw(have + diff * fraction);
}

// Lands exactly on the target when it is within reach, without overshoot; from (0, 0) to (3, 4) by
// 1 gives (0.6, 0.8).
glm::vec2 Fighter::_move_toward(glm::vec2 from, glm::vec2 to, float amount) {
    const glm::vec2 d = to - from;
    const float len = glm::length(d);
    if (len <= amount || len < 1e-6f) return to;
    return from + d / len * amount;
}

std::shared_ptr<platform::Mesh> Fighter::_unit_sphere(float height_ratio, int radial_segments, int rings) {
    return platform::sphere_mesh(1.0f, height_ratio, radial_segments, rings);
}

float Fighter::current_pose_delta() const {
    platform::SceneTree* t = tree();
    const auto* anim = t ? t->find_service<platform::AnimationWorld>() : nullptr;
    // Step-driven animation advances by the scaled physics step, so poses do not depend on the
    // frame rate.
    if (anim && anim->driven_by_steps()) return static_cast<float>(t->physics_step_seconds() * t->time_scale());
    return current_frame_delta();
}

// Hashes can be compared only between runs that add the same values in the same order, so a change
// to this list has to reach both sides.
void Fighter::hash_state(platform::StateHash& h) const {
    h.add(global_position());
    h.add(velocity);
    h.add(facing_yaw());
    const FighterMelee& m = *melee_;
    const FighterFinishers& fin = *finishers_;
    for (float v : {hp, ink, dash_cd, m.attack_cd(), invuln, shield_time, stun_time, m.combo_window(),
                    m.attack_buffer(), surge_time, fin.launched_time(), animation_->anim_lock()})
        h.add(v);
    h.add(m.combo_index());
    h.add(action_serial_);
    h.add(fin.air_combo_count());
    h.add(fin.ki_finisher_queued());
    h.add(is_on_floor());
    const FighterLocomotion& l = *locomotion_;
    for (bool b : {l.sprinting, l.sneaking, l.ki_jump_active, l.is_hovering, l.double_jump_used, l.charging}) h.add(b);
    for (float v : {l.sneak_suppress_time, l.dash_time, l.coyote_time, l.jump_buffer_time, l.hover_elapsed}) h.add(v);
    h.add(static_cast<uint64_t>(l.last_forward_press_msec));
    h.add(static_cast<uint64_t>(l.last_shift_press_msec));
    h.add(damage_->knockdown_phase);
    h.add(damage_->knockdown_timer);
    h.add(melee_->strike_running());
    h.add(charge_->charging_attack);
    h.add(charge_->charge_level);
    h.add(charge_->attack_hold_time);
    h.add(charge_->release_running());
    h.add(charge_->release_elapsed());
    // Inactive entries are added as well, which keeps their place in the sequence.
    for (const FighterFinishers::TimedState& t : finishers_->timed_state()) {
        h.add(t.active);
        h.add(t.stage);
        h.add(t.elapsed);
    }
    ai_->hash_state(h);
    h.add(brush_->_brush_trail_ready);
    h.add(brush_->_brush_trail_previous);
    h.add(brush_->_brush_trail_cooldown);
}

}  // namespace vantrel
