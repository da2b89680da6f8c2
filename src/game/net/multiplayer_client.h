#pragma once
// The online client: talks to the relay that pairs a host and a guest by room code. It stays idle until
// asked to host or join; every received message becomes one of its events, raised in its per-frame update.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "game/input/input_action.h"
#include "game/net/online_role.h"
#include "platform/core/value.h"

namespace vantrel {

class VantrelMultiplayerClient : public platform::Node {
public:
    // The relay's address. Local-network play points it at the local relay; leaving a room restores it.
    static constexpr const char* DEFAULT_SERVER_URL = "wss://relay.vantrel.invalid/vantrel/ws";

    VantrelMultiplayerClient();
    ~VantrelMultiplayerClient() override;

    bool is_idle() const { return role == OnlineRole::None; }

    std::string server_url = DEFAULT_SERVER_URL;
    OnlineRole role = OnlineRole::None;  // None: no room

    platform::Signal<> connected_to_server;
    platform::Signal<std::string> room_created;
    platform::Signal<std::string> room_joined;
    platform::Signal<> peer_joined;
    platform::Signal<> peer_left;
    platform::Signal<platform::Value, platform::Value> match_start;
    platform::Signal<platform::Value> remote_input;
    platform::Signal<platform::Value> remote_state;
    platform::Signal<std::string, double> remote_cast;
    platform::Signal<> remote_rune_failed;
    platform::Signal<platform::Value> remote_ink_event;
    platform::Signal<platform::Value> remote_combat_event;
    platform::Signal<std::string> network_error;
    platform::Signal<> server_disconnected;

    // Sends only in the matching role; elsewhere nothing.
    void send_input(const platform::Value& state);
    void send_state(const platform::Value& state);
    void send_combat_event(const platform::Value& event);
    void send_ink_event(const platform::Value& event);

    // One step's InputState from the keys, the touch values and a controller overlay ("pressed",
    // "move", "sprint"). Remembers what was down, so the next capture can tell fresh presses.
    platform::Value capture_local_input(glm::vec2 mobile_move = glm::vec2(0.0f), bool mobile_charge = false,
                                        bool mobile_sneak = false, bool mobile_jump = false,
                                        glm::vec3 camera_forward = {0, 0, -1},
                                        glm::vec3 camera_right = {1, 0, 0},
                                        glm::vec3 aim_direction = {0, 0, -1},
                                        const platform::Value& pad = platform::Value::object());

    // Messages this client would have sent (the socket is added with online play).
    size_t sent_count() const { return sent_count_; }
    const platform::Value& last_sent() const { return last_sent_; }

private:
    void record(const char* type, const platform::Value& payload);
    size_t sent_count_ = 0;
    platform::Value last_sent_;
    ActionSet was_down_;
};

}  // namespace vantrel
