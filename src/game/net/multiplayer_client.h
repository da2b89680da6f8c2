#pragma once
// The online client: the game's one connection to a relay (the online relay server, or the LAN relay
// one player's game runs). It stays idle until asked to host or join; it sends what Main asks for,
// gated by the player's role, and turns every received message into one of its events, raised in its
// per-frame update, which also runs while the game is paused.
//
// States: idle (neither flag), connecting (`joining`: the create or join waits as the pending first
// message) and open (`connected`). A connection still connecting after CONNECT_TIMEOUT_MSEC is given
// up. Everything received is checked by the relay protocol's reader, at most 64 KiB and 32 levels
// deep a message, and at most MAX_MESSAGES_PER_FRAME messages and MAX_BYTES_PER_FRAME bytes a frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "game/net/online_role.h"
#include "game/net/relay_protocol.h"
#include "platform/core/node.h"
#include "platform/core/value.h"

namespace platform {
class WebSocketClient;
}

namespace vantrel {

class VantrelMultiplayerClient : public platform::Node {
public:
    // The built-in online relay (a build option); the "relay_url" setting can point elsewhere.
    static const char* const DEFAULT_URL;
    static constexpr int64_t CONNECT_TIMEOUT_MSEC = 8000;
    static constexpr int MAX_MESSAGES_PER_FRAME = 256;
    static constexpr size_t MAX_BYTES_PER_FRAME = 1u << 20;
    // The ten actions an input capture carries, in order (runes travel as cast messages).
    static constexpr const std::array<Action, 10>& INPUT_ACTIONS = FIGHTER_ACTIONS;

    VantrelMultiplayerClient();
    ~VantrelMultiplayerClient() override;

    // What one frame reads at most: messages, and bytes (the message that reaches the byte bound is
    // the last read). The rest waits for the next frame. Tests lower them.
    int max_messages_per_frame = MAX_MESSAGES_PER_FRAME;
    size_t max_bytes_per_frame = MAX_BYTES_PER_FRAME;

    // The address `server_url` starts as and is restored to when the player leaves a room (Main
    // restores it): DEFAULT_URL unless the "relay_url" setting says otherwise.
    std::string default_url = DEFAULT_URL;
    std::string server_url = DEFAULT_URL;
    std::string room_code;
    OnlineRole role = OnlineRole::None;  // None: no room
    bool connected = false;              // open, and the pending first message has gone out
    bool joining = false;                // an attempt is under way
    // wss: a certificate authority trusted besides the system's (a relay with a private certificate).
    std::string extra_ca_pem;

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

    // The "relay_url" setting: "" for DEFAULT_URL. Out of a room, server_url follows it at once.
    void set_default_url(const std::string& relay_url);

    void create_room();
    void join_room(const std::string& code);
    // Sends "leave" when connected, then closes the connection and forgets the room; raises nothing.
    void leave_room();

    void send_ready(const platform::Value& selection);
    // Guest only.
    void send_input(const platform::Value& state);
    void send_cast(const std::string& symbol_name, double accuracy);
    void send_rune_failed();
    // Host only.
    void send_state(const platform::Value& state);
    void send_ink_event(const platform::Value& event);
    void send_combat_event(const platform::Value& event);

    // One step's InputState from the keys, the touch values and a controller overlay ("pressed",
    // "move", "sprint"). Remembers what was down, so the next capture can tell fresh presses.
    platform::Value capture_local_input(glm::vec2 mobile_move = glm::vec2(0.0f), bool mobile_charge = false,
                                        bool mobile_sneak = false, bool mobile_jump = false,
                                        glm::vec3 camera_forward = {0, 0, -1},
                                        glm::vec3 camera_right = {1, 0, 0},
                                        glm::vec3 aim_direction = {0, 0, -1},
                                        const platform::Value& pad = platform::Value::object());

    // Messages that went out on the connection, and the last of them.
    size_t sent_count() const { return sent_count_; }
    const platform::Value& last_sent() const { return last_sent_; }

    void process(double delta) override;

private:
    void _connect_and_send(const platform::Value& first_message);
    void _send(RelayType type, const platform::Value& payload = platform::Value::object());
    void _send_message(const platform::Value& message);
    void _handle(const RelayMessage& message);
    int64_t _now() const;

    std::unique_ptr<platform::WebSocketClient> _socket;
    std::optional<platform::Value> _pending;
    std::string _connection_url;  // what the current connection was opened for
    bool _has_connection = false;
    int64_t _attempt_start = 0;
    size_t sent_count_ = 0;
    platform::Value last_sent_;
    ActionSet was_down_;
};

}  // namespace vantrel
