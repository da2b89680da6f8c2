#pragma once
// FighterWorld: what a fighter asks of the node it lives under (Main in the game, a small world in
// tests): the calls that change the match (paint, the wells' damage), the queries (whose ink lies
// where, the modes) and the queue of events the step records for presentation (match_events.h). Every
// operation defaults to doing nothing, so a world that does not offer one only skips it.
#include <optional>

#include <glm/glm.hpp>

#include "game/fighter/match_events.h"

namespace vantrel {

class Fighter;

class FighterWorld {
public:
    virtual ~FighterWorld() = default;

    // What the step decided that presentation shows, read after the step.
    MatchEvents& events() { return events_; }
    const MatchEvents& events() const { return events_; }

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

private:
    MatchEvents events_;
};

}  // namespace vantrel
