#include "platform/physics/character_body.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {
constexpr int RECOVERY_PASSES = 4;
constexpr int SOLVER_ROUNDS = 32;      // projections onto the contacts per recovery pass, at most
constexpr float ANGLE_SLACK = 0.01f;   // rad: a floor exactly at the limit still counts as floor
constexpr float MIN_MOTION = 1e-6f;    // m
// A block farther than the move's length and this is not swept against: it cannot be reached.
constexpr float SWEEP_SLACK = 0.01f;   // m
// A contact within this much past the safe margin counts as touching after the move.
constexpr float REST_REACH = 0.005f;   // m
// Moving away from a touched surface faster than this is leaving it, not resting on it.
constexpr float LEAVING_SPEED = 0.05f;  // m/s
constexpr float RISING_SPEED = 1e-3f;   // m/s
// A floor this much farther than the margin is settled onto.
constexpr float SETTLE_MIN = 1e-4f;  // m
// Rolling off an edge in the floor snap: sweeps at most, and the sideways length of each piece.
constexpr int ROLL_SWEEPS = 12;
constexpr float ROLL_PIECE = 0.02f;  // m

glm::vec3 slide(const glm::vec3& v, const glm::vec3& n) {
    const float into = glm::dot(v, n);
    return into < 0.0f ? v - n * into : v;
}

enum class ContactKind { Floor, Wall, Ceiling };

// A wall's normal with its vertical part taken out (the wall itself when that leaves nothing).
glm::vec3 level_normal(const glm::vec3& n, const glm::vec3& up) {
    const glm::vec3 level = n - up * glm::dot(n, up);
    return glm::length(level) > 1e-4f ? glm::normalize(level) : n;
}
}  // namespace

float KinematicCollision::angle(const glm::vec3& up) const {
    const float l = glm::length(up);
    if (l <= 0.0f) return 0.0f;
    return std::acos(std::clamp(glm::dot(normal, up / l), -1.0f, 1.0f));
}

struct CharacterBody3D::Sweep {
    bool hit = false;
    float fraction = 1.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    CollisionObject3D* collider = nullptr;
};

CharacterBody3D::CharacterBody3D(std::string name) : CollisionObject3D(std::move(name)) {}
CharacterBody3D::~CharacterBody3D() = default;

float CharacterBody3D::get_floor_angle() const {
    if (!on_floor_) return 0.0f;
    KinematicCollision c;
    c.normal = floor_normal_;
    return c.angle(up_direction);
}

const KinematicCollision* CharacterBody3D::get_slide_collision(int index) const {
    if (index < 0 || index >= static_cast<int>(collisions_.size())) return nullptr;
    return &collisions_[static_cast<size_t>(index)];
}

const KinematicCollision* CharacterBody3D::get_last_slide_collision() const {
    return collisions_.empty() ? nullptr : &collisions_.back();
}

namespace {

glm::vec3 unit_up(const glm::vec3& up) {
    const float l = glm::length(up);
    return (l > 1e-6f && std::isfinite(l)) ? up / l : glm::vec3(0, 1, 0);
}

ContactKind kind_of(const glm::vec3& n, const glm::vec3& up, float max_angle, bool floating) {
    if (floating) return ContactKind::Wall;
    const float limit = std::cos(std::clamp(max_angle + ANGLE_SLACK, 0.0f, 3.14159265f));
    const float d = glm::dot(n, up);
    if (d >= limit) return ContactKind::Floor;
    if (-d >= limit) return ContactKind::Ceiling;
    return ContactKind::Wall;
}

// The radius of the body's roundest bottom (capsules and spheres), 0 for flat-bottomed bodies.
float round_radius(const NativeObject& obj) {
    float r = 0.0f;
    for (const NativeSlot& slot : obj.slots) {
        if (!slot.shape) continue;
        const ShapeType t = slot.shape->type();
        if (t == ShapeType::Capsule)
            r = std::max(r, slot.shape->radius() * std::max(slot.scale.x, slot.scale.z));
        if (t == ShapeType::Sphere)
            r = std::max(r, slot.shape->radius() * std::max({slot.scale.x, slot.scale.y, slot.scale.z}));
    }
    return r;
}

// A shape that is the same after any turn about the body's vertical axis: round about it and on it.
bool round_about_up(const NativeSlot& slot) {
    const ShapeType t = slot.shape ? slot.shape->type() : ShapeType::Box;
    if (t != ShapeType::Sphere && t != ShapeType::Capsule && t != ShapeType::Cylinder) return false;
    if (std::abs(slot.local.origin.x) > 1e-6f || std::abs(slot.local.origin.z) > 1e-6f) return false;
    if (t == ShapeType::Sphere) return true;
    const glm::vec3 axis = slot.local.basis[1];
    return std::abs(axis.x) < 1e-6f && std::abs(axis.z) < 1e-6f && std::abs(slot.scale.x - slot.scale.z) < 1e-6f;
}

// Scratch lists of the moves: a steady move allocates nothing.
std::vector<NativeContact>& recovery_scratch() {
    static thread_local std::vector<NativeContact> v;
    return v;
}
std::vector<NativeContact>& floor_scratch() {
    static thread_local std::vector<NativeContact> v;
    return v;
}
std::vector<NativeContact>& rest_scratch() {
    static thread_local std::vector<NativeContact> v;
    return v;
}

QueryFilter body_filter(const CharacterBody3D* body) {
    QueryFilter f;
    f.mask = body->collision_mask();
    f.self = body;
    f.bodies = true;
    f.areas = false;
    return f;
}

}  // namespace

bool CharacterBody3D::sweep(const Transform3D& from, const glm::vec3& motion, Sweep& out) const {
    out = Sweep{};
    if (!world_ || !_native) return false;
    auto* obj = static_cast<NativeObject*>(_native);
    const btTransform base = to_bt(from);
    for (const NativeSlot& slot : obj->slots) {
        if (!slot.bt || !slot.bt->isConvex()) continue;
        const btTransform start = base * to_bt(slot.local);
        btTransform end = start;
        end.setOrigin(start.getOrigin() + to_bt(motion));
        struct Callback : btCollisionWorld::ConvexResultCallback {
            QueryFilter filter;
            btVector3 motion;
            btScalar reach = 0.0f;  // the move's length and a slack beyond the library's tolerance
            const btConvexShape* cast = nullptr;
            btTransform start;
            const btCollisionObject* object = nullptr;
            btVector3 normal{0, 1, 0}, point{0, 0, 0};
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // A block the whole sweep stays clear of (the floor under a body walking on it), or
                // one farther away than the move is long.
                if (!filter.accepts(o) || apart_from_box(o, cast, start, motion, 0.0f)) return false;
                // A capsule against a block is swept here; anything else by the library.
                btScalar fraction = 1.0f;
                btVector3 n, p;
                const BoxSweep found = capsule_box_sweep(o, cast, start, motion, fraction, n, p, reach);
                if (found == BoxSweep::Unsure) return true;
                if (found == BoxSweep::Hit) const_cast<Callback*>(this)->take(o, fraction, n, p);
                return false;
            }
            void take(const btCollisionObject* o, btScalar fraction, btVector3 n, const btVector3& p) {
                // Grazing or separating contacts do not stop the move.
                if (n.fuzzyZero() || n.normalized().dot(motion) >= 0.0f) return;
                if (fraction > m_closestHitFraction) return;
                m_closestHitFraction = fraction;
                object = o;
                normal = n.normalized();
                point = p;
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool in_world) override {
                const btVector3 n = in_world ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
                take(r.m_hitCollisionObject, r.m_hitFraction, n, r.m_hitPointLocal);
                return m_closestHitFraction;
            }
        } cb;
        cb.filter = body_filter(this);
        cb.motion = to_bt(motion);
        cb.reach = cb.motion.length() + SWEEP_SLACK;
        cb.cast = static_cast<const btConvexShape*>(slot.bt.get());
        cb.start = start;
        world_->_impl().sweep(static_cast<const btConvexShape*>(slot.bt.get()), start, end, cb);
        if (cb.object && cb.m_closestHitFraction < out.fraction) {
            out.hit = true;
            out.fraction = cb.m_closestHitFraction;
            out.normal = to_glm(cb.normal);
            out.point = to_glm(cb.point);
            out.collider = node_of(cb.object);
        }
    }
    return out.hit;
}

glm::vec3 CharacterBody3D::recover(Transform3D& xf, std::vector<KinematicCollision>* contacts) const {
    glm::vec3 total(0.0f);
    if (!world_ || !_native) return total;
    auto* obj = static_cast<NativeObject*>(_native);
    const QueryFilter filter = body_filter(this);
    const float margin = std::max(safe_margin, 0.0f);
    const glm::vec3 up = unit_up(up_direction);
    const bool floating = motion_mode == MotionMode::Floating;
    std::vector<NativeContact>& found = recovery_scratch();
    for (int pass = 0; pass < RECOVERY_PASSES; ++pass) {
        found.clear();
        const btTransform base = to_bt(xf);
        for (const NativeSlot& slot : obj->slots) {
            if (!slot.bt || !slot.bt->isConvex()) continue;
            world_->_impl().contacts(slot.bt.get(), base * to_bt(slot.local), margin, filter, found);
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        // Floors last, so that in a gap too tight for the body the floor wins: it may touch a
        // ceiling's margin but never sinks below the floor.
        // (Kept in order on both sides, through a scratch list: the library's stable partition
        // takes a buffer from the heap on every call.)
        std::vector<NativeContact>& floors = floor_scratch();
        floors.clear();
        size_t kept = 0;
        for (const NativeContact& c : found) {
            const bool floor = glm::length(c.normal) >= 1e-6f &&
                               kind_of(glm::normalize(c.normal), up, floor_max_angle, floating) == ContactKind::Floor;
            if (floor)
                floors.push_back(c);
            else
                found[kept++] = c;
        }
        std::copy(floors.begin(), floors.end(), found.begin() + static_cast<std::ptrdiff_t>(kept));
        if (contacts && pass == 0) {
            for (const NativeContact& c : found) {
                if (c.distance >= 0.0f || glm::length(c.normal) < 1e-6f) continue;
                KinematicCollision k;
                k.position = c.point;
                k.normal = glm::normalize(c.normal);
                k.collider = node_of(c.other);
                k.depth = -c.distance;
                contacts->push_back(k);
            }
        }
        // The push that clears every contact by the margin: projected onto each contact in turn until
        // none wants more. One round is not enough where two faces close in on the body (a floor under
        // a low sloping overhang): each push undoes part of the other.
        glm::vec3 push(0.0f);
        for (int round = 0; round < SOLVER_ROUNDS; ++round) {
            bool pushed = false;
            for (const NativeContact& c : found) {
                const float l = glm::length(c.normal);
                if (l < 1e-6f) continue;
                const glm::vec3 n = c.normal / l;
                const float need = margin - c.distance - glm::dot(push, n);
                if (need > 1e-6f) {
                    push += n * need;
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
        if (glm::length(push) < 1e-6f) break;
        xf.origin += push;
        total += push;
    }
    return total;
}

void CharacterBody3D::classify(const KinematicCollision& c) {
    const glm::vec3 up = unit_up(up_direction);
    switch (kind_of(c.normal, up, floor_max_angle, motion_mode == MotionMode::Floating)) {
        case ContactKind::Floor:
            // Of several floors the flattest one is the floor stood on.
            if (!on_floor_ || glm::dot(c.normal, up) > glm::dot(floor_normal_, up)) floor_normal_ = c.normal;
            on_floor_ = true;
            break;
        case ContactKind::Ceiling: on_ceiling_ = true; break;
        case ContactKind::Wall:
            on_wall_ = true;
            wall_normal_ = c.normal;
            break;
    }
}

void CharacterBody3D::snap_to_floor(Transform3D& xf, bool was_on_floor, bool rising, float drift_limit) {
    if (motion_mode != MotionMode::Grounded || !was_on_floor || on_floor_ || rising) return;
    if (floor_snap_length <= 0.0f) return;
    const glm::vec3 up = unit_up(up_direction);
    float reach = floor_snap_length + std::max(safe_margin, 0.0f);  // how much farther down it may go
    glm::vec3 remaining = -up * reach;
    bool rolling = false;
    Transform3D probe = xf;
    // A round-bottomed body leaving a square edge still rests on the edge, too steep to be a floor:
    // it rolls down round the edge, a short way along it and then straight down again, until it
    // meets a floor within the snap length, moving aside at most `drift_limit`.
    for (int i = 0; i < ROLL_SWEEPS; ++i) {
        Sweep s;
        const bool hit = sweep(probe, remaining, s);
        if (!hit && !rolling) return;  // nothing below within reach
        const glm::vec3 moved = remaining * (hit ? s.fraction : 1.0f);
        probe.origin += moved;
        reach -= glm::dot(moved, -up);
        const glm::vec3 offset = probe.origin - xf.origin;
        if (glm::length(offset - up * glm::dot(offset, up)) > drift_limit + 1e-4f) return;
        if (hit && kind_of(s.normal, up, floor_max_angle, false) == ContactKind::Floor) {
            recover(probe, nullptr);
            xf = probe;
            on_floor_ = true;
            floor_normal_ = s.normal;
            // The climb a slope gave the velocity ends where the body is held to the floor.
            velocity -= up * std::max(0.0f, glm::dot(velocity, up));
            return;
        }
        if (reach <= 1e-5f) return;
        rolling = hit;
        if (!hit) {
            remaining = -up * reach;
            continue;
        }
        // Downward along the steep contact, a piece at a time.
        glm::vec3 along = slide(-up, s.normal);
        const float down = glm::dot(along, -up);
        if (down <= 1e-5f) return;
        along /= down;  // per metre of drop
        const float aside = glm::length(along + up);
        remaining = along * std::min(reach, aside > 1e-6f ? ROLL_PIECE / aside : reach);
    }
}

bool CharacterBody3D::move_and_slide() {
    const SceneTree* t = tree();
    const double delta = t ? t->physics_step_seconds() * t->time_scale() : 1.0 / SceneTree::DEFAULT_PHYSICS_TICKS;
    return move_and_slide(delta);
}

bool CharacterBody3D::move_and_slide(double delta_seconds) {
    const float delta = std::isfinite(delta_seconds) ? static_cast<float>(std::max(delta_seconds, 0.0)) : 0.0f;
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
        velocity = glm::vec3(0.0f);  // a broken velocity must not throw the body out of the world
    velocity_before_ = velocity;
    Transform3D global = global_transform();
    Transform3D xf = rigid_part(global);
    const glm::vec3 start = xf.origin;
    // A body put somewhere by code since its last move (a respawn, a mantle) has no floor to keep.
    if (glm::length(start - last_end_) > 1e-4f) {
        on_floor_ = false;
        slope_rise_ = 0.0f;
    }
    const bool was_on_floor = on_floor_;
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_normal_ = wall_normal_ = glm::vec3(0.0f);
    collisions_.clear();

    const glm::vec3 up = unit_up(up_direction);
    const bool grounded = motion_mode == MotionMode::Grounded;

    if (!world_ || !_native) {
        rest_clear_ = false;
        // Outside a world nothing can be touched.
        xf.origin += velocity * delta;
    } else {
        // Depenetration first, so a teleport into geometry is resolved before moving on. A body that
        // ended its last move clear, where it still stands in an unchanged world, is clear now.
        static thread_local std::vector<KinematicCollision> deep;
        deep.clear();
        if (!starts_clear(xf)) recover(xf, &deep);

        glm::vec3 motion = velocity * delta;
        // A body standing on a floor with nothing but a downward pull stays where it stands: on a
        // slope the pull would otherwise creep it down a little every move.
        const glm::vec3 run = velocity - up * glm::dot(velocity, up);
        const bool hold_on_slope =
            grounded && floor_stop_on_slope && glm::length(run) < 1e-3f && glm::dot(velocity, up) <= 0.0f;
        const bool standing = hold_on_slope && was_on_floor;
        if (standing) motion = glm::vec3(0.0f);
        static thread_local std::vector<glm::vec3> met;
        met.clear();
        const int slides = std::max(1, max_slides);
        for (int i = 0; i < slides && glm::length(motion) > MIN_MOTION; ++i) {
            Sweep s;
            if (!sweep(xf, motion, s)) {
                xf.origin += motion;
                motion = glm::vec3(0.0f);
                break;
            }
            const glm::vec3 travel = motion * s.fraction;
            xf.origin += travel;
            KinematicCollision c;
            c.position = s.point;
            c.normal = s.normal;
            c.collider = s.collider;
            c.travel = xf.origin - start;
            c.remainder = motion - travel;
            collisions_.push_back(c);
            classify(c);
            recover(xf, nullptr);

            const ContactKind kind = kind_of(s.normal, up, floor_max_angle, !grounded);
            if (kind == ContactKind::Floor && hold_on_slope) {
                // Standing on a slope: falling straight onto it does not start a slide down it.
                xf.origin = start + up * glm::dot(xf.origin - start, up);
                recover(xf, nullptr);
                velocity -= up * glm::dot(velocity, up);
                motion = glm::vec3(0.0f);
                break;
            }

            glm::vec3 n = s.normal;
            glm::vec3 remainder = c.remainder;
            if (grounded && kind == ContactKind::Wall) {
                // A steep face is not climbed by pushing into it: sliding on it may lower the body,
                // never lift it, so the push is taken against the face's level normal instead.
                const glm::vec3 slid = slide(remainder, n);
                const glm::vec3 level = n - up * glm::dot(n, up);
                if (glm::dot(slid, up) > std::max(glm::dot(remainder, up), 0.0f) + 1e-7f &&
                    glm::length(level) > 1e-4f)
                    n = glm::normalize(level);
            }
            remainder = slide(remainder, n);
            velocity = slide(velocity, n);
            // In a crease between two faces the motion runs along their common edge, or stops.
            for (const glm::vec3& m : met) {
                if (glm::dot(remainder, m) >= -1e-7f && glm::dot(velocity, m) >= -1e-7f) continue;
                glm::vec3 edge = glm::cross(m, n);
                if (glm::length(edge) < 1e-4f) {
                    remainder = slide(remainder, m);
                    velocity = slide(velocity, m);
                    continue;
                }
                edge = glm::normalize(edge);
                if (glm::dot(remainder, m) < -1e-7f) remainder = edge * glm::dot(remainder, edge);
                if (glm::dot(velocity, m) < -1e-7f) velocity = edge * glm::dot(velocity, edge);
            }
            met.push_back(n);
            motion = remainder;
        }

        // What the body rests against after the move: contacts within the margin that it is not
        // leaving count as touched, so a body standing or walking on the floor stays on it.
        std::vector<NativeContact>& rest = rest_scratch();
        auto* obj = static_cast<NativeObject*>(_native);
        const QueryFilter filter = body_filter(this);
        const float keep = std::max(safe_margin, 0.0f);
        const auto find_rest = [&] {
            rest.clear();
            const btTransform base = to_bt(xf);
            for (const NativeSlot& slot : obj->slots)
                if (slot.bt && slot.bt->isConvex())
                    world_->_impl().contacts(slot.bt.get(), base * to_bt(slot.local), keep + REST_REACH, filter, rest);
        };
        // Anything nearer than the margin (the recovery would push the body out of it).
        const auto too_near = [&] {
            return std::any_of(rest.begin(), rest.end(), [&](const NativeContact& c) {
                return glm::length(c.normal) >= 1e-6f && c.distance < keep - 1e-6f;
            });
        };
        find_rest();
        // A free move may end closer than the margin; the body is kept at it.
        if (too_near()) {
            recover(xf, nullptr);
            find_rest();
        }
        const bool clear_here = !too_near();
        const glm::vec3 rest_origin = xf.origin;
        std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        // The nearest floor the body rests on, to lower it onto the margin below.
        float floor_gap = -1.0f;
        glm::vec3 floor_up(0.0f);
        for (const NativeContact& rc : rest) {
            const float l = glm::length(rc.normal);
            if (l < 1e-6f) continue;
            const glm::vec3 n = rc.normal / l;
            if (glm::dot(velocity_before_, n) > LEAVING_SPEED) continue;
            const ContactKind kind = kind_of(n, up, floor_max_angle, !grounded);
            if (kind == ContactKind::Floor && floor_gap < 0.0f) {
                floor_gap = rc.distance;
                floor_up = n;
            }
            if (hold_on_slope && kind == ContactKind::Floor)
                velocity -= up * std::min(0.0f, glm::dot(velocity, up));
            else
                velocity = slide(velocity, kind == ContactKind::Wall && grounded ? level_normal(n, up) : n);
            const bool known = (kind == ContactKind::Floor && on_floor_) || (kind == ContactKind::Wall && on_wall_) ||
                               (kind == ContactKind::Ceiling && on_ceiling_);
            if (known) continue;
            KinematicCollision c;
            c.position = rc.point;
            c.normal = n;
            c.collider = node_of(rc.other);
            c.travel = xf.origin - start;
            c.depth = std::max(0.0f, -rc.distance);
            collisions_.push_back(c);
            classify(c);
        }
        for (const KinematicCollision& d : deep) {
            // Depenetration contacts count too (a body placed into the floor stands on it).
            const ContactKind kind = kind_of(d.normal, up, floor_max_angle, !grounded);
            const bool known = (kind == ContactKind::Floor && on_floor_) || (kind == ContactKind::Wall && on_wall_) ||
                               (kind == ContactKind::Ceiling && on_ceiling_);
            if (known) continue;
            collisions_.push_back(d);
            classify(d);
        }

        // Rising is upward speed the body's own code gave it (a jump, a knock). What sliding up a
        // floor gave it is not: a body running up a ramp is snapped onto the level top instead of
        // being thrown off the crest. Rounding of the slides leaves crumbs; those never count.
        const bool rising = glm::dot(velocity_before_, up) > slope_rise_ + RISING_SPEED;
        const float margin = std::max(safe_margin, 0.0f);
        if (grounded && !rising && floor_gap > margin + SETTLE_MIN) {
            // Resting on a floor means resting at the margin: a body left a little above it (pushed
            // up off a steep edge beside it) is lowered onto it, unless something is in the way.
            const glm::vec3 down = -up * ((floor_gap - margin) / std::max(glm::dot(floor_up, up), 0.1f));
            Sweep s;
            xf.origin += sweep(xf, down, s) ? down * s.fraction : down;
            recover(xf, nullptr);
        }
        const glm::vec3 step = velocity_before_ * delta;
        // Rolling off a square edge takes a round bottom from the steepest floor angle to beside the
        // edge: the snap may move it this much sideways beyond its own step, so that a body walking
        // off a low ledge, however slowly, is held to the floor below instead of dropping.
        const float roll_reach =
            (round_radius(*obj) + margin) * (1.0f - std::sin(std::clamp(floor_max_angle, 0.0f, 1.5707964f)));
        snap_to_floor(xf, was_on_floor, rising, glm::length(step - up * glm::dot(step, up)) + roll_reach);
        slope_rise_ = on_floor_ ? std::max(0.0f, glm::dot(velocity, up)) : 0.0f;
        // Settled or snapped since the contacts were found: the next move looks again.
        rest_clear_ = clear_here && xf.origin == rest_origin;
    }

    position_delta_ = xf.origin - start;
    real_velocity_ = delta > 0.0f ? position_delta_ / delta : glm::vec3(0.0f);
    if (glm::length(position_delta_) > 0.0f) {
        global.origin = xf.origin;
        set_global_transform(global);
    }
    last_end_ = global_transform().origin;
    if (world_ && _native && rest_clear_) {
        // Noted after the body's own move, which the world counts as a change of its layers.
        rest_xf_ = rigid_part(global_transform());
        rest_mask_ = collision_mask();
        rest_margin_ = safe_margin;
        rest_changes_ = world_->_impl().changes_seen_by(rest_mask_);
        rest_world_ = world_;
        rest_serial_ = static_cast<const NativeObject*>(_native)->serial;
        rest_build_ = static_cast<const NativeObject*>(_native)->builds;
    }
    return !collisions_.empty();
}

bool CharacterBody3D::starts_clear(const Transform3D& xf) const {
    if (!rest_clear_ || !world_ || !_native) return false;
    if (collision_mask() != rest_mask_ || safe_margin != rest_margin_) return false;
    if (world_->_impl().changes_seen_by(rest_mask_) != rest_changes_) return false;
    const auto* obj = static_cast<const NativeObject*>(_native);
    if (world_ != rest_world_ || obj->serial != rest_serial_ || obj->builds != rest_build_) return false;
    if (xf.origin != rest_xf_.origin) return false;
    if (xf.basis == rest_xf_.basis) return true;
    // Turned about its own vertical axis only, with every shape round about that axis.
    if (glm::any(glm::greaterThan(glm::abs(xf.basis[1] - rest_xf_.basis[1]), glm::vec3(1e-6f)))) return false;
    return std::all_of(obj->slots.begin(), obj->slots.end(), round_about_up);
}

bool CharacterBody3D::test_move(const Transform3D& from, const glm::vec3& motion, KinematicCollision* out) const {
    Transform3D xf = rigid_part(from);
    Sweep s;
    if (!sweep(xf, motion, s)) return false;
    if (out) {
        out->position = s.point;
        out->normal = s.normal;
        out->collider = s.collider;
        out->travel = motion * s.fraction;
        out->remainder = motion - out->travel;
        out->depth = 0.0f;
    }
    return true;
}

bool CharacterBody3D::move_and_collide(const glm::vec3& motion, KinematicCollision* out, bool test_only) {
    Transform3D global = global_transform();
    Transform3D xf = rigid_part(global);
    const glm::vec3 start = xf.origin;
    recover(xf, nullptr);
    Sweep s;
    const bool hit = sweep(xf, motion, s);
    xf.origin += hit ? motion * s.fraction : motion;
    if (hit) recover(xf, nullptr);
    if (hit && out) {
        out->position = s.point;
        out->normal = s.normal;
        out->collider = s.collider;
        out->travel = xf.origin - start;
        out->remainder = motion * (1.0f - s.fraction);
        out->depth = 0.0f;
    }
    if (!test_only && xf.origin != start) {
        global.origin = xf.origin;
        set_global_transform(global);
        if (glm::length(start - last_end_) <= 1e-4f) last_end_ = global_transform().origin;
    }
    return hit;
}

}  // namespace platform
