// The painters: from a request to the marks it makes. Every random draw is taken in the order the
// rules list them, so one seed paints the same picture.
#include <algorithm>
#include <cmath>

#include "game/ink/ink_system.h"
#include "game/world/collision_layers.h"
#include "game/world/world_ray.h"
#include "platform/core/maths.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

using platform::TAU;

namespace {

constexpr glm::vec3 UP(0.0f, 1.0f, 0.0f);

// Floor limits of the different paths.
constexpr float FLOOR_INK_MIN_UP = 0.68f;    // paint_floor_ink
constexpr float SMEAR_MIN_UP = 0.7f;         // stroke smears
constexpr float SPLAT_FLOOR_UP = 0.72f;      // paint_ink: floor puddles and the seventh satellites; drips below
constexpr float MARK_FLOOR_UP = 0.7f;        // a mark's floor flag and turf claim
constexpr float MARK_FLAT_UP = 0.92f;        // a mark lies flat
constexpr float SUPPORT_MIN_FACING = 0.8f;   // every probe's normal . the mark's normal
constexpr float SURFACE_LIFT = 0.004f;       // m above the surface
// Higher than SURFACE_LIFT, so drips lie 2 mm in front of the splat they run from instead of
// flickering against it.
constexpr float DRIP_LIFT = 0.006f;          // m

bool finite3(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite4(const glm::vec4& v) { return finite3(glm::vec3(v)) && std::isfinite(v.w); }

// Gives callers a unit normal to build axes from, even when the one passed in is zero or not
// finite.
glm::vec3 unit_or_up(const glm::vec3& n) {
    const float len = glm::length(n);
    return finite3(n) && len > 1e-6f ? n / len : UP;
}

// Two tangents of a surface: a = n x up (world x when the surface faces up), b = n x a.
void tangents(const glm::vec3& n, glm::vec3& a, glm::vec3& b) {
    // For a unit normal this length is the sine of its angle from vertical, so the world x
    // fallback applies within about 6 degrees of straight up or down, where the cross product is
    // too short to normalise well.
    a = glm::cross(n, UP);
    a = glm::length(a) < 0.1f ? glm::vec3(1, 0, 0) : glm::normalize(a);
    b = glm::normalize(glm::cross(n, a));
}

// Rodrigues' rotation formula. The axis must be a unit vector, or the result is scaled as well as
// turned.
glm::vec3 rotate_about(const glm::vec3& v, const glm::vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + glm::cross(axis, v) * s + axis * glm::dot(axis, v) * (1.0f - c);
}

}  // namespace

// Uses the tree's generator while there is a tree, and otherwise makes a private one on first use,
// so painting also works outside a tree.
platform::Random& InkSystem::rng() {
    if (tree()) return tree()->rng();
    if (!own_rng_) own_rng_ = std::make_unique<platform::Random>();
    return *own_rng_;
}

float InkSystem::rand(float lo, float hi) {
    return static_cast<float>(rng().randf_range(lo, hi));
}

// The set must not be empty, or the upper bound becomes -1. Each caller checks its tile list
// first.
int InkSystem::random_tile(const std::vector<int>& set) {
    return set[static_cast<size_t>(rng().randi_range(0, static_cast<int>(set.size()) - 1))];
}

// A guest does not paint splats on its own account; they come from the host as ink events. The
// flag must be up while such an event is applied.
bool InkSystem::guest_blocked() const {
    return host_->_is_online_guest() && !host_->_applying_remote_ink_event();
}

std::optional<platform::RayHit> InkSystem::_raycast_world(const glm::vec3& from, const glm::vec3& to) const {
    return world_ray(tree(), from, to);
}

// ---------------------------------------------------------------- requests

void InkSystem::paint_floor_ink(const glm::vec3& pos, const glm::vec4& color, float radius) {
    if (!finite3(pos) || !finite4(color) || !std::isfinite(radius)) return;
    // The ray starts above the point to find floors a little higher than asked, and the drop test
    // below narrows what it finds. For pos.y = 1, a floor at 0 gives a drop of 1 and passes, while
    // a ledge at 2.5 is hit by the ray but gives -1.5 and is refused.
    const auto hit = _raycast_world(pos + UP * 1.8f, pos - UP * 3.2f);
    if (!hit || glm::dot(hit->normal, UP) < FLOOR_INK_MIN_UP) return;
    const float drop = pos.y - hit->position.y;
    if (drop < -1.2f || drop > 2.4f) return;
    if (store_._is_ink_area_saturated(hit->position, color, host_->_paint_mode())) return;
    // On the guest this paints nothing, but the count still limits the strokes it replays.
    paint_ink(hit->position, hit->normal, color, radius);
    // Counted once per request, however many marks the splat made, and after painting so that the
    // charge outlasts those marks.
    store_._mark_ink_area(hit->position, color);
}

// Lays a main splat, one or two large extras on floors, smaller satellites around it, and drips on
// steep surfaces. Each piece passes its own support test, so some may be missing near an edge. At
// R = 1.3 on a floor that is 1 + 2 + 7, at most ten marks from one call.
void InkSystem::paint_ink(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius) {
    if (splat_tiles_.empty() || guest_blocked()) return;
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!finite3(pos) || !finite4(color) || !(radius > 0.0f) || !std::isfinite(radius)) return;
    const glm::vec3 n = unit_or_up(normal);
    const float R = radius;
    const bool floor = glm::dot(n, UP) > SPLAT_FLOOR_UP;
    // Sends the radius as requested, before any random scaling, because the receiver runs this
    // same method and draws its own variation.
    if (host_->_is_online_host() && !host_->_applying_remote_ink_event())
        host_->send_ink_event(ink_event("splat", pos, n, color, R));

    _create_surface_splat(pos, n, color, R * rand(1.08f, 1.36f), floor);

    if (floor && R >= 0.55f) {
        const int extra = R < 0.95f ? 1 : 2;
        for (int i = 0; i < extra; ++i) {
            // Separate statements fix the order of the draws; C++ leaves the order of function
            // arguments open.
            const float dx = rand(-0.52f * R, 0.52f * R);
            const float dz = rand(-0.52f * R, 0.52f * R);
            const float r = R * rand(0.48f, 0.86f);
            _create_surface_splat(pos + glm::vec3(dx, 0.0f, dz), n, color, r, true);
        }
    }

    glm::vec3 a, b;
    tangents(n, a, b);
    int satellites = R < 0.5f ? 1 : R < 0.9f ? 3 : 5;
    if (floor && R >= 1.25f) satellites = 7;
    for (int i = 0; i < satellites; ++i) {
        const float ta = rand(-R, R);
        const float tb = rand(-R, R);
        const float scale = rand(0.38f, 1.18f);
        const float r = R * rand(0.12f, 0.38f);
        _create_surface_splat(pos + (a * ta + b * tb) * scale, n, color, r, floor);
    }

    // The absolute value leaves ceilings without drips as well as floors: only surfaces whose
    // normal is well away from vertical get them.
    if (std::abs(n.y) < SPLAT_FLOOR_UP) _spawn_surface_drips(pos, n, color, R);
}

// A centre splat, then a ring of smaller ones at even angles with some jitter. With density 6 the
// steps are 60 degrees, each shifted by up to about 27. Every splat goes through paint_floor_ink,
// so each finds its own floor height and can be refused by a full cell.
void InkSystem::paint_floor_cluster(const glm::vec3& pos, const glm::vec4& color, float radius, int density) {
    if (!finite3(pos) || !std::isfinite(radius)) return;
    const float R = radius;
    paint_floor_ink(pos, color, R * rand(1.02f, 1.22f));
    const int n = std::clamp(density, 4, 10);
    for (int i = 0; i < n; ++i) {
        const float angle = TAU * static_cast<float>(i) / static_cast<float>(n) + rand(-0.48f, 0.48f);
        const float distance = rand(0.14f * R, 1.26f * R);
        float r = R * rand(0.18f, 0.68f);
        // Two blots of the ring are enlarged to break its evenness; with a density of 5 or less
        // there is only the first.
        if (i == 0 || i == 5) r *= rand(1.18f, 1.42f);
        paint_floor_ink(pos + glm::vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance), color, r);
    }
}

void InkSystem::paint_floor_stroke(const glm::vec3& pos, const glm::vec3& direction, const glm::vec4& color,
                                   float length, float width) {
    // The smears below go straight to the store, past the guard in paint_ink, so the guest needs
    // this check of its own.
    if (host_->_is_online_guest() && !host_->_replaying_remote()) return;
    if (!finite3(pos) || !finite3(direction) || !finite4(color) || !std::isfinite(length) || !std::isfinite(width))
        return;
    if (host_->_is_online_host() && !host_->_replaying_remote()) {
        platform::Value args = platform::Value::array();
        args.push_back(platform::value::from_vec(pos));
        args.push_back(platform::value::from_vec(direction));
        args.push_back(platform::value::from_vec(color));
        args.push_back(length);
        args.push_back(width);
        host_->_net_fx("paint_floor_stroke", args);
    }
    const float L = length, W = width;
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    // A direction that is almost vertical has no usable heading on the floor, so the stroke falls
    // back to -z instead of normalising a near-zero vector.
    flat = glm::length(flat) < 0.01f ? glm::vec3(0, 0, -1) : glm::normalize(flat);
    const glm::vec3 side(-flat.z, 0.0f, flat.x);

    if (!stroke_tiles_.empty()) {
        const int smears = W < 0.78f ? 1 : 2;
        for (int i = 0; i < smears; ++i) {
            // Takes the middle of each equal part of the stroke. One smear gives 0.5, which lies
            // 0.03 L ahead of pos; two give 0.25 and 0.75, at -0.075 L and 0.135 L, before the
            // jitter.
            const float progress = (static_cast<float>(i) + 0.5f) / static_cast<float>(smears);
            const float along = glm::mix(-0.18f * L, 0.24f * L, progress) + rand(-0.06f * L, 0.06f * L);
            const glm::vec3 sample = pos + flat * along + side * rand(-0.3f * W, 0.3f * W);
            const auto hit = _raycast_world(sample + UP * 1.8f, sample - UP * 3.2f);
            if (!hit || hit->normal.y < SMEAR_MIN_UP || sample.y - hit->position.y > 2.4f) continue;
            if (store_._is_ink_area_saturated(hit->position, color, host_->_paint_mode())) continue;
            const glm::vec2 size(L * rand(0.22f, 0.4f), W * rand(0.72f, 1.18f));
            const float longer = std::max(size.x, size.y);
            const float half = longer * 0.5f;
            // _supported_radius returns the radius unchanged, 0.6 of it, or 0. Anything but the
            // first drops the smear, as a brush mark would look wrong cut short; the millimetre
            // allows for rounding.
            if (_supported_radius(hit->position, hit->normal, half) < half - 0.001f) continue;  // never shrunk
            const float turn = rand(-0.26f, 0.26f);
            InkMark m;
            m.kind = InkMarkKind::WetBrushSmear;
            m.tile = random_tile(stroke_tiles_);
            const glm::vec3 along_axis = rotate_about(flat, UP, turn);
            // This order makes along x across point up, matching the third column of the basis.
            const glm::vec3 across_axis = glm::cross(UP, along_axis);
            m.basis = glm::mat3(along_axis * size.x, across_axis * size.y, UP);
            m.position = hit->position + UP * SURFACE_LIFT;
            m.normal = UP;
            m.ink = color;
            m.floor = true;
            // Ownership is tested with a circle although the quad is oblong: a smear of 1.0 by 0.4
            // m answers for points within 0.45 m of its centre.
            m.r = 0.45f * longer;
            m.born = time_;
            // Remember first, then count, so the density charge expires no earlier than this smear
            // leaves.
            store_._remember_ink(m);
            store_._mark_ink_area(hit->position, color);
            host_->_turf_paint(hit->position, m.r, color);
        }
    }

    // On the host these blots also go out as splat events from paint_ink. A guest replaying the
    // stroke therefore lays only the smears here; its blots are stopped in paint_ink but still add
    // to its density counts.
    const int blots = W < 0.72f ? 2 : 3;
    for (int i = 0; i < blots; ++i) {
        // Spreads the blots from end to end: three give 0, 0.5 and 1, at -0.24 L, 0.05 L and 0.34
        // L. The max keeps the divisor from being zero for a single blot.
        const float progress = static_cast<float>(i) / static_cast<float>(std::max(1, blots - 1));
        const float along = glm::mix(-0.24f * L, 0.34f * L, progress);
        const glm::vec3 point = pos + flat * along + side * rand(-0.55f * W, 0.55f * W);
        paint_floor_ink(point, color, std::max(W * rand(0.54f, 0.92f), 0.18f));
    }
}

// Lays a single mark without asking or filling the density cells. On floors the point is first
// moved onto the ground found by a short ray, and nothing is laid where the same ink already
// shows, so passing over it again does not use up the budget.
void InkSystem::paint_blob_mark(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color,
                                float radius) {
    if (host_->_is_online_guest()) return;
    if (!finite3(position) || !finite4(color) || !std::isfinite(radius)) return;
    const glm::vec3 n = unit_or_up(normal);
    const bool floor = n.y > MARK_FLOOR_UP;
    glm::vec3 point = position;
    if (floor) {
        const auto hit = _raycast_world(point + UP * 0.5f, point - UP * 0.6f);
        if (!hit) return;
        point = hit->position;
        if (is_own_ink_at(point, color)) return;
    }
    const float size = radius * rand(0.9f, 1.2f);
    _create_surface_splat(point, n, color, size, floor);
    // Unlike a splat, this sends the size after the random draw, because the receiver hands it
    // straight to _create_surface_splat.
    if (host_->_is_online_host()) host_->send_ink_event(ink_event("trail", point, n, color, size));
}

// ---------------------------------------------------------------- ownership

bool InkSystem::is_own_ink_at(const glm::vec3& pos, const glm::vec4& color) {
    // The newest mark settles the matter: a rival's mark on top gives false without asking the
    // turf.
    if (const InkMark* m = store_.floor_mark_at(pos)) return InkStore::same_ink(m->ink, color);
    return host_->_turf_ink_at(pos, color);
}

bool InkSystem::is_own_wall_ink_at(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color) {
    const InkMark* m = store_.wall_mark_at(pos, normal);
    return m && InkStore::same_ink(m->ink, color);
}

// Clearing the store does not run the eviction hook, and the turf and bake layers hold paint of
// their own, so each has to be emptied here.
void InkSystem::clear_ink_marks() {
    store_.clear();
    host_->_clear_turf_owners();
    host_->_clear_turf_bake();
}

// ---------------------------------------------------------------- one mark

float InkSystem::_supported_radius(const glm::vec3& pos, const glm::vec3& normal, float radius) {
    const glm::vec3 n = unit_or_up(normal);
    // Nothing within 0.25 m behind the centre means there is no surface to paint on, whatever the
    // radius.
    if (!_raycast_world(pos + n * 0.2f, pos - n * 0.25f)) return 0.0f;
    glm::vec3 a, b;
    tangents(n, a, b);
    float r = radius;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool held = true;
        // Probes at 45, 135, 225 and 315 degrees, just inside the rim, stopping at the first that
        // fails. For radius 0.5 they sit at 0.475; if one misses or faces over about 37 degrees
        // away, 0.3 is tried with probes at 0.285, and after that the answer is 0.
        for (int k = 0; k < 4 && held; ++k) {
            const float theta = (0.25f + 0.5f * static_cast<float>(k)) * platform::PI;
            const glm::vec3 probe = pos + (a * std::cos(theta) + b * std::sin(theta)) * (0.95f * r);
            const auto hit = _raycast_world(probe + n * 0.2f, probe - n * 0.25f);
            held = hit && glm::dot(hit->normal, n) >= SUPPORT_MIN_FACING;
        }
        if (held) return r;
        r *= 0.6f;
    }
    return 0.0f;
}

// Builds and stores one splat, returning false when the support is missing or too small or when no
// tile fits. It does not look at density or the online role; the callers do that.
bool InkSystem::_create_surface_splat(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color,
                                      float radius, bool floor_puddle) {
    if (!finite3(pos) || !finite4(color) || !std::isfinite(radius)) return false;
    const glm::vec3 n = unit_or_up(normal);
    radius = _supported_radius(pos, n, radius);
    if (radius < MIN_MARK_RADIUS) return false;
    const float d = std::max(0.07f, 2.0f * radius);
    const glm::vec2 size(d * rand(0.86f, 1.3f), d * rand(0.74f, 1.24f));
    InkMark m;
    // A puddle borrows a splat tile when there are no puddle tiles, yet keeps its puddle kind and
    // slower growth.
    if (floor_puddle && !puddle_tiles_.empty())
        m.tile = random_tile(puddle_tiles_);
    else if (!splat_tiles_.empty())
        m.tile = random_tile(splat_tiles_);
    else
        return false;
    m.kind = floor_puddle ? InkMarkKind::FloorPuddle : InkMarkKind::SurfaceSplat;
    m.dark_edge = true;
    m.edge_scale = {rand(1.045f, 1.085f), rand(1.045f, 1.09f)};
    m.position = pos + n * SURFACE_LIFT;
    m.normal = n;
    m.ink = color;
    // Taken from the normal and not from floor_puddle, since this limit is a little lower than the
    // one in paint_ink. A normal with y = 0.71 gives a SurfaceSplat that is still registered in
    // the floor grid and claims turf.
    m.floor = n.y > MARK_FLOOR_UP;
    m.r = 1.05f * radius;
    if (m.floor) host_->_turf_paint(m.position, m.r, color);

    glm::vec3 facing, x_axis;
    // On nearly level surfaces the quad is laid exactly flat, while m.normal keeps the true
    // direction. The other branch can then normalise UP x n without risk, as its length is at
    // least about 0.39.
    if (std::abs(n.y) > MARK_FLAT_UP) {
        facing = n.y < 0.0f ? -UP : UP;
        x_axis = glm::vec3(1, 0, 0);
    } else {
        facing = n;
        x_axis = glm::normalize(glm::cross(UP, n));
    }
    const float turn = rand(0.0f, TAU);
    x_axis = rotate_about(x_axis, facing, turn);
    const glm::vec3 y_axis = glm::cross(facing, x_axis);
    m.basis = glm::mat3(x_axis * size.x, y_axis * size.y, facing);

    if (floor_puddle) {
        m.grow_from = rand(0.42f, 0.6f);
        m.grow_time = rand(0.18f, 0.28f);
    } else {
        m.grow_from = rand(0.58f, 0.74f);
        m.grow_time = rand(0.1f, 0.18f);
    }
    m.born = time_;
    store_._remember_ink(m);
    return true;
}

void InkSystem::_spawn_surface_drips(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color,
                                     float radius) {
    if (stroke_tiles_.empty() || !std::isfinite(radius)) return;
    const glm::vec3 n = unit_or_up(normal);
    const float R = radius;
    // Bigger splats run more: R = 0.5 gives 1 drip, R = 1 gives 2, and R = 2 would give 4.4 and
    // ends at 4.
    const int count = std::clamp(static_cast<int>(std::lround(2.2f * R)), 1, 4);
    const glm::vec3 up_ref = std::abs(glm::dot(n, UP)) > 0.96f ? glm::vec3(1, 0, 0) : UP;
    const glm::vec3 side0 = glm::normalize(glm::cross(up_ref, n));
    // The uphill direction within the surface. For a wall facing +z, side0 is +x and this is +y.
    const glm::vec3 up0 = glm::cross(n, side0);
    for (int i = 0; i < count; ++i) {
        const float wide = rand(0.18f * R, 0.3f * R);
        const float tall = rand(0.35f * R, 0.72f * R);
        InkMark m;
        m.kind = InkMarkKind::Drip;
        m.tile = random_tile(stroke_tiles_);
        m.position = pos + n * DRIP_LIFT - UP * rand(0.04f, 0.2f);
        const float tilt = rand(-0.18f, 0.18f);
        // The stroke texture runs along its width: lay that along the drip's fall.
        const glm::vec3 fall = rotate_about(up0, n, tilt);
        const glm::vec3 across = rotate_about(side0, n, tilt);
        m.basis = glm::mat3(fall * tall, across * wide, n);
        m.normal = n;
        m.ink = color;
        m.born = time_;
        store_._remember_ink(m);
    }
}

// ---------------------------------------------------------------- ink events

platform::Value InkSystem::ink_event(const char* kind, const glm::vec3& position, const glm::vec3& normal,
                                     const glm::vec4& color, float radius) {
    platform::Value e = platform::Value::object();
    e["kind"] = kind;
    e["position"] = platform::value::from_vec(position);
    e["normal"] = platform::value::from_vec(normal);
    e["color"] = platform::value::from_vec(color);
    e["radius"] = radius;
    return e;
}

namespace {

// An array of `n` finite numbers, or nothing.
template <int N>
std::optional<glm::vec<N, float>> read_vec(const platform::Value& event, const char* key) {
    if (!event.contains(key)) return std::nullopt;
    const platform::Value& a = event[key];
    if (!a.is_array() || a.size() != N) return std::nullopt;
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        if (!a[static_cast<size_t>(i)].is_number()) return std::nullopt;
        const double x = a[static_cast<size_t>(i)].get<double>();
        if (!std::isfinite(x)) return std::nullopt;
        v[i] = static_cast<float>(x);
    }
    return v;
}

}  // namespace

// Checks every field before painting: a bad kind, position or colour drops the event, while a bad
// normal or radius gets a default. A splat goes through paint_ink, so on a guest the host object
// must report _applying_remote_ink_event during this call, or nothing is painted. A trail goes
// straight to _create_surface_splat and does not depend on that.
void InkSystem::apply_remote_ink_event(const platform::Value& event) {
    if (!event.is_object()) return;
    const std::string kind = platform::value::get_string(event, "kind");
    if (kind != "splat" && kind != "trail") return;
    const auto position = read_vec<3>(event, "position");
    if (!position || glm::length(*position) > 1000.0f) return;
    glm::vec3 normal = read_vec<3>(event, "normal").value_or(UP);
    normal = unit_or_up(normal);
    const auto color = read_vec<4>(event, "color");
    if (!color) return;
    const glm::vec4 c = glm::clamp(*color, glm::vec4(0.0f), glm::vec4(1.0f));
    double r = platform::value::get_double(event, "radius", 0.4);
    // Must come before the clamp, which lets NaN through unchanged.
    if (!std::isfinite(r)) r = 0.4;
    const float radius = static_cast<float>(std::clamp(r, 0.02, 4.0));
    if (kind == "splat")
        paint_ink(*position, normal, c, radius);
    else
        _create_surface_splat(*position, normal, c, radius, true);
}

}  // namespace vantrel
