#pragma once
// InkHost: what the ink system asks of the game around it (Main): the mode and the online role that
// decide who paints, and the turf, bake and network work that later systems do with the paint.
// Every hook defaults to "not in that mode" or doing nothing.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/value.h"

namespace vantrel {

struct InkMark;

class InkHost {
public:
    virtual ~InkHost() = default;

    // ---- who paints
    virtual bool _paint_mode() const { return false; }
    virtual bool _is_online_host() const { return false; }
    virtual bool _is_online_guest() const { return false; }
    // The guest is applying an ink event the host sent.
    virtual bool _applying_remote_ink_event() const { return false; }
    // The guest is replaying an effect call or a hit the host sent.
    virtual bool _replaying_remote() const { return false; }

    // ---- what the paint does further
    virtual void send_ink_event(const platform::Value& /*event*/) {}
    // The host's relay of an effect call to the guest.
    virtual void _net_fx(const std::string& /*name*/, const platform::Value& /*args*/) {}
    // Turf: a floor mark claims the floor round it; the turf owner answers where no mark lies.
    virtual void _turf_paint(const glm::vec3& /*pos*/, float /*radius*/, const glm::vec4& /*color*/) {}
    virtual bool _turf_ink_at(const glm::vec3& /*pos*/, const glm::vec4& /*color*/) { return false; }
    virtual void _clear_turf_owners() {}
    // The bake layer keeps an evicted floor mark's paint in the paint modes.
    virtual void _bake_turf_mark(const InkMark& /*mark*/) {}
    virtual void _clear_turf_bake() {}
};

}  // namespace vantrel
