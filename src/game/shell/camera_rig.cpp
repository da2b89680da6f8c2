#include "game/shell/camera_rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/shell/aim_target.h"
#include "game/shell/settings_manager.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/os/system.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera3d.h"

namespace vantrel {

using platform::Transform3D;

namespace {

// Fraction of the way to move this frame for an ease of the form 1 - c^dt.
float ease_pow(float c, double dt) {
    return 1.0f - std::pow(c, static_cast<float>(dt));
}

float smoothstep(float a, float b, float x) {
    const float u = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return 3.0f * u * u - 2.0f * u * u * u;
}

platform::Random& shake_rng() {
    static platform::Random rng(0x5eed);
    return rng;
}

}  // namespace

VantrelCameraRig::VantrelCameraRig() : platform::Node3D("CameraRig") {}
VantrelCameraRig::~VantrelCameraRig() = default;

void VantrelCameraRig::set_target(platform::Node3D* t) {
    target_ref_ = t ? t->ref_as<platform::Node3D>() : platform::Ref<platform::Node3D>();
}

void VantrelCameraRig::enter_tree() {
    // The rig moves every rendered frame: no smoothing between fixed steps.
    set_physics_interpolated(false);
    if (!pivot_) {
        pivot_ = make_child<platform::Node3D>("Pivot");
        pivot_->set_physics_interpolated(false);
        boom_ = pivot_->make_child<platform::Node3D>("Boom");
        boom_->set_physics_interpolated(false);
        boom_end_ = boom_->make_child<platform::Node3D>("BoomEnd");
        boom_end_->set_physics_interpolated(false);
        camera_ = boom_end_->make_child<platform::Camera3D>("Camera3D");
        camera_->set_physics_interpolated(false);
        camera_->fov = BASE_FOV;
        camera_->near = 0.08f;
        boom_length_ = distance;
        boom_end_->set_position({0, 0, boom_length_});
    }
    camera_->make_current();
    if (capture_mouse_on_ready && !platform::os::is_mobile() && tree())
        platform::Input::of(*tree()).set_mouse_captured(true);
}

void VantrelCameraRig::exit_tree() {}

float VantrelCameraRig::setting_number(const char* name, float fallback) const {
    if (!settings) return fallback;
    const platform::Value v = settings->get_value(name, platform::Value(fallback));
    return static_cast<float>(platform::value::to_double(v, fallback));
}

float VantrelCameraRig::look_scale() const {
    const float base = zoomed_last_frame_ ? CANNON_ZOOM_LOOK_SCALE : 1.0f;
    return base * setting_number("mouse_sensitivity", 1.0f);
}

float VantrelCameraRig::shake_factor() const {
    return std::clamp(settings ? setting_number("camera_shake", 0.8f) : 1.0f, 0.0f, 1.5f);
}

void VantrelCameraRig::apply_mouse_look(const glm::vec2& relative) {
    const float s = sensitivity * look_scale();
    yaw -= relative.x * s;
    pitch = std::clamp(pitch - relative.y * s, PITCH_MIN, PITCH_MAX);
}

void VantrelCameraRig::look_toward(const glm::vec3& point) {
    platform::Node3D* t = get_target();
    const glm::vec3 from = t ? t->global_position() : global_position();
    glm::vec3 d = point - from;
    d.y = 0.0f;
    if (glm::length(d) < 0.01f) return;
    yaw = std::atan2(-d.x, -d.z);
}

glm::vec3 VantrelCameraRig::get_aim_direction() const {
    const Transform3D xf = camera_ ? camera_->global_transform() : global_transform();
    const glm::vec3 f = -xf.basis[2];
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec3(0, 0, -1);
}

glm::vec3 VantrelCameraRig::get_flat_forward() const {
    glm::vec3 f(-std::sin(yaw), 0.0f, -std::cos(yaw));
    return glm::normalize(f);
}

glm::vec3 VantrelCameraRig::get_flat_right() const {
    return glm::normalize(glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw)));
}

glm::vec3 VantrelCameraRig::get_camera_global_position() const {
    return boom_end_ ? boom_end_->global_position() : global_position();
}

glm::vec3 VantrelCameraRig::target_render_position() const {
    platform::Node3D* t = get_target();
    if (!t) return global_position();
    const double fraction = tree() ? tree()->physics_interpolation_fraction() : 1.0;
    return t->interpolated_global_transform(fraction).origin;
}

// The queries are kept and refilled, so that a steady frame allocates nothing.
void VantrelCameraRig::exclude_target(std::vector<const platform::CollisionObject3D*>& exclude) const {
    exclude.clear();
    if (auto* body = dynamic_cast<const platform::CollisionObject3D*>(get_target())) exclude.push_back(body);
}

std::optional<VantrelCameraRig::RayHit> VantrelCameraRig::world_ray(
    const glm::vec3& from, const glm::vec3& to, const std::vector<const platform::Node*>& exclude) const {
    if (!tree()) return std::nullopt;
    auto* world = tree()->find_service<platform::PhysicsWorld>();
    if (!world) return std::nullopt;
    platform::RayQuery& q = ray_query_;
    q.from = from;
    q.to = to;
    q.collision_mask = WORLD_LAYER;
    exclude_target(q.exclude);
    for (const auto* n : exclude)
        if (auto* body = dynamic_cast<const platform::CollisionObject3D*>(n)) q.exclude.push_back(body);
    const auto hit = world->intersect_ray(q);
    if (!hit) return std::nullopt;
    return RayHit{hit->position, hit->distance};
}

VantrelCameraRig::BoomFit VantrelCameraRig::sweep_boom(float wanted, float radius) const {
    if (!pivot_) return {wanted, wanted};
    const Transform3D pxf = pivot_->global_transform();
    return sweep_along(pxf.origin, glm::normalize(pxf.basis[2]), wanted, radius);
}

VantrelCameraRig::BoomFit VantrelCameraRig::sweep_along(const glm::vec3& from, const glm::vec3& back, float wanted,
                                                        float radius) const {
    if (!tree() || wanted <= 0.0f) return {wanted, wanted};
    auto* world = tree()->find_service<platform::PhysicsWorld>();
    if (!world) return {wanted, wanted};
    platform::SphereCastQuery& q = sphere_query_;
    q.radius = radius;
    q.from = from;
    q.to = from + back * wanted;
    q.margin = BOOM_MARGIN;
    q.collision_mask = WORLD_LAYER;
    exclude_target(q.exclude);
    const platform::ShapeCastResult r = world->cast_sphere(q);
    return {wanted * r.safe_fraction, wanted * r.unsafe_fraction};
}

float VantrelCameraRig::clear_fraction(const glm::vec3& from, const glm::vec3& to, float radius) const {
    if (!tree()) return 1.0f;
    auto* world = tree()->find_service<platform::PhysicsWorld>();
    if (!world) return 1.0f;
    platform::SphereCastQuery& q = sphere_query_;
    q.radius = radius;
    q.from = from;
    q.to = to;
    q.margin = 0.0f;
    q.collision_mask = WORLD_LAYER;
    exclude_target(q.exclude);
    return world->cast_sphere(q).safe_fraction;
}

float VantrelCameraRig::max_follow_lag() const {
    return FOLLOW_LAG_BASE + FOLLOW_LAG_PER_BOOM * boom_now_;
}

// The pivot goes to `pos`, at most max_follow_lag() from `wanted` (where its fighter's pivot point is),
// and never into a wall on its way (a corner cut in a dash): it stops where a ball the lens's size,
// moved from inside the fighter's body, stops.
void VantrelCameraRig::_place_pivot(glm::vec3 pos, const glm::vec3& wanted, float lens) {
    const float lag = glm::distance(pos, wanted);
    if (lag > max_follow_lag()) pos = wanted + (pos - wanted) * (max_follow_lag() / lag);
    const glm::vec3 inside = target_render_position() + glm::vec3(0, BODY_CENTRE_HEIGHT, 0);
    pos = inside + (pos - inside) * clear_fraction(inside, pos, lens + CLEARANCE_GAP);
    set_global_transform(Transform3D(glm::mat3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0))), pos));
    pivot_->set_transform(Transform3D(pivot_turn(swing_, rise_), glm::vec3(0)));
}

glm::mat3 VantrelCameraRig::pivot_turn(float swing, float rise) const {
    const float tilt = std::clamp(pitch - rise, TILT_MIN, PITCH_MAX);
    return glm::mat3(glm::rotate(glm::mat4(1.0f), swing, glm::vec3(0, 1, 0))) *
           glm::mat3(glm::rotate(glm::mat4(1.0f), tilt, glm::vec3(1, 0, 0)));
}

float VantrelCameraRig::framed_length(float swing, float rise) const {
    // A swung boom is held close: over the shoulder, not across the arena.
    const float amount = std::clamp(std::max(std::abs(swing) / 0.6f, rise / 0.45f), 0.0f, 1.0f);
    return glm::mix(boom_length_, std::min(boom_length_, SWUNG_BOOM), amount);
}

float VantrelCameraRig::clearance_from(const platform::Node3D& body, const glm::vec3& eye) const {
    const double fraction = tree() ? tree()->physics_interpolation_fraction() : 1.0;
    const glm::vec3 feet = &body == get_target() ? target_render_position()
                                                 : body.interpolated_global_transform(fraction).origin;
    const glm::vec3 a = feet + glm::vec3(0, FIGHTER_CAPSULE_RADIUS, 0);
    const glm::vec3 b = feet + glm::vec3(0, FIGHTER_CAPSULE_HEIGHT - FIGHTER_CAPSULE_RADIUS, 0);
    const float t = std::clamp(glm::dot(eye - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
    return glm::distance(eye, a + (b - a) * t) - (FIGHTER_CAPSULE_RADIUS + BODY_DRAWN_MARGIN);
}

float VantrelCameraRig::body_clearance(const glm::vec3& eye) const {
    float clear = 1e9f;
    if (platform::Node3D* t = get_target()) clear = clearance_from(*t, eye);
    for (const auto& ref : avoid_bodies)
        if (platform::Node3D* b = ref.get(); b && b != get_target() && b->is_inside_tree())
            clear = std::min(clear, clearance_from(*b, eye));
    return clear;
}

namespace {

// The swings (degrees, + toward the rig's right) and rises (rad; a negative rise lowers a camera that
// looks steeply down) a tight spot tries, cheapest first: over either shoulder, rising as they go
// round; beside the fighter; straight up over the head for a dead end; lower beside it under a
// ceiling; and last, from the front.
struct FramingTry {
    float swing_deg;
    float rise;
};
constexpr FramingTry FRAMING_TRIES[] = {{0, 0.45f},   {35, 0.3f},    {-35, 0.3f},  {60, 0.4f},   {-60, 0.4f},
                                        {90, 0.45f},  {-90, 0.45f},  {0, 0.95f},   {60, -0.35f}, {-60, -0.35f},
                                        {90, -0.3f},  {-90, -0.3f},  {125, 0.5f},  {-125, 0.5f}, {125, -0.3f},
                                        {-125, -0.3f}, {180, 0.3f}};
constexpr float SIDE_SWITCH_COST = 0.6f;
constexpr float KEEP_BONUS = 0.15f;
constexpr float LOWER_COST = 3.0f;  // per rad: a lower camera is for under a ceiling only

}  // namespace

VantrelCameraRig::FramingFit VantrelCameraRig::try_framing(const Framing& framing, const glm::vec3& head,
                                                           float lens) const {
    const Transform3D rig = global_transform();
    const glm::vec3 back = glm::normalize(rig.basis * pivot_turn(framing.swing, framing.rise) * glm::vec3(0, 0, 1));
    const BoomFit fit = sweep_along(rig.origin, back, framed_length(framing.swing, framing.rise), lens);
    FramingFit out;
    out.length = fit.length < SHORT_BOOM ? std::max(fit.length, std::min(fit.contact - CLEARANCE_GAP, SHORT_BOOM))
                                         : fit.length;
    const glm::vec3 eye = rig.origin + back * out.length;
    out.body_clear = body_clearance(eye) >= lens;
    out.clear = out.body_clear && !world_ray(eye, head);
    return out;
}

// Straight back while the boom has room; pressed short (or in a body), the cheapest swing and rise that
// gives the boom room with the head in sight and every body clear of the lens, keeping to the side it
// took; failing that the longest boom that sees the head, then the longest that keeps out of the bodies.
// The swing eases there, and jumps there when the way round would pass through a body (or `snap`).
void VantrelCameraRig::_choose_framing(const glm::vec3& head, float lens, float dt, bool snap) {
    const bool swung = framing_target_.swing != 0.0f || framing_target_.rise != 0.0f;
    const FramingFit straight = try_framing({}, head, lens);
    const float need = std::min(swung ? TIGHT_BOOM_RETURN : TIGHT_BOOM, boom_length_);
    Framing target;
    if (!(straight.clear && straight.length >= need - 1e-3f)) {
        const float enough = std::min(SWUNG_BOOM_MIN, boom_length_);
        // Tiers: 0 long enough with the head in sight (cheapest wins), 1 the head in sight, 2 out of the
        // bodies (longest wins in both).
        int best_tier = 3;
        float best_score = 1e9f;
        Framing best = framing_target_;
        auto consider = [&](const Framing& f, const FramingFit& fit, float cost) {
            if (!fit.body_clear) return;
            const int tier = fit.clear ? (fit.length >= enough - 1e-3f ? 0 : 1) : 2;
            const float score = tier == 0 ? cost : -fit.length;
            if (tier < best_tier || (tier == best_tier && score < best_score)) {
                best_tier = tier;
                best_score = score;
                best = f;
            }
        };
        consider({}, straight, 0.0f);
        for (const FramingTry& t : FRAMING_TRIES) {
            const Framing f{t.swing_deg * 3.14159265f / 180.0f, t.rise};
            float cost = std::abs(t.swing_deg) / 90.0f + (f.rise >= 0.0f ? f.rise : -LOWER_COST * f.rise);
            if (framing_target_.swing * f.swing < 0.0f) cost += SIDE_SWITCH_COST;
            if (f.swing == framing_target_.swing && f.rise == framing_target_.rise) cost -= KEEP_BONUS;
            consider(f, try_framing(f, head, lens), cost);
        }
        target = best;
    }
    framing_target_ = target;
    const float k = snap ? 1.0f : ease_pow(0.002f, dt);
    swing_ += (target.swing - swing_) * k;
    rise_ += (target.rise - rise_) * k;
    if (std::abs(swing_ - target.swing) + std::abs(rise_ - target.rise) < 1e-3f) {
        swing_ = target.swing;
        rise_ = target.rise;
    } else if (!try_framing({swing_, rise_}, head, lens).body_clear) {
        swing_ = target.swing;
        rise_ = target.rise;
    }
    pivot_->set_transform(Transform3D(pivot_turn(swing_, rise_), glm::vec3(0)));
}

// The boom as the sweep gives it, then what a tight spot needs: pressed short, it gives up the margin
// (the swept ball still keeps the lens clear) rather than put the camera inside its fighter's head;
// it comes in further when a wall stands between the camera and the fighter's head; and short, it
// rises toward the head, so that the head stays in the picture and the view clears it.
void VantrelCameraRig::_fit_boom(const glm::vec3& head, float lens) {
    const BoomFit fit = sweep_boom(framed_length(swing_, rise_), lens);
    if (fit.length < SHORT_BOOM)
        boom_now_ = std::max(fit.length, std::min(fit.contact - CLEARANCE_GAP, SHORT_BOOM));
    else
        boom_now_ = fit.length;
    const Transform3D pxf = pivot_->global_transform();
    if (auto hit = world_ray(head, pxf.xform({0, 0, boom_now_})))
        boom_now_ = std::min(boom_now_, std::max(hit->distance - VIEW_WALL_MARGIN, MIN_SIGHT_BOOM));
    raise_now_ = 0.0f;
    glm::vec3 end(0, 0, boom_now_);
    if (boom_now_ < SHORT_BOOM) {
        const glm::vec3 from = pxf.xform(end);
        const float rise = SHORT_BOOM_RAISE * (1.0f - boom_now_ / SHORT_BOOM);
        raise_now_ = rise * clear_fraction(from, from + glm::vec3(0, rise, 0), lens_clearance() + CLEARANCE_GAP);
        end += glm::transpose(pxf.basis) * glm::vec3(0, raise_now_, 0);
    }
    boom_end_->set_position(end);
}

float VantrelCameraRig::lens_clearance() const {
    if (!camera_) return BOOM_RADIUS;
    const glm::vec2 view = camera_->viewport_size();
    const float aspect = view.x / std::max(view.y, 1.0f);
    const float half_h = camera_->near * std::tan(glm::radians(std::clamp(camera_->fov, 1.0f, 179.0f)) * 0.5f);
    return glm::length(glm::vec3(half_h * aspect, half_h, camera_->near));
}

// A lens passing close by a body as drawn fades that body; one it never comes near stays whole.
void VantrelCameraRig::_update_camera_fade() {
    if (!camera_) return;
    const glm::vec3 eye = camera_->global_position();
    const float lens = lens_clearance();
    auto fade_for = [&](platform::Node3D& body) {
        const float d = clearance_from(body, eye) - lens;
        return CAMERA_FADE_MAX * std::clamp(1.0f - d / CAMERA_FADE_DISTANCE, 0.0f, 1.0f);
    };
    fade_now_ = 0.0f;
    if (platform::Node3D* t = get_target()) {
        fade_now_ = fade_for(*t);
        if (auto* body = dynamic_cast<AimTarget*>(t)) body->set_camera_fade(fade_now_);
    }
    for (const auto& ref : avoid_bodies) {
        platform::Node3D* b = ref.get();
        if (!b || b == get_target() || !b->is_inside_tree()) continue;
        if (auto* body = dynamic_cast<AimTarget*>(b)) body->set_camera_fade(fade_for(*b));
    }
}

glm::vec2 VantrelCameraRig::clamp_offset_to_walls(const glm::vec2& offset) const {
    if (glm::length(offset) < 0.02f || !is_inside_tree() || !boom_end_) return offset;
    const Transform3D cam = boom_end_->global_transform();
    const glm::vec3 right = glm::normalize(cam.basis[0]);
    const glm::vec3 up = glm::normalize(cam.basis[1]);
    const glm::vec3 s = right * offset.x + up * offset.y;
    const float len = glm::length(s);
    if (len < 0.02f) return offset;
    float keep = 1.0f;
    if (auto hit = world_ray(cam.origin, cam.origin + s / len * (len + VIEW_WALL_MARGIN)))
        keep = std::clamp((hit->distance - VIEW_WALL_MARGIN) / len, 0.0f, 1.0f);
    if (keep > 0.0f) {
        if (world_ray(cam.origin + s * keep, target_render_position() + glm::vec3(0, 1.1f, 0))) keep *= 0.25f;
    }
    return offset * keep;
}

glm::vec3 VantrelCameraRig::get_aim_point(const std::vector<const platform::Node*>& exclude,
                                          float max_distance) const {
    if (!camera_) return glm::vec3(0.0f);
    const glm::vec3 origin = camera_->global_position();
    const glm::vec3 dir = get_aim_direction();
    float start = 0.0f;
    if (platform::Node3D* t = get_target())
        start = std::clamp(glm::dot(t->global_position() + glm::vec3(0, 1.2f, 0) - origin, dir), 0.0f,
                           max_distance * 0.5f);
    if (auto hit = world_ray(origin + dir * start, origin + dir * max_distance, exclude))
        return hit->position;
    return origin + dir * (max_distance * 0.5f);
}

void VantrelCameraRig::add_impact_punch(float amount) {
    for (auto& m : effect_mirrors)
        if (auto* r = m.get()) r->add_impact_punch(amount);
    const float a = amount * shake_factor();
    impact_punch.x += static_cast<float>(shake_rng().randf_range(-0.2, 0.2)) * a;
    impact_punch.y -= 0.42f * a;
    impact_fov_boost = std::max(impact_fov_boost, 6.2f * a);
}

void VantrelCameraRig::add_shake(float amount) {
    for (auto& m : effect_mirrors)
        if (auto* r = m.get()) r->add_shake(amount);
    const float a = amount * shake_factor();
    shake_strength = std::max(shake_strength, a);
    impact_fov_boost = std::max(impact_fov_boost, 9.0f * a);
}

void VantrelCameraRig::ko_zoom(float amount, float seconds) {
    for (auto& m : effect_mirrors)
        if (auto* r = m.get()) r->ko_zoom(amount, seconds);
    ko_amount_ = amount;
    ko_start_msec_ = tree() ? tree()->ticks_msec() : 0;
    ko_length_msec_ = std::max<int64_t>(1, static_cast<int64_t>(seconds * 1000.0f));
}

float VantrelCameraRig::ko_zoom_amount_now() const {
    if (ko_amount_ == 0.0f) return 0.0f;
    const int64_t now = tree() ? tree()->ticks_msec() : ko_start_msec_;
    const float t = static_cast<float>(now - ko_start_msec_) / static_cast<float>(ko_length_msec_);
    if (t >= 1.0f) return 0.0f;
    return ko_amount_ * smoothstep(0.0f, 0.12f, t) * (1.0f - smoothstep(0.65f, 1.0f, t));
}

float VantrelCameraRig::current_fov() const {
    return camera_ ? camera_->fov : BASE_FOV;
}

void VantrelCameraRig::process(double delta) {
    platform::Node3D* t = get_target();
    if (!t || !pivot_) return;
    const float dt = static_cast<float>(delta);
    const float scale = look_scale();

    // 1. Controller look, squared response.
    if (look_input != glm::vec2(0.0f)) {
        const glm::vec2 curved = look_input * glm::length(look_input);
        yaw -= curved.x * PAD_YAW_SPEED * scale * dt;
        pitch = std::clamp(pitch - curved.y * PAD_PITCH_SPEED * scale * dt, PITCH_MIN, PITCH_MAX);
    }
    pitch = std::clamp(pitch, PITCH_MIN, PITCH_MAX);

    // 2. Follow the body as it is drawn, the pivot trailing it by at most a share of the boom (below).
    const float lens = std::max(BOOM_RADIUS, lens_clearance());
    const glm::vec3 wanted = target_render_position() + glm::vec3(0, height, 0);
    _place_pivot(glm::mix(global_position(), wanted, 1.0f - std::exp(-18.0f * dt)), wanted, lens);

    // 3. Impact boost falls off.
    impact_fov_boost = std::max(0.0f, impact_fov_boost - 22.0f * dt);

    // 4. Aim state.
    const auto* aim = dynamic_cast<const AimTarget*>(t);
    const bool aiming = aim && aim->is_aiming();
    const bool zoomed = aiming && aim->is_cannon_zoomed();
    zoomed_last_frame_ = zoomed;

    // 5. Field of view.
    const float base = distance > 6.0f ? 66.0f : 70.0f;
    float target_fov = zoomed ? CANNON_ZOOM_FOV : (aiming ? CANNON_AIM_FOV : base);
    target_fov += impact_fov_boost;

    // 6. Boom length, kept out of walls by the sphere sweep.
    const float boom_target =
        aiming ? std::min(distance, CANNON_AIM_ARM) * (zoomed ? 0.82f : 1.0f) : distance;
    boom_length_ += (boom_target - boom_length_) * ease_pow(0.0025f, dt);
    const glm::vec3 head = target_render_position() + glm::vec3(0, HEAD_HEIGHT, 0);
    _choose_framing(head, lens, dt);
    _fit_boom(wanted, lens);
    // A boom pressed short this frame leaves less room for the pivot to trail: it catches up now and
    // the boom is fitted again from there.
    if (glm::distance(global_position(), wanted) > max_follow_lag() + 1e-4f) {
        _place_pivot(global_position(), wanted, lens);
        _fit_boom(wanted, lens);
    }
    // The lens never rests in a body: where the boom's last fit (a wall before the head, the rise, the
    // pivot catching up) leaves it in one, the framing is chosen again at once.
    if (body_clearance(boom_end_->global_position()) < lens) {
        _choose_framing(head, lens, dt, true);
        _fit_boom(wanted, lens);
    }

    // 7. Speed kick.
    if (!aiming) {
        if (auto* body = dynamic_cast<const platform::CharacterBody3D*>(t)) {
            const glm::vec3 v = body->velocity;
            const float s = glm::length(glm::vec2(v.x, v.z));
            target_fov += 6.0f * std::clamp((s - 4.8f) / 8.5f, 0.0f, 1.0f);
        }
    }

    // 8. Eased field of view, less the KO zoom.
    if (!fov_started_) {
        eased_fov_ = camera_->fov;
        fov_started_ = true;
    }
    eased_fov_ += (target_fov - eased_fov_) * ease_pow(0.0015f, dt);
    const float ko_now = ko_zoom_amount_now();
    if (ko_amount_ != 0.0f && ko_now == 0.0f && tree() &&
        tree()->ticks_msec() - ko_start_msec_ >= ko_length_msec_)
        ko_amount_ = 0.0f;
    camera_->fov = eased_fov_ - ko_now;

    // 9. Punch decays.
    impact_punch *= 1.0f - ease_pow(0.00003f, dt);

    // 10. Shake.
    glm::vec2 shake(0.0f);
    if (shake_strength > 0.001f) {
        auto& rng = shake_rng();
        shake = {static_cast<float>(rng.randf_range(-shake_strength, shake_strength)),
                 static_cast<float>(rng.randf_range(-shake_strength, shake_strength))};
        shake_strength = std::max(0.0f, shake_strength - 2.75f * dt);
    }

    // 11. Wanted lens offset, with the shoulder offset while aiming.
    glm::vec2 wanted_offset = impact_punch + shake;
    if (aiming) {
        const float r = std::clamp(boom_length_ / CANNON_AIM_ARM, 0.0f, 1.0f);
        const glm::vec2 view = camera_->viewport_size();
        const float aspect = std::clamp((view.x / std::max(view.y, 1.0f)) / 1.6f, 0.6f, 1.0f);
        wanted_offset += glm::vec2(CANNON_SHOULDER_OFFSET.x * glm::mix(0.75f, 1.0f, r) * aspect,
                                   CANNON_SHOULDER_OFFSET.y + (1.0f - r) * 0.35f);
    }

    // 12. Ease toward it, clamped against walls before and after.
    wanted_offset = clamp_offset_to_walls(wanted_offset);
    lens_offset_ += (wanted_offset - lens_offset_) * ease_pow(0.00012f, dt);
    lens_offset_ = clamp_offset_to_walls(lens_offset_);
    camera_->set_position({lens_offset_.x, lens_offset_.y, 0.0f});

    // 13. A body the lens passes close by fades.
    _update_camera_fade();
}

void VantrelCameraRig::unhandled_input(platform::InputEvent& event) {
    if (!accept_events) return;
    using namespace platform;
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        if (mb->pressed && mb->mods.ctrl &&
            (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN)) {
            zoom_by(mb->button == MOUSE_WHEEL_UP ? 0.9f : 1.0f / 0.9f);
            event.handled = true;
        }
        return;
    }
    if (auto* pinch = event_as<PinchEvent>(event)) {
        zoom_by(1.0f / std::max(pinch->factor, 0.01f));
        return;
    }
    if (auto* touch = event_as<TouchEvent>(event)) {
        const float width = camera_ ? camera_->viewport_size().x : 0.0f;
        if (touch->pressed && touch->position.x > width * 0.43f) {
            if (!camera_touches_.count(touch->index)) touch_order_.push_back(touch->index);
            camera_touches_[touch->index] = touch->position;
        } else {
            camera_touches_.erase(touch->index);
            touch_order_.erase(std::remove(touch_order_.begin(), touch_order_.end(), touch->index),
                               touch_order_.end());
        }
        last_pinch_span_ = -1.0f;
        return;
    }
    if (auto* drag = event_as<DragEvent>(event)) {
        auto it = camera_touches_.find(drag->index);
        if (it == camera_touches_.end()) return;
        it->second = drag->position;
        if (camera_touches_.size() >= 2) {
            const float span =
                glm::length(camera_touches_[touch_order_[0]] - camera_touches_[touch_order_[1]]);
            if (last_pinch_span_ >= 0.0f && span > 1.0f) zoom_by(last_pinch_span_ / span);
            last_pinch_span_ = span;
            return;
        }
        const float s = touch_sensitivity * look_scale();
        yaw -= drag->relative.x * s;
        pitch = std::clamp(pitch - drag->relative.y * s, PITCH_MIN, PITCH_MAX);
        return;
    }
    if (auto* motion = event_as<MouseMotionEvent>(event)) {
        if (tree() && Input::of(*tree()).is_mouse_captured()) apply_mouse_look(motion->relative);
    }
}

}  // namespace vantrel
