#pragma once
// CharacterBody3D: a kinematic body moved by code with move_and_slide. The move sweeps the body's
// convex shapes through the world (objects on its collision_mask), slides along what it touches and
// sorts every contact into floor, wall or ceiling by the angle of its normal to up_direction.
//
// How a move goes:
// - First the body is pushed out of anything nearer than safe_margin (also after a teleport).
// - Up to max_slides sweeps: at each contact the remaining motion and the velocity lose their
//   into-contact part. In Grounded mode a wall (steeper than floor_max_angle) never lifts the body:
//   pushing into a steep slope does not climb it, falling onto one slides down it.
// - Contacts within safe_margin after the move that the body is not leaving count as touched, so a
//   body resting on or walking along a floor is on the floor without pressing into it.
// - Floor snap (Grounded): a body that began on the floor, ended off it and is not rising is moved
//   down onto a floor up to floor_snap_length below (rolling off a square edge if it must). Rising
//   means upward speed the caller gave; the upward speed that sliding up a floor gave the velocity
//   does not count, so a body running over a ramp's crest stays on the level top.
// - A body resting on a floor a little past the margin (pushed up off a steep edge) is lowered onto
//   it; a body squeezed between a floor and a low overhang stays on the floor.
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collision_object.h"

namespace platform {

// One contact of a move.
struct KinematicCollision {
    glm::vec3 position{0.0f};  // the contact point in the world
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, pointing out of the collider toward the body
    CollisionObject3D* collider = nullptr;  // valid until the collider is freed (end of its frame)
    glm::vec3 travel{0.0f};     // how far the body moved before this contact
    glm::vec3 remainder{0.0f};  // the motion left at this contact, before sliding
    float depth = 0.0f;          // penetration found by the recovery, 0 for swept contacts
    // Angle between the normal and `up` in radians (0 for a flat floor, pi/2 for a wall).
    float angle(const glm::vec3& up = {0.0f, 1.0f, 0.0f}) const;
};

class CharacterBody3D : public CollisionObject3D {
public:
    enum class MotionMode { Grounded, Floating };

    explicit CharacterBody3D(std::string name = "CharacterBody3D");
    ~CharacterBody3D() override;

    // ---- settings
    glm::vec3 velocity{0.0f};  // m/s; read and written by move_and_slide
    MotionMode motion_mode = MotionMode::Grounded;  // Floating: every contact is a wall, no snap
    glm::vec3 up_direction{0.0f, 1.0f, 0.0f};
    float floor_max_angle = 0.785398f;  // radians; steeper contacts are walls (or ceilings)
    float floor_snap_length = 0.1f;     // metres
    // On: standing still on a slope does not slide down it (gravity along the floor is cancelled).
    bool floor_stop_on_slope = true;
    int max_slides = 4;                 // sweep-and-slide iterations per move (at least 1)
    float safe_margin = 0.001f;         // metres kept between the body and what it touches

    // ---- the move
    // Moves by velocity x delta, sliding along contacts; writes the slid velocity back. Returns true
    // when anything was touched. Without an argument delta is the tree's fixed step x time scale.
    bool move_and_slide();
    bool move_and_slide(double delta);
    // Moves by `motion` and stops at the first contact (no sliding, no velocity change). With
    // test_only the body stays put. Returns whether it touched something; the contact goes to `out`.
    bool move_and_collide(const glm::vec3& motion, KinematicCollision* out = nullptr, bool test_only = false);
    // Whether the body at `from` moving by `motion` would touch something.
    bool test_move(const Transform3D& from, const glm::vec3& motion, KinematicCollision* out = nullptr) const;

    // ---- what the last move found (kept until the next move)
    bool is_on_floor() const { return on_floor_; }
    bool is_on_floor_only() const { return on_floor_ && !on_wall_ && !on_ceiling_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_wall_only() const { return on_wall_ && !on_floor_ && !on_ceiling_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    glm::vec3 get_floor_normal() const { return floor_normal_; }  // zero when not on the floor
    glm::vec3 get_wall_normal() const { return wall_normal_; }    // zero when not on a wall
    // Angle of the floor to up (0 when not on the floor).
    float get_floor_angle() const;
    // The contacts of the last move, in the order they were met.
    const std::vector<KinematicCollision>& slide_collisions() const { return collisions_; }
    int get_slide_collision_count() const { return static_cast<int>(collisions_.size()); }
    const KinematicCollision* get_slide_collision(int index) const;
    const KinematicCollision* get_last_slide_collision() const;
    // Velocity as it was when the last move began (before sliding changed it).
    glm::vec3 velocity_before_move() const { return velocity_before_; }
    // The distance actually moved by the last move, and that divided by its delta.
    glm::vec3 get_position_delta() const { return position_delta_; }
    glm::vec3 get_real_velocity() const { return real_velocity_; }

private:
    struct Sweep;
    bool sweep(const Transform3D& from, const glm::vec3& motion, Sweep& out) const;
    glm::vec3 recover(Transform3D& xf, std::vector<KinematicCollision>* contacts) const;
    void classify(const KinematicCollision& c);
    void snap_to_floor(Transform3D& xf, bool was_on_floor, bool rising, float drift_limit);

    bool on_floor_ = false;
    bool on_wall_ = false;
    bool on_ceiling_ = false;
    glm::vec3 floor_normal_{0.0f};
    glm::vec3 wall_normal_{0.0f};
    std::vector<KinematicCollision> collisions_;
    glm::vec3 velocity_before_{0.0f};
    glm::vec3 position_delta_{0.0f};
    glm::vec3 real_velocity_{0.0f};
    float slope_rise_ = 0.0f;  // m/s of upward speed that sliding on a floor gave the velocity
    glm::vec3 last_end_{0.0f};  // where the last move left the body
    // The last move ended clear of everything (nothing within the margin to push out of) at
    // `rest_xf_`, with the world on its mask as `rest_changes_` counted it: the next move starting
    // there, in that unchanged world, has nothing to recover from.
    bool rest_clear_ = false;
    uint64_t rest_changes_ = 0;
    uint32_t rest_mask_ = 0;
    const PhysicsWorld* rest_world_ = nullptr;
    uint64_t rest_serial_ = 0;  // the world's record of the body, and its shapes' build
    uint64_t rest_build_ = 0;
    float rest_margin_ = 0.0f;
    Transform3D rest_xf_;
    bool starts_clear(const Transform3D& xf) const;
};

}  // namespace platform
