/*
 * Turns a fighter's moves into ink on the world and short visual effects. Floor, wall and trail
 * ink go straight to the fighter's world and are skipped without one, while the swing arc is
 * recorded as an event once its origin and direction are settled. The pulse is a mesh node of its
 * own that grows, fades and frees itself. _update_turf_trail keeps the last position and the
 * distance since the last mark between calls, so it must run even while the fighter is not
 * painting.
 */
#include "game/fighter/fighter_paint.h"

#include <cmath>
#include <memory>
#include <optional>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/step_ink.h"
#include "game/world/collision_layers.h"
#include "game/world/world_ray.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr glm::vec3 UP(0.0f, 1.0f, 0.0f);
constexpr float SLOW_MOTION = 0.025f;     // m: a shorter override or tip motion gives no direction
constexpr float BACKWARD_LIMIT = 0.16f;   // direction . facing below this is bent toward the facing
constexpr float CHEST_HEIGHT = 1.0f;      // m
constexpr float PULSE_INNER = 0.82f;      // of the radius

// Normalised, so a scaled fighter does not lengthen the wall ray; a collapsed basis gives +Z
// instead of a division by zero.
glm::vec3 forward_axis(const Fighter& f) {
    const glm::vec3 z = f.global_transform().basis * glm::vec3(0, 0, 1);
    return glm::length(z) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(z);
}

}  // namespace

void FighterPaint::_paint_floor(const glm::vec3& pos, float size_value) {
    if (FighterWorld* w = f_._world()) w->paint_floor_ink(pos, f_.ink_color, size_value);
}

void FighterPaint::_paint_stroke(const glm::vec3& pos, const glm::vec3& direction, float length, float width) {
    if (FighterWorld* w = f_._world()) w->paint_floor_stroke(pos, direction, f_.ink_color, length, width);
}

void FighterPaint::_paint_attack_surface(float radius) {
    FighterWorld* w = f_._world();
    if (!w || !w->has_ink_painting()) return;
    const glm::vec3 from = f_.global_position() + UP * WALL_PAINT_HEIGHT;
    const auto hit = world_ray(f_.tree(), from, from + forward_axis(f_) * WALL_PAINT_REACH);
    // A surface facing upward beyond the limit is floor rather than wall and takes no ink here.
    if (!hit || glm::dot(hit->normal, UP) > WALL_MAX_UP) return;
    w->paint_ink(hit->position, hit->normal, f_.ink_color, radius);
}

void FighterPaint::_spawn_swing_arc(bool heavy, int combo_tier, const glm::vec3& direction_override) {
    FighterWorld* w = f_._world();
    if (!w) return;
    const glm::vec3 facing = forward_axis(f_);
    const glm::vec3 chest = f_.global_position() + UP * CHEST_HEIGHT;
    glm::vec3 origin = chest + facing * 0.34f;
    glm::vec3 direction = facing;
    if (const platform::Node3D* tip = f_.brush().tip()) {
        origin = tip->global_position();
        const FighterBrush& brush = f_.brush();
        // Direction sources in order: the caller's override, the tip's motion, the brush root's X
        // axis, the facing. A ready trail that barely moved keeps the facing and does not go on to
        // the root axis.
        if (glm::length(direction_override) > SLOW_MOTION) {
            direction = glm::normalize(direction_override);
        } else if (brush._brush_trail_ready) {
            // Along the tip's motion since the last sample, from the middle of that motion.
            const glm::vec3 motion = origin - brush._brush_trail_previous;
            if (glm::length(motion) > SLOW_MOTION) {
                direction = glm::normalize(motion);
                origin = 0.5f * (origin + brush._brush_trail_previous);
            }
        } else if (const platform::Node3D* root = brush.brush_root()) {
            const glm::vec3 across = root->global_transform().basis[0];
            if (glm::length(across) > 1e-4f) direction = glm::normalize(across);
        }
    }
    // Keeps the arc from opening sideways or backward: a direction square to the facing ends with
    // a dot product of about 0.98.
    if (glm::dot(direction, facing) < BACKWARD_LIMIT) direction = glm::normalize(0.82f * facing + 0.18f * direction);
    const float ahead = glm::dot(origin - chest, facing);
    // A tip behind the chest would put the arc inside or behind the body. At 0.2 m behind, the
    // shift is 0.37 m, which leaves it 0.17 m in front.
    if (ahead < 0.0f) origin += facing * (0.26f + 0.55f * std::abs(ahead));
    record_painted(f_, SwingArcEvent{origin, direction, f_.ink_color, heavy, combo_tier});
}

glm::vec3 FighterPaint::_resolve_heavy_impact_point(const glm::vec3& desired) const {
    // Starts above the point, so a target slightly under the ground still finds the surface. The
    // small lift along the normal keeps effects from sinking into it, and with no hit the point is
    // returned unchanged.
    const auto hit = world_ray(f_.tree(), desired + UP * 3.2f, desired - UP * 18.0f);
    return hit ? hit->position + hit->normal * 0.04f : desired;
}

void FighterPaint::_pulse(const glm::vec4& color, float radius) {
    auto* world = dynamic_cast<platform::Node3D*>(f_.parent());
    // Written as a negation so that NaN fails as well as zero and negative radii; infinity is
    // caught by the last test. The parent carries the ring, so it stays behind when the fighter
    // moves on.
    if (!world || !(radius > 0.0f) || !std::isfinite(radius)) return;
    // One ring of radius 1 for every pulse of every fighter; each pulse scales it.
    static const platform::MeshPtr ring = platform::torus_mesh(PULSE_INNER, 1.0f, 40, 6);
    // One material per pulse, because the fade changes its alpha and the ring mesh is shared.
    auto material = platform::StandardMaterial3D::unshaded_color(color);
    material->transparency = platform::Transparency::Alpha;
    material->cull_mode = platform::CullMode::Disabled;
    auto* node = world->make_child<platform::MeshInstance3D>(ring, material, "InkPulse");
    node->cast_shadow = false;
    node->set_global_position(f_.global_position() + UP * PULSE_RISE);
    // The tween callbacks hold a reference that is checked on use, since the node may be gone
    // before they run.
    const platform::Ref<platform::MeshInstance3D> held = node;
    auto scale_to = [held, radius](float s) {
        if (auto* n = held.get()) n->set_scale(glm::vec3(radius * s));
    };
    // Sets the starting size at once, so the ring is not seen at unit radius before the tween's
    // first step.
    scale_to(0.2f);
    const float alpha = color.a;
    auto tween = node->create_tween();
    tween->set_parallel(true);
    tween->tween_method<float>(scale_to, 0.2f, 1.0f, PULSE_GROW_TIME);
    tween->tween_method<float>([material](float a) { material->albedo_color.a = a; }, alpha, 0.0f, PULSE_FADE_TIME);
    // Growing and fading run side by side; the callback after the chain waits for both, so the
    // node is not freed midway.
    tween->chain();
    tween->tween_callback([held] {
        if (auto* n = held.get()) n->queue_free();
    });
}

void FighterPaint::_update_turf_trail() {
    Fighter& f = f_;
    const glm::vec3 at = f.global_position();
    const glm::vec2 moved(at.x - _turf_last_position.x, at.z - _turf_last_position.z);
    // Stored before the early returns, so ground covered while not painting is not counted as one
    // long step later.
    _turf_last_position = at;
    if (!f.turf_mode || f.net_puppet || f.net_predicted || f.hp <= 0.0f || !f.is_on_floor())
        return;
    const float step = glm::length(moved);
    // A jump this long is a relocation, not a run, and adds nothing to the trail.
    if (step > TRAIL_TELEPORT) return;
    const glm::vec2 flat_velocity(f.velocity.x, f.velocity.z);
    const float speed = glm::length(flat_velocity);
    if (speed < 0.5f * f.move_speed) return;
    _turf_trail_distance += step;
    if (_turf_trail_distance < TURF_TRAIL_STEP) return;
    // Restarts from zero and drops the excess, so a step lays at most one mark.
    _turf_trail_distance = 0.0f;
    FighterWorld* w = f._world();
    if (!w) return;
    // Places the mark behind the fighter along its motion: running toward +X, it is shifted toward
    // -X by TRAIL_BEHIND.
    const glm::vec2 back = -flat_velocity / speed * TRAIL_BEHIND;
    float jitter = 1.0f;
    if (f.tree()) jitter = static_cast<float>(f.tree()->rng().randf_range(0.9, 1.15));
    w->paint_turf_trail(at + glm::vec3(back.x, 0.0f, back.y), f.ink_color, TURF_TRAIL_RADIUS * jitter);
}

}  // namespace vantrel
