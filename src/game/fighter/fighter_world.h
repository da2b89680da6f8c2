#pragma once
// FighterWorld: what a fighter asks of the node it lives under (Main in the game, a small world in
// tests). Every operation defaults to doing nothing, so a world that does not offer one only skips
// that effect; the fighter never needs to know which ones its world implements.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Node3D;
}

namespace vantrel {

class InkRibbon;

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
    // A cluster of floor splats round a point (density: how many satellites, at most 10 are used).
    virtual void paint_floor_cluster(const glm::vec3& /*position*/, const glm::vec4& /*color*/, float /*radius*/,
                                     int /*density*/) {}
    // Whether paint_ink does anything here: the wall splash skips its rays without it.
    virtual bool has_ink_painting() const { return false; }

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

    // ---- ink shapes, heavy attacks, runes, the cannon and projectiles
    // An ink band along the points, bulging toward the hints, held then dissolved; the ribbon (which
    // the caller may end early or widen while it lives) or null.
    virtual InkRibbon* spawn_ink_shape(const std::vector<glm::vec3>& /*points*/, const std::vector<glm::vec3>& /*hints*/,
                                       const glm::vec4& /*color*/, float /*width*/, float /*hold*/, float /*dissolve*/,
                                       platform::Node3D* /*follow*/ = nullptr, int /*drops*/ = 0,
                                       float /*inner_share*/ = 0.22f) {
        return nullptr;
    }
    virtual void _spawn_ink_droplets(const glm::vec3& /*origin*/, const glm::vec4& /*color*/, int /*count*/,
                                     float /*spread*/) {}
    virtual void spawn_heavy_aoe_splash(const glm::vec3& /*origin*/, const glm::vec4& /*color*/, float /*radius*/) {}
    virtual void spawn_heavy_windup(const glm::vec3& /*origin*/, const glm::vec4& /*color*/) {}
    virtual void spawn_heavy_descent(const glm::vec3& /*origin*/, const glm::vec3& /*forward*/,
                                     const glm::vec4& /*color*/) {}
    virtual void spawn_bind_rings(platform::Node3D* /*victim*/, const glm::vec4& /*color*/, float /*duration*/) {}
    virtual void spawn_bind_runes(const glm::vec3& /*origin*/, const glm::vec4& /*color*/, float /*duration*/) {}
    virtual void spawn_glyph_lock_burst(const glm::vec3& /*origin*/, const glm::vec4& /*color*/,
                                        const std::string& /*symbol_name*/) {}
    virtual void spawn_glyph_shatter(const glm::vec3& /*origin*/, const glm::vec4& /*color*/,
                                     const std::string& /*symbol_name*/) {}
    virtual void spawn_rune_burst(const glm::vec3& /*origin*/, const glm::vec3& /*direction*/, const glm::vec4& /*color*/,
                                  float /*quality*/) {}
    virtual void spawn_cannon_rune_muzzle(const glm::vec3& /*origin*/, const glm::vec4& /*color*/) {}
    virtual void spawn_cannon_muzzle_burst(const glm::vec3& /*origin*/, const glm::vec4& /*color*/) {}
    virtual void spawn_ultimate_cannon_impact(const glm::vec3& /*position*/, const glm::vec4& /*color*/) {}
    virtual void spawn_projectile_trail(const glm::vec3& /*from*/, const glm::vec3& /*to*/, const glm::vec4& /*color*/,
                                        bool /*cannon*/, const std::string& /*effect_type*/) {}
};

}  // namespace vantrel
