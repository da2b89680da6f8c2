#pragma once
// FighterWorld: what a fighter asks of the node it lives under (Main in the game, a small world in
// tests). Every operation defaults to doing nothing, so a world that does not offer one only skips
// that effect; the fighter never needs to know which ones its world implements.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Node3D;
}

namespace vantrel {

class Fighter;

// An ink band the world drew along a path (the effects' ink ribbon). Its owner may end it early; a
// handle whose band is already gone does nothing.
class InkShape {
public:
    virtual ~InkShape() = default;
    virtual void dissolve_now() = 0;
};

struct InkShapeSpec {
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> hints;  // one per point: the band bulges toward it
    glm::vec4 color{1.0f};
    float width = 0.2f;
    float hold = 0.0f;      // s before it dissolves
    float dissolve = 0.2f;  // s
    platform::Node3D* follow = nullptr;
    int drops = 0;
    float inner = 0.22f;
};

// Points on a horizontal circle and, for each, the vector from it to the centre.
struct RingPath {
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> hints;
};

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
    // A splat with smaller satellites around it (density: how many).
    virtual void paint_floor_cluster(const glm::vec3& /*centre*/, const glm::vec4& /*color*/, float /*radius*/,
                                     int /*density*/) {}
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
    virtual void spawn_heavy_windup(const glm::vec3& /*origin*/, const glm::vec4& /*color*/) {}
    virtual void spawn_heavy_descent(const glm::vec3& /*origin*/, const glm::vec3& /*forward*/,
                                     const glm::vec4& /*color*/) {}
    virtual void spawn_heavy_aoe_splash(const glm::vec3& /*origin*/, const glm::vec4& /*color*/, float /*radius*/) {}

    // ---- ink shapes: null where the world draws none (the attack that throws one still happens)
    virtual RingPath ring_points(const glm::vec3& /*centre*/, float /*radius*/, float /*turns*/, float /*start_angle*/,
                                 int /*steps*/) const {
        return {};
    }
    virtual std::shared_ptr<InkShape> spawn_ink_shape(const InkShapeSpec& /*spec*/) { return nullptr; }

    // ---- modes
    // The wells mode's damage to the rival's well near a point (the attacker's factor applies there).
    virtual void hit_wells(Fighter& /*attacker*/, const glm::vec3& /*point*/, float /*radius*/, float /*damage*/) {}
    // What the AI asks of the modes. A world without the mode offers none of them, and the AI fights.
    virtual bool offers_turf_targets() const { return false; }
    // A floor point worth painting for the fighter; the zero vector when none qualifies.
    virtual glm::vec3 turf_target_for(Fighter& /*fighter*/) { return glm::vec3(0.0f); }
    // The fighter's well (its own position when it has none); none outside the wells mode.
    virtual std::optional<glm::vec3> get_own_well_position(Fighter& /*fighter*/) { return std::nullopt; }
    // Whether the geyser erupts; none outside the wells mode.
    virtual std::optional<bool> geyser_active() const { return std::nullopt; }
    virtual glm::vec3 geyser_position() const { return glm::vec3(0.0f); }
    // Advances with every new match, restart and return to the menu: what flies from an older one ends.
    virtual int match_generation() const { return 0; }

    // ---- droplets, runes, the cannon and projectiles
    virtual void _spawn_ink_droplets(const glm::vec3& /*origin*/, const glm::vec4& /*color*/, int /*count*/,
                                     float /*spread*/) {}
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
