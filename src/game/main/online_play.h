#pragma once
// Online play as Main sees it: the relay client's events wired to their handlers, the fixed-rate send
// (the guest's input every step, the host's state 20 times a second), the host's state read on the
// guest, and what the host sends the guest besides (hits, fighter events, stingers as the guest hears
// them, cards and results). The client, the local relay and the host finder are Main's children; this
// system holds no socket of its own.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/value.h"

namespace vantrel {

class Main;

class OnlinePlay {
public:
    static constexpr double NET_STATE_INTERVAL = 1.0 / 20.0;  // s
    // The host's state pacing: advances the accumulator by dt and says whether a state goes out this step.
    static bool advance_state_accumulator(double& accum, double dt);
    // Whether a state goes out now; takes one interval off and keeps at most one interval of backlog.
    static bool take_state_interval(double& accum);

    explicit OnlinePlay(Main& main) : m_(main) {}
    OnlinePlay(const OnlinePlay&) = delete;
    OnlinePlay& operator=(const OnlinePlay&) = delete;

    // Listens to Main's relay client (made before this is called).
    void _connect_client();
    // Each fixed step, after the match clock.
    void _network_step(double delta);
    platform::Value _build_online_state() const;

    void _on_online_remote_input(const platform::Value& state);
    void _on_online_remote_state(const platform::Value& state);
    void _on_online_remote_combat_event(const platform::Value& event);
    void _on_online_error(const std::string& message);
    // The host sends each stinger to the guest as the guest's side hears it.
    void _mirror_stinger(const std::string& sting);
    void _net_send_hit(const glm::vec3& position, const glm::vec4& color, double strength,
                       const std::string& attacker);
    void _on_fighter_network_visual_event(const platform::Value& event, const std::string& role);
    void _send_combat_event(const platform::Value& event);

    double _network_state_accum = 0.0;

private:
    Main& m_;
};

}  // namespace vantrel
