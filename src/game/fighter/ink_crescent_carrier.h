#pragma once
// The moving point of a thrown ink crescent ("InkCrescentCarrier"): it flies along the floor at 22 m/s
// for the crescent's reach, paints the floor every 1.2 m, strikes the thrower's rival once as it
// passes, and stops at the first wall, which it splashes. Its band of ink, when the world draws one,
// follows it; the flight, the strike and the paint never depend on that look. A carrier belongs to the
// match it was thrown in: when the world's match generation changes it ends at once.
#include <memory>

#include <glm/glm.hpp>

#include "game/fighter/match_events.h"

#include "platform/core/node3d.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

class Fighter;
class FighterWorld;

class InkCrescentCarrier : public platform::Node3D {
public:
    static constexpr float SPEED = 22.0f;             // m/s
    static constexpr float START_HEIGHT = 1.1f;       // m above the base point
    static constexpr float START_AHEAD = 1.0f;        // m
    static constexpr float RAY_MARGIN = 0.3f;         // m past the step
    static constexpr float PAINT_SPACING = 1.2f;      // m travelled between floor splats
    static constexpr float STRIKE_BEHIND = 0.8f;      // m behind the band still struck
    static constexpr float STRIKE_AHEAD = 1.0f;       // m
    static constexpr float STRIKE_SIDE_MARGIN = 0.4f; // m past the half width
    static constexpr float STRIKE_HEIGHT = 1.4f;      // m
    static constexpr float FREE_DELAY = 1.2f;         // s after the flight ends
    static constexpr int BAND_POINTS = 15;
    static constexpr float BAND_TIP_TRAIL = 0.9f;     // m the tips trail the centre
    static constexpr int BREAKUP_DROPS = 3;           // painting drops the band throws as it dissolves

    struct Shape {
        float half_width;
        float reach;
        float thickness;
        float damage;
        float knockback;
        float wall_ink;
        float floor_ink;
        float strength;
    };
    // The crescent's size and force for a charge level (clamped to 0..1).
    static Shape shape_for(float level);

    InkCrescentCarrier() : platform::Node3D("InkCrescentCarrier") {}

    // Starts the flight; the carrier must already be in the world. `generation` is the world's match
    // generation at the throw.
    void launch(Fighter& thrower, const glm::vec3& base, const glm::vec3& forward, float level, float damage_scale,
                int generation);

    void physics_process(double delta) override;

    bool flying() const { return flying_; }
    bool has_struck() const { return struck_; }
    float travelled() const { return travelled_; }
    const Shape& shape() const { return shape_; }
    bool has_band() const { return band_ != 0; }

private:
    FighterWorld* world() const;
    void _test_strike(Fighter& thrower);
    void _end_flight();
    void _throw_breakup_drops();

    platform::Ref<Fighter> thrower_;
    glm::vec4 color_{1.0f};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    glm::vec3 right_{1.0f, 0.0f, 0.0f};
    float level_ = 0.0f;
    float damage_scale_ = 1.0f;
    Shape shape_{};
    int generation_ = 0;
    bool flying_ = false;
    bool struck_ = false;
    float travelled_ = 0.0f;
    float next_paint_ = PAINT_SPACING;
    float free_timer_ = 0.0f;
    InkBandId band_ = 0;
    platform::RayQuery ray_;  // refilled every step
};

}  // namespace vantrel
