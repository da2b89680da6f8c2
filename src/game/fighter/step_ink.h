#pragma once
// The ink the step paints for what it shows: a ki jump's splat and floor strokes, a ki landing's and a
// heavy slam's splats, a projectile's impact mark and the drops a swing throws, which fly for a while
// and paint where they land. It is match state, so it is painted here, on the step, with the match's
// random numbers, when the event is recorded; the effects that show the event only draw. A run that
// draws nothing and reads none of the events paints exactly the same.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "game/fighter/match_events.h"
#include "platform/core/ref.h"
#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"

namespace platform {
class Random;
}

namespace vantrel {

class Fighter;

// Drop i of count, thrown from origin along direction (flattened), from rng.
AttackDropPath attack_drop_path(platform::Random& rng, const glm::vec3& origin, const glm::vec3& direction, int i,
                                int count, bool heavy);
// How many drops a swing throws (the third hit of a combo and a heavy swing throw two) and from where.
int swing_drop_count(bool heavy, int combo_tier);
glm::vec3 swing_drop_origin(const glm::vec3& origin, const glm::vec3& forward);
// A ki landing's splat grows with the fall: 0.72 m + 0.54 m times the fall's strength.
float landing_cluster_radius(float fall_speed);
float landing_strength(float fall_speed);

// What the step records and paints at once: each paints on the fighter's world with the match's
// random numbers (filling the event's stroke angles or drop paths for the effect to draw), then records
// the event. Without a world the fighter records nothing and paints nothing.
void record_painted(Fighter& f, KiJumpBurstEvent event);
void record_painted(Fighter& f, KiLandingBurstEvent event);
void record_painted(Fighter& f, HeavyAoeSplashEvent event);
void record_painted(Fighter& f, ProjectileImpactEvent event);
void record_painted(Fighter& f, SwingArcEvent event);

// The drops in flight, one pool per tree: each lands (paints) at the start of the step its game time
// runs out, on the world of the fighter that threw it, unless a new match began meanwhile.
class StepInk : public platform::TreeService {
public:
    static constexpr size_t CAPACITY = 64;
    static StepInk& of(platform::SceneTree& tree);
    ~StepInk() override;

    void throw_drop(Fighter& thrower, const AttackDropPath& path, const glm::vec4& color);
    size_t in_flight() const;

private:
    struct Drop {
        platform::Ref<Fighter> thrower;
        glm::vec3 end{0.0f};
        glm::vec4 color{1.0f};
        float radius = 0.0f;
        float left = 0.0f;
        int generation = 0;
        bool flying = false;
    };
    void _step();
    void _land(Drop& d);

    platform::SceneTree* tree_ = nullptr;
    platform::Connection step_;
    std::array<Drop, CAPACITY> drops_{};
};

}  // namespace vantrel
