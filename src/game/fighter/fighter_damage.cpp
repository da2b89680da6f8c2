/*
 * Takes hits on a fighter and carries out what follows from them: shield, lost health, recoil,
 * stun, knockdown and death, with the full heal that undoes it all. Blows, falls and the shoulder
 * bash all go through take_damage, which scales the hit and then chooses between a knockdown, a
 * death throw and a plain push. A knockdown is a phase number, 0 when none is running, that
 * _update_knockdown carries from flight to lying to rising. That update belongs after the
 * fighter's move, since it reads the move's collisions and the velocity from before it.
 */
#include "game/fighter/fighter_damage.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_status.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/step_ink.h"
#include "game/shell/camera_rig.h"
#include "game/world/collision_layers.h"
#include "platform/core/maths.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

using platform::flat;

namespace {

// For a unit normal this admits surfaces up to about 27 degrees off the vertical; steeper tilts
// count as floor or ceiling. The splash and the knockdown's bounce share the limit.
constexpr float WALL_NORMAL_MAX_Y = 0.45f;

void count_down(float& t, float dt) { t = std::max(0.0f, t - dt); }

// Yaw 0 looks along +Z, and (1, 0, 0) gives a quarter turn.
float yaw_of(const glm::vec3& d) { return std::atan2(d.x, d.z); }

}  // namespace

void FighterDamage::count_down_timers(float dt) {
    count_down(hit_recoil_time, dt);
}

float FighterDamage::outgoing_damage_mult() const {
    return f_.damage_mult * (f_.surge_time > 0.0f ? SURGE_DAMAGE_SCALE : 1.0f);
}

// take_damage is not told who struck, so the fighter's current target stands for the attacker;
// with no target the damage is unscaled.
float FighterDamage::_attacker_damage_mult() const {
    const Fighter* rival = f_.target.get();
    return rival ? rival->damage().outgoing_damage_mult() : 1.0f;
}

glm::vec4 FighterDamage::_attacker_ink_color() const {
    const Fighter* rival = f_.target.get();
    return rival ? rival->ink_color : f_.ink_color;
}

// ---------------------------------------------------------------- applying a hit

bool FighterDamage::take_damage(float amount, const glm::vec3& knockback_in, bool pierce_shield) {
    // Returns true when the hit counts as landed. False means it was ignored, malformed or wholly
    // absorbed by the shield, and callers use this to decide on their own follow-up.
    Fighter& f = f_;
    // 1. The host alone applies damage: a copy reports the hit as landed so the attacker's local
    // follow-up runs.
    if (f.net_predicted || f.net_puppet) return true;
    // 2.
    if (f.invuln > 0.0f || f.hp <= 0.0f) return false;
    // A NaN amount would come out of the std::max below as 0 hp and kill at once; a NaN push would
    // stay in the velocity.
    if (!std::isfinite(amount) || !std::isfinite(knockback_in.x) || !std::isfinite(knockback_in.y) ||
        !std::isfinite(knockback_in.z))
        return false;
    glm::vec3 knockback = knockback_in;
    // 3-5.
    float raw_knock = glm::length(flat(knockback));
    // raw_knock was measured just above, before any scaling against the AI, so a softened push can
    // still knock down. The shield lowers both.
    amount *= _attacker_damage_mult();
    const Fighter* rival = f.target.get();
    // A human player's rule against the AI; a fighter the AI drives (the runner's autopilot) plays the
    // rival's rules and is not spared.
    if (!f.is_enemy && !f.is_ai_driven() && rival && rival->is_local_ai()) {
        amount *= VS_AI_DAMAGE_SCALE;
        knockback *= VS_AI_KNOCK_SCALE;
    }
    // 6.
    f.charge()._cancel_attack_charge();
    // By now the charge is already lost, even if the shield stops the whole hit.
    if (f.shield_time > 0.0f && !pierce_shield) {
        f._record(ShieldBlockEvent{f.global_position() + glm::vec3(0, 1.0f, 0), f.ink_color});
        // With a ratio of 0.5 and neither cap reached, a hit of 20 leaves 10, and 1 - 0.36 = 0.64
        // of the push.
        const float blocked = amount * std::clamp(shield_block_ratio, 0.0f, MAX_SHIELD_BLOCK);
        amount = std::max(0.0f, amount - blocked);
        const float keep = 1.0f - std::clamp(shield_block_ratio * 0.72f, 0.0f, MAX_SHIELD_KNOCK_CUT);
        knockback *= keep;
        raw_knock *= keep;
        // A hit this small after the block ends here: no health lost, no flash, no recoil, no
        // push.
        if (amount <= 0.01f) return false;
    }
    // 9-10.
    f.hp = std::max(0.0f, f.hp - amount);
    f.presentation().flash_hit();
    f._interrupt_actions();
    // 11-13.
    const glm::vec3 knock_flat = flat(knockback);
    // A fighter already in a knockdown is not thrown again from the start; a further strong hit
    // just adds its push.
    const bool knocked_down = f.hp > 0.0f && raw_knock >= KNOCKDOWN_THRESHOLD && knockdown_phase == 0;
    _splash_wall_behind(knock_flat, amount);
    if (knocked_down) {
        _start_knockdown(knock_flat);
    } else if (f.hp <= 0.0f) {
        const float len = glm::length(knock_flat);
        // A push too weak to have a direction throws the body backwards.
        const glm::vec3 d = len < 0.01f ? -f.facing() : knock_flat / len;
        // A push of 5 gives 5 * 1.2 + 4 = 10 m/s, and no push at all still gives 7. The throw
        // replaces the old velocity, where a plain hit adds to it.
        const float speed = std::clamp(len * 1.2f + 4.0f, 7.0f, 13.0f);
        f.velocity = d * speed + glm::vec3(0, 5.2f, 0);
        // Turned against the flight, so the body travels back first.
        f.set_facing_yaw(yaw_of(-d));
    } else {
        f.velocity += knockback;
    }
    // 14-16.
    hit_recoil_duration = std::clamp(0.13f + amount * 0.0018f, 0.14f, 0.22f);
    hit_recoil_time = hit_recoil_duration;
    // A hit of 20 gives 0.71; anything from 28 up gives the full 1, and below about 10.6 it stays
    // at 0.38.
    hit_recoil_amount = std::clamp(amount / 28.0f, 0.38f, 1.0f);
    const float side = glm::dot(knockback, f.global_transform().basis * glm::vec3(1, 0, 0));
    // The roll follows the side the push goes to; a push with no sideways part takes a fixed side
    // for each kind of fighter.
    hit_recoil_roll = side > 0.0f ? 1.0f : side < 0.0f ? -1.0f : (f.is_enemy ? -1.0f : 1.0f);
    // The longer stun wins, so a light hit (20 gives 0.12 s) cannot shorten the one a knockdown
    // has set.
    f.stun_time = std::max(f.stun_time, std::clamp(amount * 0.006f, 0.04f, 0.18f));
    f.status()._update_status_values();
    // 17. Listeners of died may change anything; nothing here reads the fighter after it.
    if (f.hp <= 0.0f) {
        _go_down();
        f.died.emit();
    }
    return true;
}

void FighterDamage::_splash_wall_behind(const glm::vec3& knock_flat, float amount) {
    const float len = glm::length(knock_flat);
    FighterWorld* w = f_._world();
    // Weak pushes leave no mark, and without ink painting the rays would serve nothing.
    if (len < 0.5f || !w || !w->has_ink_painting()) return;
    const platform::SceneTree* tree = f_.tree();
    auto* physics = tree ? tree->find_service<platform::PhysicsWorld>() : nullptr;
    if (!physics) return;
    const glm::vec3 d = knock_flat / len;
    const glm::vec3 perpendicular(-d.z, 0.0f, d.x);
    // A push of 10 looks 6.5 m behind the fighter; on the next line a hit of 20 gives a blot of
    // radius 1.25.
    const float reach = std::clamp(3.0f + len * 0.35f, 3.5f, 7.5f);
    const float radius = std::clamp(0.55f + amount * 0.035f, 0.65f, 1.55f);
    platform::Random& rng = f_.tree()->rng();
    // Two rays, at body and head height, the upper one leaving a smaller blot. Each makes its two
    // random draws before the cast, so hits and misses use up the same number.
    for (const auto& [height, scale] : {std::pair{1.05f, 1.0f}, std::pair{1.75f, 0.72f}}) {
        // The sideways part is at most 0.35 * 0.3 = 0.105, about 6 degrees off the push.
        const glm::vec3 aim =
            glm::normalize(d + perpendicular * static_cast<float>(rng.randf_range(-0.35, 0.35)) * 0.3f);
        platform::RayQuery q;
        q.from = f_.global_position() + glm::vec3(0, height, 0);
        q.to = q.from + aim * reach + glm::vec3(0, static_cast<float>(rng.randf_range(-0.2, 0.5)), 0);
        q.collision_mask = WORLD_LAYER;
        q.exclude.push_back(&f_);
        const auto hit = physics->intersect_ray(q);
        if (!hit || std::abs(hit->normal.y) > WALL_NORMAL_MAX_Y) continue;
        w->paint_ink(hit->position, hit->normal, _attacker_ink_color(), radius * scale);
    }
}

// ---------------------------------------------------------------- death and knockdown

void FighterDamage::_go_down(bool disable_input) {
    Fighter& f = f_;
    if (disable_input) f.set_input_enabled(false);
    f._interrupt_actions();
    // Has to come before the lock below: cancelling a charge releases any lock longer than 5 s and
    // would free the death pose.
    f.charge()._cancel_attack_charge();
    // Ends a running knockdown, whose last phase would otherwise stand the body up and release the
    // lock.
    knockdown_phase = 0;
    FighterPresentation& look = f.presentation();
    look.stop_brush_swing();
    f.locomotion()._set_charging(false);
    f.animation().hold_lock(99.0f);
    const std::string clip = f.animation()._has_clip(death_animation) ? death_animation : "die";
    f.animation()._play_animation(clip, 0.06f, 1.0f, true);
}

void FighterDamage::_start_knockdown(const glm::vec3& knock_flat) {
    Fighter& f = f_;
    f._interrupt_actions();
    knockdown_phase = 1;
    knockdown_timer = 0.0f;
    knockdown_wall_splat_done = false;
    const float len = glm::length(knock_flat);
    const glm::vec3 d = len < 0.01f ? -f.facing() : knock_flat / len;
    // A push of 10 flies at 10.5 m/s and rises at 5.4. The lower bounds matter when the push was
    // scaled down after the knockdown was decided.
    f.velocity = d * std::clamp(len * 1.05f, 8.0f, 12.5f) +
                 glm::vec3(0, std::clamp(3.4f + len * 0.2f, 4.6f, 7.2f), 0);
    f.set_facing_yaw(yaw_of(-d));
    // An upper allowance only: the end of the rise sets the stun back to zero.
    f.stun_time = std::max(f.stun_time, 6.0f);
    FighterPresentation& look = f.presentation();
    f.animation().hold_lock(99.0f);
    look.stop_brush_swing();
    f.locomotion()._set_charging(false);
    // The phases run on their timer, so a body without this clip still falls, lies and gets up.
    if (f.animation()._has_clip("knock_fall")) f.animation()._play_animation("knock_fall", 0.05f, KNOCKDOWN_FALL_SPEED, true);
}

void FighterDamage::_update_knockdown(float delta, const glm::vec3& velocity_before_move) {
    Fighter& f = f_;
    if (knockdown_phase == 0) return;
    if (f.hp <= 0.0f) {
        knockdown_phase = 0;
        return;
    }
    knockdown_timer += delta;
    switch (knockdown_phase) {
        case 1: {
            // One wall per knockdown: the first steep contact paints, bounces and sets the flag;
            // later ones do nothing.
            if (!knockdown_wall_splat_done) {
                for (const platform::KinematicCollision& c : f.slide_collisions()) {
                    if (std::abs(c.normal.y) >= WALL_NORMAL_MAX_Y) continue;
                    knockdown_wall_splat_done = true;
                    const glm::vec3 at = c.position + glm::vec3(0, 0.4f, 0);
                    if (FighterWorld* w = f._world()) {
                        w->paint_ink(at, c.normal, _attacker_ink_color(), 1.45f);
                        w->events().push(WallImpactEvent{at, c.normal, _attacker_ink_color()});
                    }
                    // The slide has already taken off the part into the wall: bounce what it flew with.
                    f.velocity.x = velocity_before_move.x * -0.25f;
                    // A quarter of the flight speed, reversed: 8 m/s towards the wall comes back
                    // as 2. The vertical speed is left as it is.
                    f.velocity.z = velocity_before_move.z * -0.25f;
                    break;
                }
            }
            // Floor contact counts only after 80% of the fall clip at its played speed, so a
            // fighter still touching the ground at the throw does not land at once.
            // FLYING_MAX_TIME ends a flight that never finds a floor.
            const float landed_after = 0.8f * (FALL_CLIP_LENGTH / KNOCKDOWN_FALL_SPEED);
            if ((f.is_on_floor() && knockdown_timer >= landed_after) || knockdown_timer > FLYING_MAX_TIME) {
                knockdown_phase = 2;
                knockdown_timer = 0.0f;
                // Covers lying, rising and 0.3 s more, and never shortens a longer protection.
                f.invuln = std::max(f.invuln, KNOCKDOWN_LIE_TIME + GETUP_CLIP_LENGTH / KNOCKDOWN_GETUP_SPEED + 0.3f);
                float pitch = 1.0f;
                if (f.tree()) pitch = static_cast<float>(f.tree()->cosmetic_rng().randf_range(0.92, 1.05));
                f.presentation()._play_sfx(BODY_FALL_SOUND, -2.0f, pitch, 36.0f);
            }
            break;
        }
        case 2:
            if (knockdown_timer >= KNOCKDOWN_LIE_TIME) {
                knockdown_phase = 3;
                knockdown_timer = 0.0f;
                if (f.animation()._has_clip("knock_getup"))
                    f.animation()._play_animation("knock_getup", 0.22f, KNOCKDOWN_GETUP_SPEED, true);
                f.presentation()._play_sfx(GET_UP_SOUND, -7.0f, 1.0f, 26.0f);
            }
            break;
        // Phase 3, the rise. It ends at 94% of the clip, while the protection given at landing
        // still has time left; the max below keeps at least 0.25 s of it.
        default:
            if (knockdown_timer >= (GETUP_CLIP_LENGTH / KNOCKDOWN_GETUP_SPEED) * 0.94f) {
                knockdown_phase = 0;
                knockdown_timer = 0.0f;
                f.stun_time = 0.0f;
                f.animation().release_lock();
                f.invuln = std::max(f.invuln, 0.25f);
            }
            break;
    }
}

// ---------------------------------------------------------------- resets

void FighterDamage::heal_full() {
    Fighter& f = f_;
    // Clears running actions first; this function then resets what that helper leaves alone:
    // health, ink, shield, stun and the knockdown.
    _reset_transient_state();
    f.reset_physics_interpolation();
    knockdown_phase = 0;
    knockdown_timer = 0.0f;
    FighterPresentation& look = f.presentation();
    f.animation().release_lock();
    f.animation().forget_running();
    f.stun_time = 0.0f;
    if (look.body_root) look.body_root->set_rotation(glm::vec3(0.0f));
    f.hp = f.max_hp;
    f.ink = 0.0f;
    f.shield_time = 0.0f;
    shield_block_ratio = 0.0f;
    // Gives back the control that _go_down took away.
    f.set_input_enabled(true);
    f.locomotion().stop_sprint();
    if (f.is_ai_driven()) f.ai().on_full_heal();
    // Comes last, once health, ink and shield have their new values.
    f.status()._update_status_values();
}

void FighterDamage::_reset_transient_state() {
    Fighter& f = f_;
    f._interrupt_actions();
    f.charge()._cancel_attack_charge();
    f.animation().reset_clip_speed();
    f._fall_death_latched = false;
    f.surge_time = 0.0f;
    f.locomotion().reset_transient();
    f.finishers().reset_transient();
    f.melee().clear_attack_drive();
    f.melee().reset_combo();
    f.ai().reset_transient();
}

void FighterDamage::_die_from_fall() {
    Fighter& f = f_;
    // A fighter already dead leaves no second splash.
    if (f.hp <= 0.0f) return;
    record_painted(f, ProjectileImpactEvent{f.global_position(), f.ink_color, true});
    f.velocity = glm::vec3(0.0f);
    // Protection left from an earlier hit would make take_damage refuse the fall.
    f.invuln = 0.0f;
    // Eight times full health still kills after any scaling above one eighth, and piercing keeps a
    // raised shield from taking its share.
    take_damage(8.0f * f.max_hp, glm::vec3(0.0f), true);
}

void FighterDamage::_update_shoulder_bash() {
    Fighter& f = f_;
    Fighter* rival = f.target.get();
    if (!f.locomotion()._has_ability("ryker") || bash_hit_done || !rival || !rival->is_inside_tree()) return;
    const glm::vec3 offset = flat(rival->global_position() - f.global_position());
    const float dist = glm::length(offset);
    // Closer than 1 cm there is no direction to push in.
    if (dist < 0.01f || dist > BASH_REACH) return;
    const glm::vec3 dir = offset / dist;
    const glm::vec3 dash = f.locomotion().dash_direction;
    // For a dash of unit length, 0.3 admits a rival up to about 72 degrees to either side. The
    // line check comes last, when all else has passed.
    if (glm::dot(flat(dash), dir) < 0.3f || !f.melee()._has_line_to(rival)) return;
    // Spent before the damage is tried, so a blocked or ignored bash is used up too.
    bash_hit_done = true;
    f.charge()._hit_enemy_well(f.global_position() + flat(dash) * 1.4f, 1.6f, BASH_DAMAGE);
    // A killing bash emits died, whose listeners may free the rival, so it is looked up again
    // before its position is read.
    const platform::Ref<Fighter> held = rival;
    if (rival->damage().take_damage(BASH_DAMAGE, dir * 9.5f + glm::vec3(0, 2.0f, 0))) {
        if (Fighter* r = held.get()) f.hit_landed.emit(r->global_position() + glm::vec3(0, 0.9f, 0), f.ink_color, 0.16f);
        if (f.camera_rig) f._record(CameraPunchEvent{f.camera_rig, 0.22f});
    }
}

}  // namespace vantrel
