// The ink the step paints for what it shows (see step_ink.h).
#include "game/fighter/step_ink.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/world/world_ray.h"
#include "platform/core/maths.h"
#include "platform/core/random.h"

namespace vantrel {

namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
constexpr float PI = 3.14159265358979f;
constexpr glm::vec3 FALLBACK{0.0f, 0.0f, -1.0f};

float r(platform::Random& rng, float a, float b) { return static_cast<float>(rng.randf_range(a, b)); }
float pm(platform::Random& rng, float a) { return r(rng, -a, a); }

glm::vec3 flat_of(const glm::vec3& v) { return platform::unit_or_fallback(glm::vec3(v.x, 0.0f, v.z), FALLBACK); }

// The ki jump's splat and strokes.
constexpr float KI_JUMP_CLUSTER_RADIUS = 1.28f;
constexpr int KI_JUMP_CLUSTER_DENSITY = 11;
constexpr float KI_JUMP_STROKE_OFFSET = 0.42f;
// The ki landing's floor test: a ray from 1.2 m above to 2.2 m below, onto a floor facing up enough.
constexpr float LANDING_RAY_UP = 1.2f, LANDING_RAY_DOWN = 2.2f, LANDING_MIN_UP = 0.68f;
// A landing drop paints a floor facing up enough at most 2.2 m below where it ends.
constexpr float DROP_RAY_UP = 1.4f, DROP_RAY_DOWN = 2.8f, DROP_MIN_UP = 0.66f, DROP_MAX_DROP = 2.2f;

}  // namespace

// Builds one drop's flight from the flattened direction f and its horizontal perpendicular s. The
// draws from rng follow a fixed order, so adding, removing or moving one changes the later results
// of the same random sequence.
AttackDropPath attack_drop_path(platform::Random& rng, const glm::vec3& origin, const glm::vec3& direction, int i,
                                int count, bool heavy) {
    const glm::vec3 f = flat_of(direction);
    const glm::vec3 s(-f.z, 0.0f, f.x);
    AttackDropPath p;
    p.start = origin + s * pm(rng, 0.18f);
    // Spreads the drops from -1 to 1 across the swing: of two, drop 0 gets -1 and drop 1 gets 1. A
    // single drop goes straight ahead, which also avoids dividing by count - 1 = 0.
    const float fan = count <= 1 ? 0.0f : 2.0f * (static_cast<float>(i) / static_cast<float>(count - 1) - 0.5f);
    const float D = heavy ? r(rng, 1.65f, 3.55f) : r(rng, 1.2f, 2.75f);
    // The jitter is smaller than the fan, so two drops keep to their own sides: light ones end
    // 0.26 to 1.18 m off the centre line, heavy ones 0.34 to 1.7 m.
    const float lateral = fan * (heavy ? 1.02f : 0.72f) + pm(rng, heavy ? 0.68f : 0.46f);
    p.end = origin + f * D + s * lateral;
    // Only an assumed floor height; _land looks for the real floor around this point.
    p.end.y = origin.y - r(rng, 0.62f, 1.08f);
    // The midpoint lies at most 0.54 m below the start and the lift is at least 0.58 m, so the
    // apex is above the start for each draw.
    p.apex = (p.start + p.end) * 0.5f + UP * (heavy ? r(rng, 0.58f, 1.68f) : r(rng, 0.58f, 1.28f));
    p.time = heavy ? r(rng, 0.38f, 0.62f) : r(rng, 0.32f, 0.5f);
    p.radius = heavy ? r(rng, 0.38f, 0.7f) : r(rng, 0.26f, 0.48f);
    return p;
}

// The condition groups as (tier is 2 or heavy). The result must not exceed MAX_SWING_DROPS,
// because record_painted indexes the event's drops array with it.
int swing_drop_count(bool heavy, int combo_tier) { return std::clamp(combo_tier, 0, 2) == 2 || heavy ? 2 : 1; }

glm::vec3 swing_drop_origin(const glm::vec3& origin, const glm::vec3& forward) {
    return origin + platform::unit_or_fallback(forward, FALLBACK) * 0.16f;
}

float landing_strength(float fall_speed) {
    // Speeds up to 9.4 m/s give the minimum 0.45, 10 m/s gives 0.5, and 16 m/s or more gives 1. A
    // NaN or infinite speed counts as no excess speed and also gives 0.45.
    return std::clamp((std::isfinite(fall_speed) ? fall_speed - 4.0f : 0.0f) / 12.0f, 0.45f, 1.0f);
}

float landing_cluster_radius(float fall_speed) { return 0.72f + 0.54f * landing_strength(fall_speed); }

// ---------------------------------------------------------------- what the step paints

void record_painted(Fighter& f, KiJumpBurstEvent e) {
    FighterWorld* w = f._world();
    platform::SceneTree* t = f.tree();
    // Returns before any random draw, so a fighter without a world or tree leaves the sequence
    // untouched.
    if (!w || !t) return;
    platform::Random& rng = t->rng();
    w->paint_floor_cluster(e.position, e.color, KI_JUMP_CLUSTER_RADIUS, KI_JUMP_CLUSTER_DENSITY);
    for (int i = 0; i < KI_JUMP_STROKES; ++i) {
        // Seven strokes sit about 51 degrees apart and the jitter is at most about 9 degrees
        // either way, so neighbours stay at least 33 degrees apart.
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(KI_JUMP_STROKES) + pm(rng, 0.16f);
        e.stroke_angles[static_cast<size_t>(i)] = a;
        const glm::vec3 d(std::cos(a), 0.0f, std::sin(a));
        const float length = r(rng, 1.45f, 2.35f);
        w->paint_floor_stroke(e.position + KI_JUMP_STROKE_OFFSET * d, d, e.color, length, r(rng, 0.24f, 0.42f));
    }
    f._record(e);
}

void record_painted(Fighter& f, KiLandingBurstEvent e) {
    FighterWorld* w = f._world();
    if (!w) return;
    const auto hit = world_ray(f.tree(), e.position + UP * LANDING_RAY_UP, e.position - UP * LANDING_RAY_DOWN);
    // A normal with an upward part of 0.68 means a slope of about 47 degrees; steeper ground gets
    // no splat, but the event is still recorded below.
    if (hit && glm::dot(hit->normal, UP) >= LANDING_MIN_UP)
        w->paint_floor_cluster(hit->position + hit->normal * 0.025f, e.color, landing_cluster_radius(e.impact_speed), 7);
    f._record(e);
}

void record_painted(Fighter& f, HeavyAoeSplashEvent e) {
    FighterWorld* w = f._world();
    if (!w) return;
    w->paint_floor_cluster(e.origin, e.color, 0.72f * e.radius, 10);
    f._record(e);
}

void record_painted(Fighter& f, ProjectileImpactEvent e) {
    FighterWorld* w = f._world();
    platform::SceneTree* t = f.tree();
    if (!w || !t) return;
    platform::Random& rng = t->rng();
    w->paint_floor_ink(e.position, e.color, e.cannon ? 1.18f : 0.54f);
    glm::vec3 dir(r(rng, -1.0f, 1.0f), 0.0f, r(rng, -1.0f, 1.0f));
    // Both random parts can come out near zero, and such a vector has no usable direction to
    // normalize, so +X stands in.
    dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(1, 0, 0);
    w->paint_floor_stroke(e.position, dir, e.color, e.cannon ? 1.5f : 0.8f, e.cannon ? 0.46f : 0.22f);
    f._record(e);
}

void record_painted(Fighter& f, SwingArcEvent e) {
    FighterWorld* w = f._world();
    platform::SceneTree* t = f.tree();
    if (!w || !t) return;
    platform::Random& rng = t->rng();
    // Overwrites whatever count the caller set. The event is a by-value copy, so the count and
    // paths filled in here reach the queue without touching the caller's event.
    e.drop_count = swing_drop_count(e.heavy, e.combo_tier);
    const glm::vec3 from = swing_drop_origin(e.origin, e.forward);
    StepInk& ink = StepInk::of(*t);
    for (int i = 0; i < e.drop_count; ++i) {
        AttackDropPath& p = e.drops[static_cast<size_t>(i)];
        p = attack_drop_path(rng, from, e.forward, i, e.drop_count, e.heavy);
        // The pool keeps only the end, time and radius of the path; start and apex serve the drawn
        // flight alone.
        ink.throw_drop(f, p, e.color);
    }
    f._record(e);
}

// ---------------------------------------------------------------- drops in flight

StepInk& StepInk::of(platform::SceneTree& tree) {
    StepInk& ink = tree.service<StepInk>();
    // Connects on the first call for a tree only. A second connection would run _step twice per
    // physics step and land drops in half their time.
    if (!ink.tree_) {
        ink.tree_ = &tree;
        ink.step_ = tree.physics_step_started.connect([&ink] { ink._step(); });
    }
    return ink;
}

// The connected lambda holds a reference to this object, so the connection must not outlive it.
StepInk::~StepInk() { step_.disconnect(); }

void StepInk::throw_drop(Fighter& thrower, const AttackDropPath& path, const glm::vec4& color) {
    FighterWorld* w = thrower._world();
    if (!w) return;
    // A free slot; when all fly, the one nearest to landing lands now and makes room.
    Drop* slot = nullptr;
    for (Drop& d : drops_)
        if (!d.flying) {
            slot = &d;
            break;
        }
    if (!slot) {
        // Reached only when all 64 slots fly. Landing the drop with the least time left paints its
        // mark early rather than losing it, and shifts the timing least.
        slot = &*std::min_element(drops_.begin(), drops_.end(), [](const Drop& a, const Drop& b) { return a.left < b.left; });
        _land(*slot);
    }
    slot->thrower = &thrower;
    slot->end = path.end;
    slot->color = color;
    slot->radius = path.radius;
    slot->left = path.time;
    // Remembered so that _land can tell a drop left over from an earlier match and discard it
    // without painting.
    slot->generation = w->match_generation();
    slot->flying = true;
}

size_t StepInk::in_flight() const {
    return static_cast<size_t>(std::count_if(drops_.begin(), drops_.end(), [](const Drop& d) { return d.flying; }));
}

void StepInk::_step() {
    if (!tree_ || tree_->is_paused()) return;
    // Scaled game time: at a time scale of 0.5 a drop takes twice as many steps to land, and a
    // paused tree holds it in place.
    const float dt = static_cast<float>(tree_->physics_step_seconds() * tree_->time_scale());
    for (Drop& d : drops_) {
        if (!d.flying) continue;
        d.left -= dt;
        if (d.left <= 0.0f) _land(d);
    }
}

void StepInk::_land(Drop& d) {
    // Cleared before the checks below, so the slot becomes free even when the drop paints nothing.
    d.flying = false;
    Fighter* thrower = d.thrower.get();
    d.thrower = nullptr;
    FighterWorld* w = thrower ? thrower->_world() : nullptr;
    if (!w || w->match_generation() != d.generation) return;
    const auto hit = world_ray(tree_, d.end + UP * DROP_RAY_UP, d.end - UP * DROP_RAY_DOWN);
    // The ray reaches 2.8 m below the end point, so a floor between 2.2 and 2.8 m down is found
    // but still refused, as is a slope steeper than about 49 degrees.
    if (!hit || glm::dot(hit->normal, UP) < DROP_MIN_UP || d.end.y - hit->position.y > DROP_MAX_DROP) return;
    w->paint_ink(hit->position, hit->normal, d.color, d.radius);
}

}  // namespace vantrel
