#pragma once
// EffectHost: what the effects system asks of the game around it (Main in the game, a small host in
// tests). Every operation defaults to nothing, so a host that lacks one only skips that part of an
// effect: no camera means views from straight up and no shake, no ink store means nothing painted.
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/value.h"

namespace platform {
class AudioPlayer3D;
class Node3D;
}  // namespace platform

namespace vantrel {

class EffectHost {
public:
    virtual ~EffectHost() = default;

    // ---- the camera
    // Where the camera of the main view is; none without a camera rig.
    virtual std::optional<glm::vec3> view_point() const { return std::nullopt; }
    virtual void add_shake(float /*amount*/) {}
    virtual void add_impact_punch(float /*amount*/) {}

    // ---- painting (does nothing on the online guest: the host's ink events carry it)
    virtual void paint_ink(const glm::vec3& /*position*/, const glm::vec3& /*normal*/, const glm::vec4& /*color*/,
                           float /*radius*/) {}
    virtual void paint_floor_ink(const glm::vec3& /*position*/, const glm::vec4& /*color*/, float /*radius*/) {}
    virtual void paint_floor_cluster(const glm::vec3& /*position*/, const glm::vec4& /*color*/, float /*radius*/,
                                     int /*density*/) {}
    virtual void paint_floor_stroke(const glm::vec3& /*position*/, const glm::vec3& /*direction*/,
                                    const glm::vec4& /*color*/, float /*length*/, float /*width*/) {}

    // ---- the fighters: 0 the player, 1 the rival; null when missing
    virtual platform::Node3D* fighter(int /*side*/) const { return nullptr; }
    virtual bool local_versus() const { return false; }

    // ---- sound: the shared positional impact player, or null
    virtual platform::AudioPlayer3D* impact_audio() const { return nullptr; }

    // ---- online play: the roles and the combat-event send (a hook until the session exists)
    virtual bool is_online_guest() const { return false; }
    virtual bool is_online_host() const { return false; }
    virtual void send_combat_event(const platform::Value& /*event*/) {}
};

}  // namespace vantrel
