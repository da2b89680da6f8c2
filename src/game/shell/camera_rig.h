#pragma once
// The third-person orbit camera: turns with mouse, stick and touch, zooms, keeps out of walls with a
// swept boom, narrows over the shoulder while its fighter aims, and plays the camera feedback (punches,
// shakes, the knock-out zoom). Also answers the view questions movement and aiming ask.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include <optional>

#include "game/world/collision_layers.h"
#include "platform/core/node3d.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"

namespace platform {
class Camera3D;
class CollisionObject3D;
class InputEvent;
}  // namespace platform

namespace vantrel {

class VantrelSettings;

class VantrelCameraRig : public platform::Node3D {
public:
    static constexpr float CLOSE_DISTANCE = 4.9f;
    static constexpr float FAR_DISTANCE = 7.75f;
    static constexpr float MIN_ZOOM_DISTANCE = 3.0f;
    static constexpr float MAX_ZOOM_DISTANCE = 10.0f;
    static constexpr float PAD_YAW_SPEED = 2.8f;    // rad/s at full stick
    static constexpr float PAD_PITCH_SPEED = 1.9f;  // rad/s at full stick
    static constexpr float CANNON_AIM_FOV = 54.0f;
    static constexpr float CANNON_ZOOM_FOV = 36.0f;
    static constexpr float CANNON_AIM_ARM = 3.6f;  // m
    static constexpr glm::vec2 CANNON_SHOULDER_OFFSET{1.05f, 0.42f};
    static constexpr float CANNON_ZOOM_LOOK_SCALE = 0.5f;
    static constexpr float VIEW_WALL_MARGIN = 0.3f;
    static constexpr float PITCH_MIN = -0.72f;
    static constexpr float PITCH_MAX = 0.42f;
    static constexpr float BASE_FOV = 66.0f;
    static constexpr float BOOM_RADIUS = 0.2f;
    static constexpr float BOOM_MARGIN = 0.28f;
    // Tight spots. A boom pressed shorter than SHORT_BOOM may give up the sweep's margin (down to the
    // lens's own clearance) and rises toward the fighter's head, so that the head stays in the picture;
    // the pivot never trails its fighter by more than a share of the boom, and never enters a wall.
    static constexpr float SHORT_BOOM = 1.0f;             // m
    static constexpr float SHORT_BOOM_RAISE = 0.15f;      // m of rise at no length at all
    static constexpr float FOLLOW_LAG_BASE = 0.05f;       // m
    static constexpr float FOLLOW_LAG_PER_BOOM = 0.3f;    // m of lag per m of boom
    static constexpr float BODY_CENTRE_HEIGHT = 1.0f;     // m above the target: inside its body
    static constexpr float CLEARANCE_GAP = 0.02f;         // m kept between a ball that stops and what stopped it
    // Over the shoulder. A boom pressed shorter than TIGHT_BOOM straight back (or one that would put
    // the lens in a fighter's body) swings toward the open side and rises, the camera still looking at
    // the pivot, so it looks down on the fighter's head and shoulders from beside it. The boom then
    // reaches at most SWUNG_BOOM; it swings back once the straight boom has TIGHT_BOOM_RETURN again.
    static constexpr float TIGHT_BOOM = 1.7f;         // m
    static constexpr float TIGHT_BOOM_RETURN = 2.1f;  // m
    static constexpr float SWUNG_BOOM = 2.2f;         // m
    static constexpr float SWUNG_BOOM_MIN = 1.1f;     // m a swung boom should reach to be chosen
    static constexpr float TILT_MIN = -1.25f;         // rad, the steepest look down with the rise
    static constexpr float HEAD_HEIGHT = 1.52f;       // m above the target: the middle of the head
    static constexpr float MIN_SIGHT_BOOM = 0.4f;     // m, the shortest a wall before the head makes the boom
    // A fighter's body as drawn: its capsule and what the model shows beyond it (hair, shoulders).
    static constexpr float BODY_DRAWN_MARGIN = 0.12f;  // m
    // A lens that comes within CAMERA_FADE_DISTANCE of a body as drawn (only while passing by it)
    // fades that body, by CAMERA_FADE_MAX once it touches: it never quite disappears.
    static constexpr float CAMERA_FADE_DISTANCE = 0.15f;  // m beyond the lens's own clearance
    static constexpr float CAMERA_FADE_MAX = 0.9f;

    VantrelCameraRig();
    ~VantrelCameraRig() override;

    // ---- fields others write
    VantrelSettings* settings = nullptr;
    float yaw = 0.0f;
    float pitch = -0.22f;
    float distance = CLOSE_DISTANCE;
    float height = 1.4f;
    float sensitivity = 0.0034f;
    float touch_sensitivity = 0.0042f;
    glm::vec2 look_input{0.0f};
    bool accept_events = true;
    bool capture_mouse_on_ready = true;
    std::vector<platform::Ref<VantrelCameraRig>> effect_mirrors;
    float shake_strength = 0.0f;
    float impact_fov_boost = 0.0f;  // degrees
    glm::vec2 impact_punch{0.0f};

    // The other bodies the lens keeps out of (the rival); the target is always one.
    std::vector<platform::Ref<platform::Node3D>> avoid_bodies;

    void set_target(platform::Node3D* t);
    platform::Node3D* get_target() const { return target_ref_.get(); }

    // ---- view questions
    void apply_mouse_look(const glm::vec2& relative);
    void look_toward(const glm::vec3& point);
    glm::vec3 get_aim_direction() const;
    glm::vec3 get_aim_point(const std::vector<const platform::Node*>& exclude = {},
                            float max_distance = 60.0f) const;
    glm::vec3 get_flat_forward() const;
    glm::vec3 get_flat_right() const;
    glm::vec3 get_camera_global_position() const;

    // ---- feedback
    void add_impact_punch(float amount);
    void add_shake(float amount);
    void ko_zoom(float amount, float seconds);

    void set_far_camera(bool far) { distance = far ? FAR_DISTANCE : CLOSE_DISTANCE; }
    bool is_far_camera() const { return distance > (CLOSE_DISTANCE + FAR_DISTANCE) * 0.5f; }
    void zoom_by(float factor) {
        distance = glm::clamp(distance * factor, MIN_ZOOM_DISTANCE, MAX_ZOOM_DISTANCE);
    }

    // ---- inspection (tests, HUD)
    platform::Camera3D* camera() const { return camera_; }
    float look_scale() const;
    float current_boom_length() const { return boom_length_; }
    // The boom as it stands this frame (after walls), and the camera's rise above it.
    float boom_now() const { return boom_now_; }
    float short_boom_raise() const { return raise_now_; }
    float camera_fade() const { return fade_now_; }
    // The over-the-shoulder swing (rad about the vertical, + toward the rig's right) and rise (rad
    // of extra downward look) in use now.
    float framing_swing() const { return swing_; }
    float framing_rise() const { return rise_; }
    // How far the lens's centre is from the nearest body as drawn (target and avoid_bodies), m.
    float body_clearance(const glm::vec3& eye) const;
    // How far from any geometry the lens must stay: the distance from the eye to the near plane's
    // corners at the current field of view and view shape.
    float lens_clearance() const;
    float current_fov() const;
    glm::vec2 lens_offset() const { return lens_offset_; }
    // The field of view the KO zoom takes off now, degrees.
    float ko_zoom_amount_now() const;

    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;
    void unhandled_input(platform::InputEvent& event) override;

private:
    float shake_factor() const;
    glm::vec2 clamp_offset_to_walls(const glm::vec2& offset) const;
    struct BoomFit {
        float length;   // with the sweep's margin
        float contact;  // where the swept sphere first touches (the wanted length when nothing does)
    };
    BoomFit sweep_boom(float wanted, float radius) const;
    BoomFit sweep_along(const glm::vec3& from, const glm::vec3& back, float wanted, float radius) const;
    // The pivot's turn for a swing and rise, and the boom length wanted with it.
    glm::mat3 pivot_turn(float swing, float rise) const;
    float framed_length(float swing, float rise) const;
    // The lens centre's distance from one body as drawn, m (negative inside).
    float clearance_from(const platform::Node3D& body, const glm::vec3& eye) const;
    // How far a ball of `radius` gets from `from` toward `to` (the fraction of the way, 0..1).
    float clear_fraction(const glm::vec3& from, const glm::vec3& to, float radius) const;
    void _update_camera_fade();
    struct Framing {
        float swing = 0.0f, rise = 0.0f;
    };
    // How long a boom of this swing and rise can be, and whether the camera there keeps clear of the
    // bodies and sees the head.
    struct FramingFit {
        float length = 0.0f;
        bool body_clear = false;  // the lens out of every body
        bool clear = false;       // and the head in sight
    };
    FramingFit try_framing(const Framing& framing, const glm::vec3& head, float lens) const;
    void _choose_framing(const glm::vec3& head, float lens, float dt, bool snap = false);
    float max_follow_lag() const;
    void _place_pivot(glm::vec3 pos, const glm::vec3& wanted, float lens);
    void _fit_boom(const glm::vec3& head, float lens);
    struct RayHit {
        glm::vec3 position;
        float distance;
    };
    // World geometry only (layer 1); the target's own body is ignored.
    std::optional<RayHit> world_ray(const glm::vec3& from, const glm::vec3& to,
                                    const std::vector<const platform::Node*>& exclude = {}) const;
    void exclude_target(std::vector<const platform::CollisionObject3D*>& exclude) const;
    float setting_number(const char* name, float fallback) const;
    glm::vec3 target_render_position() const;

    platform::Ref<platform::Node3D> target_ref_;
    platform::Node3D* pivot_ = nullptr;
    platform::Node3D* boom_ = nullptr;
    platform::Node3D* boom_end_ =
        nullptr;  // where the boom ends; the camera sits on it, shifted by the lens offset
    platform::Camera3D* camera_ = nullptr;
    float boom_length_ = CLOSE_DISTANCE;
    float boom_now_ = CLOSE_DISTANCE;
    float raise_now_ = 0.0f;
    float fade_now_ = 0.0f;
    float swing_ = 0.0f, rise_ = 0.0f;
    Framing framing_target_;
    bool zoomed_last_frame_ = false;
    float ko_amount_ = 0.0f;
    int64_t ko_start_msec_ = 0;
    int64_t ko_length_msec_ = 1;
    bool fov_started_ = false;
    float eased_fov_ = BASE_FOV;
    glm::vec2 lens_offset_{0.0f};
    std::map<int, glm::vec2> camera_touches_;  // touch index -> position
    std::vector<int> touch_order_;             // indices in press order
    float last_pinch_span_ = -1.0f;
    mutable platform::RayQuery ray_query_;
    mutable platform::SphereCastQuery sphere_query_;
};

}  // namespace vantrel
