#pragma once
// The fighter's painting hooks: the only road from its actions to the world's paint and swing spray.
// A floor splat, a floor stroke, paint on the wall it faces, the spray at the brush tip, the ground
// under a heavy impact, a flat ring pulse, and the turf trail a running fighter leaves in the paint
// modes. A world that does not paint simply keeps its no-op hooks.
#include <glm/glm.hpp>

namespace vantrel {

class Fighter;

class FighterPaint {
public:
    static constexpr float TURF_TRAIL_STEP = 0.85f;    // m between trail spots
    static constexpr float TURF_TRAIL_RADIUS = 0.62f;  // m, a trail spot's base radius
    static constexpr float TRAIL_TELEPORT = 1.5f;      // m in one step: a respawn, not a run
    static constexpr float TRAIL_BEHIND = 0.3f;        // m behind the fighter
    static constexpr float WALL_PAINT_HEIGHT = 0.95f;  // m above the feet
    static constexpr float WALL_PAINT_REACH = 4.4f;    // m
    static constexpr float WALL_MAX_UP = 0.72f;        // a surface facing up more than this is no wall
    static constexpr float PULSE_RISE = 0.08f;         // m above the feet
    static constexpr float PULSE_GROW_TIME = 0.25f;    // s
    static constexpr float PULSE_FADE_TIME = 0.55f;    // s

    explicit FighterPaint(Fighter& fighter) : f_(fighter) {}

    void _paint_floor(const glm::vec3& pos, float size_value);
    void _paint_stroke(const glm::vec3& pos, const glm::vec3& direction, float length, float width);
    // Paints the wall in front of the fighter (within 4.4 m at chest height), never a floor or a ramp.
    void _paint_attack_surface(float radius);
    // The swing spray at the brush tip, bent so that it never points back or starts behind the chest.
    void _spawn_swing_arc(bool heavy, int combo_tier = 0, const glm::vec3& direction_override = glm::vec3(0.0f));
    // The ground under a point (up to 18 m below), raised 0.04 m; the point itself over a pit.
    glm::vec3 _resolve_heavy_impact_point(const glm::vec3& desired) const;
    // A flat ring growing from the feet and fading; it stays where it was made.
    void _pulse(const glm::vec4& color, float radius);
    // Once a fixed step, right after the slide move.
    void _update_turf_trail();

    float _turf_trail_distance = 0.0f;
    glm::vec3 _turf_last_position{0.0f};

private:
    Fighter& f_;
};

}  // namespace vantrel
