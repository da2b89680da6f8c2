/*
 * Flies a crescent of ink straight ahead from a thrower, painting the floor as it goes. launch
 * fixes the direction, the sizes and the match generation, and records a band event that follows
 * this node. Each physics step then looks for a wall, moves, paints and tests the thrower's
 * target, in that order, until a wall or the full reach ends the flight. _end_flight dissolves the
 * band and starts a short timer, after which the node frees itself.
 */
#include "game/fighter/ink_crescent_carrier.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/step_ink.h"
#include "game/world/collision_layers.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

InkCrescentCarrier::Shape InkCrescentCarrier::shape_for(float level) {
    // A NaN would pass straight through clamp, so a level that is not finite takes the middle: 0.5
    // gives a half width of 1.9 m, a reach of 10.5 m and 34 damage.
    const float t = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.5f;
    return Shape{
        lerp(1.2f, 2.6f, t),   // half width, m
        lerp(7.0f, 14.0f, t),  // reach, m
        lerp(0.6f, 1.05f, t),  // band width
        lerp(20.0f, 48.0f, t), // damage
        lerp(4.0f, 12.0f, t),  // knockback, m/s
        lerp(1.0f, 1.7f, t),   // wall ink radius
        lerp(0.35f, 0.6f, t),  // floor ink size
        lerp(0.1f, 0.2f, t),   // hit strength
    };
}

FighterWorld* InkCrescentCarrier::world() const {
    return dynamic_cast<FighterWorld*>(parent());
}

void InkCrescentCarrier::launch(Fighter& thrower, const glm::vec3& base, const glm::vec3& forward, float level,
                                float damage_scale, int generation) {
    thrower_ = &thrower;
    color_ = thrower.ink_color;
    forward_ = forward;
    // forward must be of unit length and not vertical: a vertical one makes the cross product
    // zero, which cannot be normalized, and any other length would make the real flight differ
    // from travelled_.
    right_ = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    level_ = std::clamp(level, 0.0f, 1.0f);
    damage_scale_ = damage_scale;
    shape_ = shape_for(level_);
    generation_ = generation;
    flying_ = true;
    struck_ = false;
    travelled_ = 0.0f;
    next_paint_ = PAINT_SPACING;
    const glm::vec3 start = base + glm::vec3(0, START_HEIGHT, 0) + forward * START_AHEAD;
    set_global_position(start);
    reset_physics_interpolation();

    ray_.collision_mask = WORLD_LAYER;
    ray_.exclude.assign(1, &thrower);

    // The world is the parent node, so the carrier must already be its child here, or no band is
    // recorded.
    if (FighterWorld* w = world()) {
        std::array<glm::vec3, BAND_POINTS> points;
        std::array<glm::vec3, BAND_POINTS> hints;
        for (int i = 0; i < BAND_POINTS; ++i) {
            const float t = -1.0f + static_cast<float>(i) / 7.0f;
            // The points lie on a parabola: i = 7 gives t = 0, the foremost point at start, and i
            // = 0 gives t = -1, a full half width to the side and BAND_TIP_TRAIL further back.
            points[static_cast<size_t>(i)] = start + right_ * t * shape_.half_width - forward * t * t * BAND_TIP_TRAIL;
            hints[static_cast<size_t>(i)] = -forward;
        }
        InkBandEvent band;
        band.color = color_;
        band.width = shape_.thickness;
        // The hold is the flight time over the full reach plus 0.05 s, so the band does not run
        // out before the carrier arrives.
        band.hold = shape_.reach / SPEED + 0.05f;
        band.dissolve = 0.25f;
        band.follow = this;
        band.drops = BREAKUP_DROPS;
        band.inner = 0.4f;
        band_ = w->events().push_band(points, hints, std::move(band));
    }
}

void InkCrescentCarrier::physics_process(double delta) {
    const float dt = static_cast<float>(delta);
    if (!flying_) {
        free_timer_ -= std::max(dt, 0.0f);
        if (free_timer_ <= 0.0f) queue_free();
        return;
    }
    FighterWorld* w = world();
    Fighter* thrower = thrower_.get();
    // A restart or a return to the menu ends what the old match threw.
    if (!w || !thrower || w->match_generation() != generation_) {
        _end_flight();
        queue_free();
        return;
    }
    // Comes after the generation check, so an old match's crescent ends even while the clock
    // stands still.
    if (!(dt > 0.0f)) return;

    const float step = SPEED * dt;
    const glm::vec3 at = global_position();
    const platform::SceneTree* t = tree();
    const auto* physics = t ? t->find_service<platform::PhysicsWorld>() : nullptr;
    if (physics) {
        ray_.from = at;
        // One ray from the centre covers this step's path plus a margin, so a thin wall cannot be
        // skipped between steps. The crescent's sides are not tested.
        ray_.to = at + forward_ * (step + RAY_MARGIN);
        if (const auto hit = physics->intersect_ray(ray_)) {
            // Wells take the full damage whatever the thrower's damage scale.
            thrower->charge()._hit_enemy_well(hit->position, shape_.half_width, shape_.damage);
            w->paint_ink(hit->position, hit->normal, color_, shape_.wall_ink);
            w->events().push(WallImpactEvent{hit->position, hit->normal, color_});
            _end_flight();
            return;
        }
    }
    set_global_position(at + forward_ * step);
    travelled_ += step;
    // The mark advances by the fixed spacing, not from travelled_, so the overshoot of one step
    // carries over and the number of spots depends on distance, not on step length.
    while (travelled_ >= next_paint_) {
        w->paint_floor_ink(global_position(), color_, shape_.floor_ink);
        next_paint_ += PAINT_SPACING;
    }
    // Runs before the reach check, so the last step of a flight can still strike.
    if (!struck_) _test_strike(*thrower);
    if (travelled_ >= shape_.reach) _end_flight();
}

void InkCrescentCarrier::_test_strike(Fighter& thrower) {
    Fighter* rival = thrower.target.get();
    if (!rival || !rival->is_inside_tree()) return;
    // Measured to a point 1 m above the rival's origin, then split along the flight, sideways and
    // in height, which makes the strike zone a box that turns with the crescent.
    const glm::vec3 rel = rival->global_position() + glm::vec3(0, 1.0f, 0) - global_position();
    const float along = glm::dot(rel, forward_);
    if (!(along > -STRIKE_BEHIND && along < STRIKE_AHEAD)) return;
    if (std::abs(glm::dot(rel, right_)) >= shape_.half_width + STRIKE_SIDE_MARGIN) return;
    if (std::abs(rel.y) >= STRIKE_HEIGHT) return;
    struck_ = true;  // once, landed or not; the band flies on
    // Damage can set off other code that removes nodes, so both fighters and this carrier are
    // looked up again through references before the hit is announced.
    const platform::Ref<Fighter> held = rival;
    const platform::Ref<InkCrescentCarrier> self = this;
    // At level 1 with a damage scale of 1.5 this deals 48 * 1.5 = 72 and pushes at 12 m/s along
    // the flight.
    if (rival->damage().take_damage(shape_.damage * damage_scale_, forward_ * shape_.knockback)) {
        Fighter* v = held.get();
        Fighter* by = thrower_.get();
        if (v && by && self.get())
            by->hit_landed.emit(v->global_position() + glm::vec3(0, 0.9f, 0), color_, shape_.strength);
    }
}

void InkCrescentCarrier::_end_flight() {
    flying_ = false;
    free_timer_ = FREE_DELAY;
    if (FighterWorld* w = world(); w && band_) {
        w->events().push(InkBandDissolveEvent{band_});
        // After a match change the band still dissolves, but no drops fly that would paint the new
        // match.
        if (w->match_generation() == generation_) _throw_breakup_drops();
    }
    // Cleared so that another call cannot dissolve the same band or throw its drops twice.
    band_ = 0;
}

// The band breaks up as it dissolves: drops from its back half fly on along it and paint where they
// land. Where they land is the step's (the drawn break-up drops only look like them).
void InkCrescentCarrier::_throw_breakup_drops() {
    Fighter* thrower = thrower_.get();
    platform::SceneTree* t = tree();
    if (!thrower || !t) return;
    StepInk& ink = StepInk::of(*t);
    const glm::vec3 at = global_position();
    for (int i = 0; i < BREAKUP_DROPS; ++i) {
        // Spreads the drops evenly between 0.35 and 0.95 of the band's length, so u stays between
        // -0.3 and 0.9 on the same parabola that launch drew.
        const float along = 0.35f + 0.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(BREAKUP_DROPS);
        const float u = -1.0f + 2.0f * along;
        const glm::vec3 point = at + right_ * u * shape_.half_width - forward_ * u * u * BAND_TIP_TRAIL;
        // The derivative of point with respect to u, which gives the direction along the curve at
        // that drop.
        const glm::vec3 tangent = right_ * shape_.half_width - forward_ * 2.0f * u * BAND_TIP_TRAIL;
        ink.throw_drop(*thrower, attack_drop_path(t->rng(), point, tangent, 0, 1, false), color_);
    }
}

}  // namespace vantrel
