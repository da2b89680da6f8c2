#pragma once
// FighterWorld: what a fighter asks of the node it lives under (Main in the game, a small world in
// tests). Every operation defaults to doing nothing, so a world that does not offer one only skips
// that effect; the fighter never needs to know which ones its world implements.
#include <string>

#include <glm/glm.hpp>

namespace vantrel {

class FighterWorld {
public:
    virtual ~FighterWorld() = default;

    // ---- painting
    virtual void paint_floor_ink(const glm::vec3& /*position*/, const glm::vec4& /*color*/, float /*radius*/) {}
    virtual void paint_floor_stroke(const glm::vec3& /*position*/, const glm::vec3& /*direction*/,
                                    const glm::vec4& /*color*/, float /*length*/, float /*width*/) {}
    // Ink on any surface (a wall behind a struck fighter, where a flung body hits).
    virtual void paint_ink(const glm::vec3& /*position*/, const glm::vec3& /*normal*/, const glm::vec4& /*color*/,
                           float /*radius*/) {}
    // Whether paint_ink does anything here: the wall splash skips its rays without it.
    virtual bool has_ink_painting() const { return false; }
    // The turf trail's spot behind a running fighter in the paint modes.
    virtual void paint_turf_trail(const glm::vec3& /*position*/, const glm::vec4& /*color*/, float /*radius*/) {}
    // Whose ink lies here: the floor at a point, the wall at a point facing `normal`.
    virtual bool is_own_ink_at(const glm::vec3& /*position*/, const glm::vec4& /*color*/) { return false; }
    virtual bool is_own_wall_ink_at(const glm::vec3& /*position*/, const glm::vec3& /*normal*/,
                                    const glm::vec4& /*color*/) {
        return false;
    }

    // ---- movement and ki effects
    virtual void spawn_ki_jump_burst(const glm::vec3& /*position*/, const glm::vec4& /*color*/) {}
    virtual void spawn_ki_landing_burst(const glm::vec3& /*position*/, const glm::vec4& /*color*/,
                                        float /*impact_speed*/) {}
    virtual void spawn_ki_hover_wisp(const glm::vec3& /*position*/, const glm::vec4& /*color*/) {}
    virtual void spawn_dash_speed_lines(const glm::vec3& /*position*/, const glm::vec3& /*direction*/,
                                        const glm::vec4& /*color*/) {}
    virtual void spawn_ki_threshold(const glm::vec3& /*origin*/, const glm::vec4& /*color*/,
                                    const std::string& /*text*/) {}
    virtual void spawn_charge_pulse(const glm::vec3& /*position*/, const glm::vec4& /*color*/) {}

    // ---- combat effects
    virtual void spawn_swing_arc(const glm::vec3& /*origin*/, const glm::vec3& /*forward*/, const glm::vec4& /*color*/,
                                 bool /*heavy*/, int /*combo_tier*/) {}
    virtual void spawn_finisher_windup(const glm::vec3& /*origin*/, const glm::vec3& /*forward*/,
                                       const glm::vec4& /*color*/) {}
    virtual void spawn_manga_impact_burst(const glm::vec3& /*origin*/, const glm::vec4& /*color*/) {}
    virtual void spawn_shield_block(const glm::vec3& /*position*/, const glm::vec4& /*color*/) {}
    virtual void spawn_wall_impact(const glm::vec3& /*position*/, const glm::vec3& /*normal*/,
                                   const glm::vec4& /*color*/) {}
    virtual void spawn_projectile_impact(const glm::vec3& /*position*/, const glm::vec4& /*color*/, bool /*cannon*/) {}
};

}  // namespace vantrel
