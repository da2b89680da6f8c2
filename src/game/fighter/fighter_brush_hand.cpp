// The brush in the hand: an anchor placed at the right hand's palm after every pose update, turned by
// a grip frame taken from the hand's rest pose (or calibrated once from the idle pose), corrected by
// the player's grip adjustment and, during weapon attacks, kept off the torso and out of steep
// downward angles. Whatever the fighter holds hangs under the anchor's swing pivot.
#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "platform/core/maths.h"
#include "platform/anim/pose_math.h"
#include "platform/anim/skeleton.h"
#include "platform/core/log.h"

namespace vantrel {

namespace {

constexpr glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
constexpr float DEG = platform::PI / 180.0f;

// The stabiliser's numbers.
constexpr float TORSO_HEIGHT = 1.02f;         // m above the fighter's origin
constexpr float TORSO_RADIUS = 0.38f;         // m: a shaft passing nearer crosses the torso
constexpr float STABILISER_SHAFT = 1.45f;     // m of shaft tested against the torso
constexpr float INWARD_ENGAGE = -0.08f;       // shaft . outward below this engages the correction
constexpr float INWARD_RELEASE = 0.05f;       // above this (and no crossing) releases it
constexpr float SHAFT_MIN_DOWN = -0.28f;      // the steepest downward part a swing shaft keeps
constexpr float SHAFT_SMOOTHING_RATE = 24.0f; // per second

glm::vec3 safe_normalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

glm::vec3 remove_along(const glm::vec3& v, const glm::vec3& axis) { return v - axis * glm::dot(v, axis); }

glm::mat3 rotation_about(const glm::vec3& axis, float radians) {
    return glm::mat3_cast(glm::angleAxis(radians, axis));
}

float distance_to_segment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-9f ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(point - (a + ab * t));
}

// Spherical interpolation between two unit directions.
glm::vec3 slerp_direction(const glm::vec3& from, const glm::vec3& to, float weight) {
    const float cos_angle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    if (cos_angle > 0.9995f) return safe_normalize(glm::mix(from, to, weight), to);
    const glm::quat turn = platform::rotation_between(from, to);
    const glm::quat part = glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), turn, weight);
    return safe_normalize(part * from, to);
}

}  // namespace

platform::Skeleton3D* FighterBrush::hand_skeleton() const { return f_.presentation().skeleton.get(); }

glm::vec3 FighterBrush::_carry_forward() const {
    glm::vec3 f = f_.global_transform().basis * glm::vec3(0, 0, 1);
    f.y = 0.0f;
    const float len = glm::length(f);
    return len < 0.01f ? glm::vec3(0, 0, -1) : f / len;
}

// ---------------------------------------------------------------- bones

int FighterBrush::_find_bone_fuzzy(const std::vector<std::string>& candidates) const {
    const platform::Skeleton3D* skeleton = hand_skeleton();
    if (!skeleton) return -1;
    for (const std::string& c : candidates) {
        const int bone = skeleton->find_bone(c);
        if (bone >= 0) return bone;
    }
    std::vector<std::string> wanted;
    wanted.reserve(candidates.size());
    for (const std::string& c : candidates) wanted.push_back(FighterAnimation::_normalize_bone_name(c));
    for (int bone = 0; bone < skeleton->bone_count(); ++bone) {
        const std::string name = FighterAnimation::_normalize_bone_name(skeleton->bone_name(bone));
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) return bone;
    }
    return -1;
}

std::string FighterBrush::_resolve_hand_bone() const {
    const int bone = _find_bone_fuzzy({"mixamorig:RightHand", "mixamorig_RightHand", "RightHand", "hand_r"});
    return bone >= 0 ? hand_skeleton()->bone_name(bone) : std::string();
}

// ---------------------------------------------------------------- building

void FighterBrush::_build_brush() {
    remove_brush();
    platform::Skeleton3D* skeleton = hand_skeleton();
    const std::string hand = _resolve_hand_bone();
    if (!skeleton || hand.empty()) {
        // A body without a hand (the emergency capsule) holds no brush: one lying at the fighter's feet
        // would start every swing arc, tip effect and hit test from the floor.
        platform::log_warn("VANTREL: Could not resolve RightHand bone. Brush follow disabled.");
        return;
    }
    _hand_bone_idx = skeleton->find_bone(hand);
    _middle_bone_idx = _find_bone_fuzzy({"mixamorig:RightHandMiddle1", "RightHandMiddle1", "mixamorig_RightHandMiddle1"});
    if (_middle_bone_idx < 0)
        _middle_bone_idx = _find_bone_fuzzy({"mixamorig:RightHandIndex1", "RightHandIndex1", "mixamorig_RightHandIndex1"});
    // Only these bones are read: an unseen match poses them (and their parents) and no other.
    watched_skeleton_ = platform::Ref<platform::Skeleton3D>(skeleton);
    watched_bones_[0] = _hand_bone_idx;
    watched_bones_[1] = _middle_bone_idx;
    for (int bone : watched_bones_) skeleton->watch_bone(bone);
    _compute_anatomical_grip();
    const glm::vec4 grip = grip_adjust_;
    set_grip_adjust(grip.x, grip.y, grip.z, grip.w);

    // Placed straight in world space at every pose update: never interpolated between steps.
    auto* anchor = f_.make_child<platform::Node3D>(ANCHOR_NAME);
    anchor->set_physics_interpolated(false);
    auto* pivot = anchor->make_child<platform::Node3D>(PIVOT_NAME);
    _brush_anchor = anchor;
    _brush_root = pivot;
    _build_procedural_brush(*pivot);
    auto* tip = pivot->make_child<platform::Node3D>(TIP_NAME);
    tip->set_position({PBRUSH_TIP_X * f_.presentation()._brush_scale(), 0.0f, 0.0f});
    tip_ = tip;
    _update_brush_look(0.0f);

    // The connection lasts as long as the anchor: a freed anchor never hears the skeleton again.
    pose_connection_ = skeleton->pose_updated.connect(anchor, [this] { _on_skeleton_updated(); });
    skeleton->mark_pose_dirty();  // the first placement comes with this frame's pose update
}

void FighterBrush::unwatch_hand_bones() {
    if (platform::Skeleton3D* s = watched_skeleton_.get())
        for (int bone : watched_bones_) s->unwatch_bone(bone);
    watched_skeleton_.reset();
    watched_bones_[0] = watched_bones_[1] = -1;
}

void FighterBrush::remove_brush() {
    pose_connection_.disconnect();
    unwatch_hand_bones();
    tip_ = nullptr;
    if (platform::Node3D* anchor = _brush_anchor.get()) {
        std::unique_ptr<platform::Node> old = f_.remove_child(anchor);
        old.reset();  // freed now, with the brush, the pivot and the tip
    }
    _brush_anchor.reset();
    _brush_root.reset();
    bristle_materials.clear();
    _hand_bone_idx = -1;
    _middle_bone_idx = -1;
    _grip_local_basis = glm::mat3(1.0f);
    _palm_normal_local = {0.0f, -1.0f, 0.0f};
    _grip_local_ready = false;
    _brush_hand_basis_offset = glm::mat3(1.0f);
    _brush_calibrated = false;
    _brush_calibration_idle_time = 0.0f;
    _torso_correction_active = false;
    _stabilized_shaft_ready = false;
    _grip_adjust_basis = glm::mat3(1.0f);
    _grip_slide = 0.0f;
}

// ---------------------------------------------------------------- grip frames

void FighterBrush::_compute_anatomical_grip() {
    _grip_local_ready = false;
    platform::Skeleton3D* skeleton = hand_skeleton();
    if (!f_._is_vroid_body || !skeleton || !skeleton->has_bone(_hand_bone_idx)) return;
    const glm::mat3 rest = skeleton->bone_global_rest(_hand_bone_idx).basis;
    const glm::mat3 fighter_basis = platform::orthonormalized(f_.global_transform().basis);
    const glm::mat3 relative = platform::orthonormalized(glm::inverse(fighter_basis) * skeleton->global_transform().basis);
    const glm::mat3 hand_in_fighter = platform::orthonormalized(relative * rest);
    const glm::mat3 to_hand = glm::inverse(hand_in_fighter);
    const glm::vec3 forward = to_hand * glm::vec3(0, 0, 1);
    const glm::vec3 up = safe_normalize(to_hand * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
    if (glm::length(forward) < 0.5f) return;
    const glm::vec3 s = glm::normalize(forward);
    glm::vec3 y = remove_along(up, s);
    if (glm::length(y) < 0.05f) return;
    y = glm::normalize(y);
    const glm::vec3 z = glm::normalize(glm::cross(s, y));
    _grip_local_basis = platform::orthonormalized(glm::mat3(s, y, z));
    _palm_normal_local = -up;
    _grip_local_ready = true;
}

void FighterBrush::_calibrate_brush_hand_offset() {
    platform::Skeleton3D* skeleton = hand_skeleton();
    if (!skeleton || !skeleton->has_bone(_hand_bone_idx)) return;
    const glm::mat3 hand_world =
        platform::orthonormalized(skeleton->global_transform().basis * skeleton->bone_global_pose(_hand_bone_idx).basis);
    const glm::mat3 fb = f_.global_transform().basis;
    const glm::vec3 fx = safe_normalize(fb[0], {1, 0, 0});
    const glm::vec3 fz = safe_normalize(fb[2], {0, 0, 1});
    const glm::vec3 d = glm::normalize(BRUSH_IDLE_FORWARD * fz + BRUSH_IDLE_RIGHT * fx + BRUSH_IDLE_UP * WORLD_UP);
    glm::vec3 up = remove_along(WORLD_UP, d);
    if (glm::length(up) < 0.05f) up = remove_along(fx, d);
    up = glm::normalize(up);
    const glm::vec3 z = glm::normalize(glm::cross(d, up));
    const glm::vec3 y = glm::normalize(glm::cross(z, d));
    _brush_hand_basis_offset = platform::orthonormalized(glm::inverse(hand_world) * glm::mat3(d, y, z));
}

void FighterBrush::set_grip_adjust(float pitch_deg, float yaw_deg, float roll_deg, float slide) {
    if (!std::isfinite(pitch_deg) || !std::isfinite(yaw_deg) || !std::isfinite(roll_deg) || !std::isfinite(slide))
        return;
    // Kept as given, so that a body built later (a character change, or a call made before the fighter
    // entered the world) takes it too.
    grip_adjust_ = glm::vec4(pitch_deg, yaw_deg, roll_deg, slide);
    _grip_adjust_basis = glm::mat3(1.0f);
    _grip_slide = 0.0f;
    if (!f_._is_vroid_body) return;
    // About the grip frame's own axes: pitch (z) first, then roll (x, the shaft), then yaw (y).
    _grip_adjust_basis = rotation_about({0, 1, 0}, yaw_deg * DEG) * rotation_about({1, 0, 0}, roll_deg * DEG) *
                         rotation_about({0, 0, 1}, pitch_deg * DEG);
    _grip_slide = slide;
}

glm::mat3 FighterBrush::_basis_from_weapon_shaft(const glm::vec3& shaft, const glm::vec3& up_hint) const {
    const glm::vec3 x = safe_normalize(shaft, {1, 0, 0});
    glm::vec3 y0 = remove_along(up_hint, x);
    if (glm::length(y0) < 0.05f) y0 = remove_along(WORLD_UP, x);
    if (glm::length(y0) < 0.05f) y0 = remove_along(safe_normalize(f_.global_transform().basis[0], {1, 0, 0}), x);
    const glm::vec3 z = safe_normalize(glm::cross(x, safe_normalize(y0, {0, 1, 0})), {0, 0, 1});
    const glm::vec3 y = safe_normalize(glm::cross(z, x), {0, 1, 0});
    return platform::orthonormalized(glm::mat3(x, y, z));
}

// ---------------------------------------------------------------- after each pose update

void FighterBrush::_on_skeleton_updated() {
    platform::Node3D* anchor = _brush_anchor.get();
    platform::Skeleton3D* skeleton = hand_skeleton();
    if (!anchor || !skeleton || !skeleton->has_bone(_hand_bone_idx)) return;
    const float dt = f_.current_pose_delta();

    if (!_brush_calibrated) {
        if (f_.animation().current_anim() == "idle") {
            _brush_calibration_idle_time += dt;
            if (_brush_calibration_idle_time >= CALIBRATION_IDLE_TIME) {
                _calibrate_brush_hand_offset();
                _brush_calibrated = true;
            }
        } else {
            _brush_calibration_idle_time = 0.0f;
        }
    }

    // The skeleton's place and each bone's pose are taken once; of the knuckle only its place is needed.
    const platform::Transform3D body = skeleton->global_transform();
    const platform::Transform3D hand = body * skeleton->bone_global_pose(_hand_bone_idx);
    glm::vec3 palm = hand.origin;
    if (skeleton->has_bone(_middle_bone_idx)) {
        const glm::vec3 knuckle = body.basis * skeleton->bone_global_pose(_middle_bone_idx).origin + body.origin;
        if (glm::length(knuckle - hand.origin) > 0.001f)
            palm = hand.origin + (knuckle - hand.origin) * (_grip_local_ready ? PALM_KNUCKLE_SHARE : PALM_KNUCKLE_SHARE_CALIBRATED);
    }
    const glm::mat3 hand_basis = platform::orthonormalized(hand.basis);
    if (_grip_local_ready) palm += safe_normalize(hand_basis * _palm_normal_local, glm::vec3(0.0f)) * PALM_DEPTH;

    const glm::mat3& grip = _grip_local_ready ? _grip_local_basis : _brush_hand_basis_offset;
    glm::mat3 basis = platform::orthonormalized(hand_basis * grip * _grip_adjust_basis);
    basis = _stabilize_attack_weapon_basis(basis, palm);

    const glm::vec3 shaft = safe_normalize(basis[0], {1, 0, 0});
    anchor->set_global_transform({basis, palm - shaft * _grip_slide});
}

glm::mat3 FighterBrush::_stabilize_attack_weapon_basis(const glm::mat3& basis, const glm::vec3& palm) {
    if (!f_.animation()._is_weapon_attack_animation()) {
        _torso_correction_active = false;
        _stabilized_shaft_ready = false;
        return platform::orthonormalized(basis);
    }
    const glm::mat3 fb = f_.global_transform().basis;
    const glm::vec3 fx = safe_normalize(fb[0], {1, 0, 0});
    const glm::vec3 f = safe_normalize(fb[2], {0, 0, 1});
    glm::vec3 s = safe_normalize(basis[0], {1, 0, 0});
    const glm::vec3 centre = f_.global_position() + WORLD_UP * TORSO_HEIGHT;
    glm::vec3 a = palm - centre;
    a = glm::length(a) < 0.08f ? fx : glm::normalize(a);

    const bool crosses = distance_to_segment(centre, palm, palm + s * STABILISER_SHAFT) < TORSO_RADIUS;
    const float inward = glm::dot(s, a);
    if (crosses || inward < INWARD_ENGAGE)
        _torso_correction_active = true;
    else if (inward > INWARD_RELEASE)
        _torso_correction_active = false;
    if (_torso_correction_active) {
        const glm::vec3 safe = safe_normalize(a * 0.82f + f * 0.58f + WORLD_UP * std::max(s.y, 0.0f) * 0.22f, f);
        s = safe_normalize(glm::mix(s, safe, crosses ? 0.78f : 0.58f), safe);
    }
    if (s.y < SHAFT_MIN_DOWN) {
        glm::vec3 h(s.x, 0.0f, s.z);
        h = glm::length(h) < 0.08f ? f : glm::normalize(h);
        s = glm::normalize(glm::vec3(h.x, SHAFT_MIN_DOWN, h.z));
    }
    if (!_stabilized_shaft_ready) {
        _stabilized_shaft = s;
        _stabilized_shaft_ready = true;
    } else {
        const float k = std::clamp(f_.current_pose_delta() * SHAFT_SMOOTHING_RATE, 0.0f, 1.0f);
        _stabilized_shaft = safe_normalize(slerp_direction(_stabilized_shaft, s, k), s);
    }
    return _basis_from_weapon_shaft(_stabilized_shaft, basis[1]);
}

}  // namespace vantrel
