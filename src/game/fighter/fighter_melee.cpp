/*
 * Turns a press on the ground into a timed strike; a press in the air goes to the finishers
 * instead. do_attack picks the combo tier, sets the cooldown and chain window, starts the clip and
 * the lunge, and fills strike_. update_strike then follows the brush tip through that window,
 * spawns the arc, looks for the rival and hands over to _apply_combo_hit for damage, ki and ink.
 * The strike keeps the action serial it began with, so a cancelled action ends it without effect.
 * Timers move in count_down_timers and the strike clock in update_strike, so a swing needs both to
 * keep being called.
 */
#include "game/fighter/fighter_melee.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_brush.h"
#include "game/world/collision_layers.h"
#include "platform/core/maths.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

using platform::flat;

namespace {

constexpr float MIN_STRIKE_STEP = 0.0001f;  // s
constexpr float SLOW_TIP_MOTION = 0.025f;   // m in one sample: the arc takes the swing's own direction
constexpr float PLAYER_FORGIVENESS = 0.3f;  // m
constexpr float AI_FORGIVENESS = 0.1f;      // m
constexpr float MAX_CHEST_HEIGHT_GAP = 2.25f;  // m
constexpr float CHEST_HEIGHT = 0.82f;          // m

// Stops at exactly zero, which the tests for a finished timer rely on.
void count_down(float& t, float dt) { t = std::max(0.0f, t - dt); }

}  // namespace

void FighterMelee::count_down_timers(float dt) {
    count_down(attack_cd_, dt);
    count_down(combo_window_, dt);
    count_down(attack_buffer_, dt);
    count_down(attack_drive_time, dt);
}

void FighterMelee::run_buffered_attack() {
    // The press must outlast the cooldown on its own timer, and the chain window must still be
    // open; otherwise nothing starts.
    if (attack_buffer_ <= 0.0f || attack_cd_ > 0.0f || combo_window_ <= 0.0f) return;
    // Cleared here because the air branch of do_attack returns before its own reset, and the same
    // press would fire again on the next step.
    attack_buffer_ = 0.0f;
    do_attack();
}

// ---------------------------------------------------------------- starting a light attack

void FighterMelee::do_attack() {
    Fighter& f = f_;
    // The air branch comes before the cooldown test, so attack_cd_ does not hold back an air shot
    // at this point.
    if (!f.is_on_floor()) {
        f.finishers().do_air_shot();
        return;
    }
    if (attack_cd_ > 0.0f) return;

    // An open window moves one tier on; a closed one, or a finished third hit, starts over. With
    // index 1 and 0.3 s left the next hit is tier 2, and the one after is tier 0.
    const int tier = (combo_window_ <= 0.0f || combo_index_ >= 2) ? 0 : combo_index_ + 1;
    combo_index_ = tier;
    const int serial = f.action_serial();

    const ComboClip& clip = COMBO_CLIPS[static_cast<size_t>(tier)];
    const ComboTier& row = COMBO_TIERS[static_cast<size_t>(tier)];
    // The floor keeps the divisions below finite and limits a slow weapon to stretching the times
    // twentyfold.
    const float w = std::max(f.weapon_stat(&WeaponEntry::speed), 0.05f);
    // Playback is multiplied and the times are divided by the same factor, so the picture and the
    // hit stay together. At weapon speed 2 the first hit plays at 2.7, strikes at 0.105 s and
    // lasts 0.2 s.
    const float anim_speed = clip.anim_speed * w;
    const float strike_time = clip.strike_time / w;
    const float swing_length = clip.swing_length / w;

    FighterPresentation& look = f.presentation();
    f.animation().hold_lock(swing_length);
    // Ends a little before the swing does, so a chained hit can cut in: 0.34 s of a 0.4 s first
    // swing at weapon speed 1. The strike window below reads this value, so it has to be set
    // first.
    attack_cd_ = swing_length - (tier < 2 ? 0.06f : 0.02f);
    // Counted from the start of the swing, not its end: after the first hit's 0.34 s cooldown,
    // 0.78 s remain to chain. The third hit closes the window.
    combo_window_ = tier < 2 ? COMBO_WINDOW : 0.0f;
    attack_buffer_ = 0.0f;
    f.locomotion().stop_sneaking();
    f.mobile_sneak = false;

    // Must come before the facing is read, since the lunge, the arc and the strike all use the
    // turned direction.
    _soft_face_attack_target();
    const glm::vec3 forward = f.facing();
    f.animation()._play_animation(clip.clip, 0.04f, anim_speed, true);

    if (tier == 2) {
        const glm::vec3 origin = f.brush().tip() ? f.brush().tip()->global_position()
                                                : f.global_position() + glm::vec3(0, 1.0f, 0) + forward * 0.8f;
        f._record(FinisherWindupEvent{origin, forward, f.ink_color});
    }
    f.presentation()._play_sfx(row.sound, row.sound_db, f.weapon_stat(&WeaponEntry::pitch), SWING_SOUND_DISTANCE);
    _start_attack_drive(forward, row.lunge_speed * f.weapon_stat(&WeaponEntry::lunge), row.lunge_duration);
    look.start_brush_swing(swing_length, row.swing_direction, tier == 2);

    platform::Value ev = platform::Value::object();
    ev["kind"] = "attack";
    ev["combo"] = tier;
    ev["anim"] = clip.clip;
    // Speed and lock are sent after weapon scaling, so a listener can replay the swing without
    // working out the weapon's share.
    ev["anim_speed"] = anim_speed;
    ev["anim_lock"] = swing_length;
    ev["swing_direction"] = row.swing_direction;
    ev["heavy"] = tier == 2;
    f._emit_visual_event(ev);

    // The strike window: the earliest test, the arc and the latest test, from the strike time and the
    // cooldown just set.
    strike_ = Strike{};
    strike_.active = true;
    strike_.serial = serial;
    strike_.tier = tier;
    // For the first hit at weapon speed 1 the rival is tested from 0.15 s, the arc is due at 0.21
    // s and the window shuts at 0.33 s.
    strike_.earliest = std::max(0.05f, strike_time - 0.06f);
    strike_.arc_time = strike_time;
    // Shuts before the cooldown ends, so this strike is settled before the next can begin. The
    // outer maximum keeps a very short swing from closing before its own strike time.
    strike_.latest = std::max(strike_time, std::min(strike_time + 0.16f, attack_cd_ - 0.01f));
    strike_.forward = forward;
}

void FighterMelee::_soft_face_attack_target() {
    Fighter& f = f_;
    Fighter* rival = f.target.get();
    if (!rival) return;
    const glm::vec3 d = flat(rival->global_position() - f.global_position());
    const float dist = glm::length(d);
    // Too near, the direction to the rival is unreliable; too far, the swing keeps the player's
    // own aim.
    if (dist < 0.15f || dist > 5.5f) return;
    const float want = std::atan2(d.x, d.z);
    const float have = f.facing_yaw();
    // Wraps the difference to half a turn either way, so the turn takes the short side. From 3.0
    // to -3.0 rad it is about 0.28 rather than -6, and a player turns by about 0.18 of that.
    const float diff = std::remainder(want - have, platform::TAU);
    f.set_facing_yaw(have + diff * (f.is_ai_driven() ? 0.42f : 0.64f));
}

// ---------------------------------------------------------------- the strike window

void FighterMelee::update_strike(float delta) {
    if (!strike_.active) return;
    Fighter& f = f_;
    if (f._action_cancelled(strike_.serial)) {
        strike_.active = false;  // no arc, no hit, no paint
        return;
    }
    strike_.elapsed += std::max(delta, MIN_STRIKE_STEP);
    const platform::Node3D* tip = f.brush().tip();
    bool done = false;
    glm::vec3 tip_motion(0.0f);
    if (!tip) {
        done = true;  // nothing to follow: arc and test happen at once
    } else {
        const glm::vec3 at = tip->global_position();
        // Sampling starts before the earliest test, so a direction is usually ready when the arc
        // is due. The first sample has nothing to compare with and leaves the motion at zero.
        if (strike_.has_tip_sample) tip_motion = at - strike_.tip_previous;
        strike_.tip_previous = at;
        strike_.has_tip_sample = true;
        if (strike_.elapsed >= strike_.earliest) {
            const ComboTier& row = COMBO_TIERS[static_cast<size_t>(strike_.tier)];
            if (!strike_.arc_spawned && strike_.elapsed >= strike_.arc_time) _spawn_arc(tip_motion);
            // Tested on each step until someone is found, then kept: a rival who leaves the cone
            // before the arc appears is still hit.
            if (!strike_.victim)
                strike_.victim = _resolve_brush_hit_target(row.range * f.weapon_stat(&WeaponEntry::reach),
                                                           row.arc_radius * f.weapon_stat(&WeaponEntry::arc));
            // An early catch waits for the arc, so damage does not land before the swing is seen.
            if (strike_.victim && strike_.arc_spawned) done = true;
        }
        if (strike_.elapsed >= strike_.latest) done = true;
    }
    if (!done) return;
    // Zero motion makes the arc take the swing's own direction, as when there is no tip.
    if (!strike_.arc_spawned) _spawn_arc(glm::vec3(0.0f));
    if (!strike_.victim) {
        const ComboTier& row = COMBO_TIERS[static_cast<size_t>(strike_.tier)];
        strike_.victim = _resolve_brush_hit_target(row.range * f.weapon_stat(&WeaponEntry::reach),
                                                   row.arc_radius * f.weapon_stat(&WeaponEntry::arc));
    }
    // Cleared before the hit is applied, so listeners that run inside take_damage no longer see a
    // running strike.
    strike_.active = false;
    _apply_combo_hit();
}

void FighterMelee::_spawn_arc(const glm::vec3& tip_motion) {
    Fighter& f = f_;
    strike_.arc_spawned = true;
    const int tier = strike_.tier;
    const ComboTier& row = COMBO_TIERS[static_cast<size_t>(tier)];
    glm::vec3 direction = tip_motion;
    if (glm::length(tip_motion) <= SLOW_TIP_MOTION) {
        // For a forward of +Z this side is +X, and the tier's swing_direction of 1 or -1 mirrors
        // the sweep. The forward must not be vertical, or the cross product has no length to
        // normalise.
        const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), strike_.forward));
        direction = strike_.forward * 0.82f + side * 0.46f * row.swing_direction;
        if (tier == 2) direction += glm::vec3(0, -0.18f, 0);
        direction = glm::normalize(direction);
    }
    f.paint()._spawn_swing_arc(tier == 2, tier, direction);
    if (tier != 2) return;
    const platform::Node3D* tip = f.brush().tip();
    const glm::vec3 origin = tip ? tip->global_position()
                                 : f.global_position() + glm::vec3(0, 1.0f, 0) + strike_.forward * 0.8f;
    f._record(MangaImpactBurstEvent{origin, f.ink_color});
}

void FighterMelee::_apply_combo_hit() {
    Fighter& f = f_;
    const int tier = strike_.tier;
    const ComboTier& row = COMBO_TIERS[static_cast<size_t>(tier)];
    const glm::vec3 forward = strike_.forward;
    // The victim may have been freed or removed from the tree since it was caught, so both are
    // checked again.
    if (Fighter* victim = strike_.victim.get(); victim && victim->is_inside_tree()) {
        glm::vec3 dir = flat(victim->global_position() - f.global_position());
        // With the two fighters on the same spot there is no direction to normalise, so the push
        // follows the swing.
        dir = glm::length(dir) < 0.01f ? forward : glm::normalize(dir);
        const float damage = row.damage * f.weapon_stat(&WeaponEntry::damage);
        float knock = row.knockback * f.weapon_stat(&WeaponEntry::knock);
        // A weak weapon cannot take the third hit below the minimum: 7.2 at a knock factor of 0.9
        // is 6.48 and is raised to 7.0.
        if (tier == 2) knock = std::max(knock, TIER2_MIN_KNOCKBACK);
        const platform::Ref<Fighter> held = victim;
        // A refused hit gives no stun, ki, hit signal or floor ink.
        if (victim->damage().take_damage(damage, dir * knock)) {
            // The victim's own listeners ran inside take_damage: look it up again before touching it.
            if (Fighter* v = held.get()) {
                v->apply_stun(row.stun);
                f.gain_ki(row.ki);
                const glm::vec3 at = v->global_position();
                f.hit_landed.emit(at + glm::vec3(0, HIT_POINT_HEIGHT, 0), f.ink_color, row.strength);
                f.paint()._paint_floor(at, row.floor_ink * f.weapon_stat(&WeaponEntry::paint));
            }
        }
    }
    // From here on the steps run on a miss too: the enemy well, the wall ink and the nova crescent
    // do not depend on a victim.
    f.charge()._hit_enemy_well(f.global_position() + forward * 1.5f + glm::vec3(0, 0.9f, 0), WELL_HIT_RADIUS,
                      row.well_damage);
    f.paint()._paint_attack_surface(row.wall_ink * f.weapon_stat(&WeaponEntry::paint));
    if (tier == 2 && f.locomotion()._has_ability("nova")) f.finishers()._nova_crescent(forward);
}

// ---------------------------------------------------------------- the hit cone and the line of sight

Fighter* FighterMelee::_resolve_brush_hit_target(float max_range, float arc_radius) const {
    const Fighter& f = f_;
    Fighter* rival = f.target.get();
    if (!rival || !rival->is_inside_tree() || !_has_line_to(rival)) return nullptr;
    const bool ai = f.is_ai_driven();
    if (ai) {
        // An AI's reach factor scales both sizes, the arc slightly less: at reach 1 the arc
        // shrinks to 0.96 of its value.
        max_range *= f.ai().reach;
        arc_radius *= f.ai().reach - 0.04f;
    }
    const glm::vec3 me = f.global_position() + glm::vec3(0, CHEST_HEIGHT, 0);
    const glm::vec3 them = rival->global_position() + glm::vec3(0, CHEST_HEIGHT, 0);
    if (std::abs(them.y - me.y) > MAX_CHEST_HEIGHT_GAP) return nullptr;
    const float forgiveness = ai ? AI_FORGIVENESS : PLAYER_FORGIVENESS;
    const glm::vec3 offset = flat(them - me);
    const float dist = glm::length(offset);
    if (dist > max_range + forgiveness) return nullptr;
    // Overlapping fighters hit whatever the facing, and the division by dist below stays valid.
    if (dist < 0.01f) return rival;
    const glm::vec3 forward = f.facing();
    const glm::vec3 side(forward.z, 0.0f, -forward.x);
    const float along = glm::dot(offset, forward);
    const float lateral = std::abs(glm::dot(offset, side));
    if (along < -0.1f) return nullptr;
    // Widens with distance, so it is a cone with a blunt start. For a player's first hit with a
    // neutral weapon the half width grows from 1.46 m beside the body to 1.68 m at the full 3.1 m.
    const float width = arc_radius + forgiveness + std::clamp(along / max_range, 0.0f, 1.0f) * 0.22f;
    if (lateral > width) return nullptr;
    // Cuts off the sides that the generous width would allow up close: about 87 degrees from the
    // facing for a player, about 80 for an AI.
    if (glm::dot(forward, offset / dist) < (ai ? 0.18f : 0.05f)) return nullptr;
    return rival;
}

bool FighterMelee::_has_line_to(const platform::Node3D* node) const {
    if (!node || !node->is_inside_tree()) return false;
    const platform::SceneTree* tree = f_.tree();
    auto* world = tree ? tree->find_service<platform::PhysicsWorld>() : nullptr;
    if (!world) return true;  // no geometry: nothing can stand between them
    // One clear ray is enough, so low cover that blocks the lower ray does not protect from a hit
    // over it.
    for (const float height : {0.9f, 1.5f}) {
        platform::RayQuery q;
        q.from = f_.global_position() + glm::vec3(0, height, 0);
        q.to = node->global_position() + glm::vec3(0, height, 0);
        q.collision_mask = WORLD_LAYER;
        q.exclude.push_back(&f_);
        if (!world->intersect_ray(q)) return true;
    }
    return false;
}

float FighterMelee::_distance_point_to_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.00001f) return glm::distance(p, a);
    // The clamp keeps the nearest point on the segment: for a segment from x 0 to 2 and a point at
    // x 3, t is 1.5 and becomes 1, the end point.
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

bool FighterMelee::is_attack_threatening() const {
    const FighterPresentation& look = f_.presentation();
    const FighterAnimation& clips = f_.animation();
    // The lock has to be running as well, so an attack clip still set after its lock has ended is
    // not a threat.
    return look.brush_swing_active || (clips.anim_lock() > 0.0f && clips._is_weapon_attack_animation());
}

// ---------------------------------------------------------------- the lunge

void FighterMelee::_start_attack_drive(const glm::vec3& direction, float speed, float duration) {
    glm::vec3 d = flat(direction);
    // A direction with almost no horizontal part falls back to the facing.
    d = glm::length(d) < 0.01f ? f_.facing() : glm::normalize(d);
    attack_drive_direction = d;
    attack_drive_speed = speed * (f_.is_ai_driven() ? AI_LUNGE_SCALE : 1.0f);
    // The minimum keeps the ratio in _apply_attack_drive from dividing by zero.
    attack_drive_duration = std::max(duration, 0.01f);
    attack_drive_time = attack_drive_duration;
}

void FighterMelee::_apply_attack_drive() {
    if (attack_drive_time <= 0.0f || glm::length(attack_drive_direction) < 1e-4f) return;
    const float ratio = std::clamp(attack_drive_time / attack_drive_duration, 0.0f, 1.0f);
    // The pull is strongest at the start, 0.78, and eases to 0.38 as time runs out, handing
    // control back gradually. Vertical velocity is left alone, so gravity still acts.
    const float weight = glm::mix(0.38f, 0.78f, ratio);
    const glm::vec3 want = attack_drive_direction * attack_drive_speed;
    f_.velocity.x = glm::mix(f_.velocity.x, want.x, weight);
    f_.velocity.z = glm::mix(f_.velocity.z, want.z, weight);
}

void FighterMelee::clear_attack_drive() {
    attack_drive_direction = glm::vec3(0.0f);
    attack_drive_speed = 0.0f;
    attack_drive_duration = 0.0f;
    attack_drive_time = 0.0f;
    // Dropping the lunge also drops a pending strike, so a swing not yet resolved deals no hit.
    // Cooldown and combo state stay.
    strike_ = Strike{};
}

}  // namespace vantrel
