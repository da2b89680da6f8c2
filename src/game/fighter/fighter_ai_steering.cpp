// The AI's helpers: line of sight, the wish to dive, obstacle steering, walking to a point, the
// progress check and the unstuck run, holding position under a high rival, and the mode objectives
// (which yield to fighting while the world offers no such mode).
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_ai_math.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/world/world_ray.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape.h"

namespace vantrel {

namespace {

using namespace ai_math;

// The distance along a ray to the arena's geometry, if it hits any.
std::optional<float> ray_distance(const Fighter& f, const glm::vec3& from, const glm::vec3& to) {
    if (const auto hit = world_ray(f.tree(), from, to)) return glm::distance(from, hit->position);
    return std::nullopt;
}

// A ray that meets nothing counts as the full length, so an open direction gets the best value
// possible. `direction` must be a unit vector for `length` to be in metres.
float clearance(const Fighter& f, const glm::vec3& from, const glm::vec3& direction, float length) {
    return ray_distance(f, from, from + direction * length).value_or(length);
}

constexpr float SIGHT_FROM = 1.25f;  // m above the AI's feet
constexpr float SIGHT_TO = 1.05f;    // m above the rival's
constexpr float STEER_PROBE_HEIGHT = 0.65f;
constexpr float STEER_PROBE = 2.0f;   // m ahead
constexpr float STEER_SIDE_PROBE = 2.2f;
constexpr float STEER_WEIGHT = 0.9f;
constexpr float CHEST = 1.0f;
constexpr float KNEE = 0.4f;
constexpr float UNSTUCK_PROBE = 2.5f;
constexpr float HOP_PROBE = 0.9f;

// How far inside a known box a way must pass, and how far outside it must start, to count as blocked
// by it without asking the arena: far beyond the arena's own rounding.
constexpr float BLOCKER_MARGIN = 0.01f;  // m

// Learns the box a hit met, if it is a box shape node placed without scale, the only shape of a body
// of the arena; otherwise forgets.
void learn_blocker(FighterAi::KnownBlocker& known, const platform::RayHit& hit) {
    // Cleared first, so each early return below leaves an empty record, which `still_standing`
    // turns down.
    known = {};
    const platform::CollisionObject3D* body = hit.collider;
    if (!body) return;
    const auto slots = body->shapes();
    // With several shapes on the body, the hit would not tell which of them was met.
    if (slots.size() != 1 || !slots[0].node || !slots[0].shape || slots[0].shape->type() != platform::ShapeType::Box)
        return;
    const platform::CollisionShape3D* node = slots[0].node;
    const platform::Transform3D place = node->global_transform();
    // The axes must have unit length and stand at right angles, because `passes_inside` uses the
    // transposed basis as its inverse. A box scaled by two has axes of length 2 and is not kept.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::length(place.basis[i]) - 1.0f) > 1e-4f) return;
        if (std::abs(glm::dot(place.basis[i], place.basis[(i + 1) % 3])) > 1e-4f) return;
    }
    known.node = node;
    known.body = body;
    known.shape = slots[0].shape.get();
    known.version = node->transform_version();
    known.place = place;
    known.half = slots[0].shape->size() * 0.5f;
}

// The known box still stands as it was learnt, a shape of the same body of the arena in this world.
bool still_standing(const FighterAi::KnownBlocker& known, const platform::PhysicsWorld& physics) {
    const platform::CollisionShape3D* node = known.node.get();
    if (!node || !node->is_inside_tree() || node->is_disabled() || node->shape().get() != known.shape ||
        node->transform_version() != known.version)
        return false;
    const platform::CollisionObject3D* body = node->owner_body();
    // Repeats the conditions of the ray itself: the same physics world, and a body still on the
    // layer the ray asks for.
    return body && body == known.body.get() && body->physics_world() == &physics &&
           (body->collision_layer() & WORLD_LAYER) != 0;
}

// The way from `from`, well outside the known box, to `to` passes well inside it.
bool passes_inside(const FighterAi::KnownBlocker& known, const glm::vec3& from, const glm::vec3& to) {
    // Turns the way into the box's own frame, where the box is three pairs of parallel planes, and
    // narrows the stretch of the way that lies between all of them.
    const glm::mat3 to_box = glm::transpose(known.place.basis);
    const glm::vec3 p = to_box * (from - known.place.origin);
    const glm::vec3 d = to_box * (to - from);
    // Being outside along one axis is enough. A start within the box, or within the margin around
    // it, goes to the arena's ray.
    bool outside = false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i]) > known.half[i] + BLOCKER_MARGIN) outside = true;
    if (!outside) return false;
    // Fractions of the way: 0 is `from`, 1 is `to`.
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // The box is shrunk by the margin, so a way that grazes a face is left to the arena. A box
        // 2 cm thick or thinner has nothing left and never matches.
        const float h = known.half[i] - BLOCKER_MARGIN;
        if (!(h > 0.0f)) return false;
        // A way parallel to these two faces never crosses them, so it must lie between them from
        // the start; dividing by `d[i]` would be meaningless.
        if (std::abs(d[i]) < 1e-6f) {
            if (!(std::abs(p[i]) < h)) return false;
            continue;
        }
        // From -3 to 3 along an axis with a half size of 1, the shrunk half is 0.99 and the way is
        // inside from 0.335 to 0.665. The swap handles a way that runs in the negative direction.
        float t0 = (-h - p[i]) / d[i], t1 = (h - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (!(enter < leave)) return false;
    }
    return true;
}

}  // namespace

// The remembered box can only answer "blocked"; a clear way is always confirmed by a ray. Without
// a physics world nothing blocks.
bool FighterAi::_ai_way_blocked(KnownBlocker& known, const glm::vec3& from, const glm::vec3& to) const {
    const platform::SceneTree* tree = f_.tree();
    const auto* physics = tree ? tree->find_service<platform::PhysicsWorld>() : nullptr;
    if (!physics) return false;
    const bool standing = still_standing(known, *physics);
    if (standing && passes_inside(known, from, to)) return true;
    const auto hit = physics->intersect_ray(from, to, WORLD_LAYER);
    if (!hit) return false;
    // A hit on the remembered body keeps the record while it stands. A hit on another body
    // replaces it, or empties it if that body is no plain box.
    if (!standing || hit->collider != known.body.get()) learn_blocker(known, *hit);
    return true;
}

// No rival in the tree means no sight, whereas `_ai_sight_clear` on its own reports a clear view
// when there is no physics world.
bool FighterAi::_ai_has_line_of_sight_to_target() const {
    const Fighter* rival = f_.target.get();
    if (!rival || !rival->is_inside_tree()) return false;
    return _ai_sight_clear(_ai_sight_eye(), _ai_sight_aim(*rival));
}

bool FighterAi::_ai_sight_clear(const glm::vec3& eye, const glm::vec3& aim) const {
    return !_ai_way_blocked(sight_blocker_, eye, aim);
}

glm::vec3 FighterAi::_ai_sight_eye() const { return f_.global_position() + glm::vec3(0, SIGHT_FROM, 0); }

glm::vec3 FighterAi::_ai_sight_aim(const Fighter& rival) { return rival.global_position() + glm::vec3(0, SIGHT_TO, 0); }

bool FighterAi::_ai_wants_dive(float dist) const {
    const Fighter& f = f_;
    if (f.hp <= 0.0f || f.damage().is_knocked_down() || !f.input_enabled) return false;
    // Either shortage is enough, but the distance is always required. With 50 ink, 30 of 100 hp
    // and 6 m between them the answer is yes; at exactly 5 m it is no.
    return (f.ink < 45.0f || f.hp < 0.4f * f.max_hp) && dist > 5.0f;
}

// Returns a sideways push to add to `d`, not a new direction; zero means the next 2 m are free.
// `d` should be flat and of unit length, since the probe is scaled by it.
glm::vec3 FighterAi::_ai_obstacle_steer(const glm::vec3& d) {
    const glm::vec3 from = f_.global_position() + glm::vec3(0, STEER_PROBE_HEIGHT, 0);
    if (!_ai_way_blocked(steer_blocker_, from, from + d * STEER_PROBE)) return glm::vec3(0.0f);
    const glm::vec3 s = side_of(d);
    const int64_t now = f_._now_msec();
    // The chosen side holds for 1.2 s. Measured afresh each step, two nearly equal sides could
    // alternate and leave the fighter swaying in front of the obstacle.
    if (now >= steer_hold_until_msec) {
        // The probes look 45 degrees to each side of `d`; on a tie the positive side wins.
        const float plus = clearance(f_, from, normalised(d + s), STEER_SIDE_PROBE);
        const float minus = clearance(f_, from, normalised(d - s), STEER_SIDE_PROBE);
        steer_side = plus >= minus ? 1.0f : -1.0f;
        steer_hold_until_msec = now + STEER_HOLD_MSEC;
    }
    // For `d` = (0, 0, 1) the side is (-1, 0, 0), so a `steer_side` of -1 gives (0.9, 0, 0).
    return s * steer_side * STEER_WEIGHT;
}

glm::vec3 FighterAi::_ai_way_round_cover(const glm::vec3& goal) {
    const glm::vec3 me = f_.global_position();
    if (!route_.learnt()) {
        const platform::SceneTree* tree = f_.tree();
        const auto* physics = tree ? tree->find_service<platform::PhysicsWorld>() : nullptr;
        // The route stays unlearnt here, so a later call with a physics world can still learn it.
        if (!physics) return glm::vec3(0.0f);
        auto down = [physics](const glm::vec3& from, float to_y) -> std::optional<FloorRoute::Surface> {
            const auto hit = physics->intersect_ray(from, {from.x, to_y, from.z}, WORLD_LAYER);
            if (!hit) return std::nullopt;
            return FloorRoute::Surface{hit->position.y, hit->normal.y};
        };
        // Both lambdas hold the bare physics pointer. `learn` uses them during the call and does
        // not store them, so the pointer is not kept between steps.
        route_.learn(down, [physics](const glm::vec3& centre, float radius) {
            platform::SphereOverlapQuery q;
            q.center = centre;
            q.radius = radius;
            q.collision_mask = WORLD_LAYER;
            // One contact already settles whether the spot is open.
            q.max_results = 1;
            return physics->intersect_sphere(q).empty();
        });
    }
    return route_.next_step(me, goal);
}

bool FighterAi::_ai_move_to(const glm::vec3& point, float stop_dist) {
    const float delta = step_delta_;
    // Distance is measured flat, so a point straight overhead counts as reached.
    const glm::vec3 to = flat_of(point - f_.global_position());
    const float d = glm::length(to);
    // With a `stop_dist` of zero or more, this return also keeps the division by `d` below away
    // from zero.
    if (d <= stop_dist) {
        _brake(1.2f, delta);
        return true;
    }
    // The body turns along the steered direction, so it faces the way it walks round an obstacle
    // and not the point itself.
    const glm::vec3 s = _steered(to / d);
    _move_along(s, 0.8f);
    _turn_toward(s, 0.18f, delta);
    return false;
}

void FighterAi::_ai_update_progress(float delta) {
    progress_timer += delta;
    if (progress_timer < PROGRESS_INTERVAL) return;
    const glm::vec3 here = f_.global_position();
    const float moved = glm::length(flat_of(here - progress_pos));
    // At the 1.6 m/s threshold an interval of 0.6 s should cover about 0.96 m, so less than 0.35 m
    // means something holds the fighter. In the air, or with an unstuck run under way, no new run
    // starts.
    if (glm::length(commanded_velocity) > STUCK_SPEED && moved < STUCK_DISTANCE && f_.is_on_floor() &&
        unstuck_time <= 0.0f)
        _ai_start_unstuck();
    // Both restart whatever the verdict, so each interval is judged on its own movement.
    progress_pos = here;
    progress_timer = 0.0f;
}

void FighterAi::_ai_start_unstuck() {
    Fighter& f = f_;
    const glm::vec3 feet = f.global_position();
    const glm::vec3 chest = feet + glm::vec3(0, CHEST, 0);
    glm::vec3 toward(0.0f);
    if (const Fighter* rival = f.target.get(); rival && rival->is_inside_tree()) {
        const glm::vec3 o = flat_of(rival->global_position() - feet);
        // Normalising a near-zero vector would give NaN scores. Left at zero, `toward` just drops
        // out of the score.
        if (glm::length(o) > 0.01f) toward = glm::normalize(o);
    }
    float best = -1e9f;
    glm::vec3 best_dir(0, 0, 1);
    for (int k = 0; k < 8; ++k) {
        // The jitter of up to 0.3 rad is less than the 45 degrees between directions, so they keep
        // their order while repeated runs differ. Each direction draws twice, sixteen draws in
        // all; changing that shifts the sequence an injected random source hands to later
        // decisions.
        const float angle = 2.0f * PI * static_cast<float>(k) / 8.0f + _uniform(0.0f, 0.3f);
        const glm::vec3 dir(std::sin(angle), 0.0f, std::cos(angle));
        const float score = clearance(f, chest, dir, UNSTUCK_PROBE) + glm::dot(dir, toward) * 0.6f + _uniform(0.0f, 0.3f);
        if (score > best) {
            best = score;
            best_dir = dir;
        }
    }
    unstuck_dir = best_dir;
    unstuck_time = UNSTUCK_TIME;
    // A knee-high block ahead with nothing at chest height: hop it.
    const glm::vec3 ahead = f.facing();
    // The hop is tested along the way the fighter faces, not along `unstuck_dir`.
    const glm::vec3 knee = feet + glm::vec3(0, KNEE, 0);
    if (ray_distance(f, knee, knee + ahead * HOP_PROBE) && !ray_distance(f, chest, chest + ahead * HOP_PROBE)) f.locomotion().do_jump();
}

// Keeps a band of 4.5 m to 9 m from the rival: nearer it backs off, further away or without sight
// it closes in, and inside the band it stands, casts or charges. Being too near comes first, so it
// backs off even when it can't see the rival.
void FighterAi::_ai_hold_position(float delta, const glm::vec3& flat, float dist, bool los) {
    Fighter& f = f_;
    glm::vec3 move(0.0f);
    if (dist < 4.5f)
        move = -flat;
    else if (dist > 9.0f || !los)
        move = flat;
    if (move != glm::vec3(0.0f)) {
        // Charging is switched off before moving, and again before a cast, which leaves it to the
        // last line of the method.
        f.locomotion()._set_charging(false);
        _move_along(_steered(move), 0.55f);
        // Turns toward the movement, so while backing off the fighter faces away from the rival.
        _turn_toward(move, 0.15f, delta);
        return;
    }
    _brake(1.2f, delta);
    _turn_toward(flat, 0.15f, delta);
    if (los && special_timer <= 0.0f && f.ink >= 60.0f) {
        f.locomotion()._set_charging(false);
        // The roll comes first and so always uses a random number. Bind gets 35 percent of the
        // casts, and all of them when the projectile can't be cast.
        const bool bind = _roll(0.35f) || !f.can_cast_rune("projectile");
        f.cast_symbol(bind ? "bind" : "projectile", _uniform(0.66f, 0.9f));
        // The pause starts whatever the cast returned, so a refused cast is not tried again on the
        // next step.
        special_timer = _uniform(5.0f, 8.0f);
        return;
    }
    if (f.ink < f.max_ink && f.is_on_floor()) f.locomotion()._charge_ki(delta);
}

// The goals are tried in order: refuel at the own well, contest the geyser, then attack the
// rival's well. True means this step's movement has been set; false leaves the step to the caller.
bool FighterAi::_ai_wells_objective(float /*delta*/, float dist) {
    Fighter& f = f_;
    FighterWorld* w = f._world();
    Fighter* rival = f.target.get();
    if (!w || !rival) return false;
    const std::optional<glm::vec3> own = w->get_own_well_position(f);
    const std::optional<glm::vec3> theirs = w->get_own_well_position(*rival);
    // Both wells must exist, otherwise the objective does not apply.
    if (!own || !theirs) return false;
    const bool rival_near_home = glm::length(flat_of(rival->global_position() - *own)) < 9.0f;
    // Two thresholds keep the fighter from turning back and forth: refuelling starts below 25 ink
    // and lasts until above 85, so at 50 it goes on with what it was doing. The second line runs
    // last, so a rival within 4 m cancels it even at low ink.
    if (f.ink < 25.0f) refueling = true;
    if (f.ink > 85.0f || dist < 4.0f) refueling = false;
    if (refueling && !rival_near_home) {
        _ai_move_to(*own, 1.8f);
        return true;
    }
    if (w->geyser_active().value_or(false)) {
        const glm::vec3 geyser = w->geyser_position();
        const float mine = glm::distance(f.global_position(), geyser);
        // The fighter goes if it is at most 3 m further from the geyser than the rival. At 10 m it
        // goes against a rival at 7 m, but not against one at 6 m.
        if (mine < 16.0f && mine <= glm::distance(rival->global_position(), geyser) + 3.0f) {
            _ai_move_to(geyser, 0.6f);
            return true;
        }
    }
    if (dist > 9.0f && !rival_near_home) {
        // True on arrival within 2.4 m, and only then does it face the well and strike. While
        // still walking, the step counts as used all the same.
        if (_ai_move_to(*theirs, 2.4f)) {
            const glm::vec3 to = flat_of(*theirs - f.global_position());
            // Almost on top of the well there is no usable direction, so the facing stays as it
            // is.
            if (glm::length(to) > 0.05f) _face(to);
            if (f.melee().attack_cd() <= 0.0f) f.melee().do_attack();
        }
        return true;
    }
    return false;
}

bool FighterAi::_ai_turf_objective(float delta, float dist) {
    Fighter& f = f_;
    FighterWorld* w = f._world();
    // A rival nearer than 7.5 m leaves the step to the fight. The target and its timer stay as
    // they were, since the countdown comes after this return.
    if (dist < 7.5f || !w || !w->offers_turf_targets()) return false;
    turf_timer = std::max(0.0f, turf_timer - delta);
    // The zero vector stands for "no target", so a real target at exactly the origin would be
    // asked for again on each step.
    const bool none = turf_target == glm::vec3(0.0f);
    // The 1 m test is wider than the 0.6 m stopping distance below, so a new target is normally
    // chosen before the fighter brakes at the old one.
    if (turf_timer <= 0.0f || none || glm::length(flat_of(turf_target - f.global_position())) < 1.0f) {
        turf_target = w->turf_target_for(f);
        turf_timer = 3.5f;
    }
    // With no target on offer the timer has been set, but the zero target makes the next step ask
    // again without waiting.
    if (turf_target == glm::vec3(0.0f)) return false;
    _ai_move_to(turf_target, 0.6f);
    // The chance is already scaled by `delta`, hence `_roll` and not `_roll_per_step`. At 60 Hz it
    // is 0.02 a step, about 1.2 strikes per second before the cooldown limits them.
    if (f.melee().attack_cd() <= 0.0f && f.is_on_floor() && _roll(delta * 1.2f)) f.melee().do_attack();
    return true;
}

}  // namespace vantrel
