#pragma once
// The local-network relay: one player's game hosts a LAN match by running it. It accepts WebSocket
// connections on TCP 28812, speaks the relay protocol with the one room "LAN" (one host, one guest,
// each side's messages forwarded to the other, "match_start" once both have sent their picks) and,
// while running, announces the game once a second by UDP broadcast to port 28813. Polled on the game
// thread every frame, also while paused.
//
// Guards: only a connection from this machine (loopback) may host, so nobody on the network can take
// the host's seat before the hosting player's own client connects; the host cannot join as its own
// guest; at most MAX_CONNECTIONS connections; one that has no role MAX_ROLELESS_MSEC after it opened
// (or lost its role) is dropped; each frame reads at most MAX_MESSAGES_PER_FRAME messages and
// MAX_BYTES_PER_FRAME bytes from each connection.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/net/online_role.h"
#include "game/net/relay_protocol.h"
#include "platform/core/node.h"
#include "platform/net/net_result.h"
#include "platform/net/udp_socket.h"
#include "platform/net/websocket_server.h"

namespace vantrel {

// One accepted connection.
struct RelayClient {
    platform::ConnectionId ws = 0;
    OnlineRole role = OnlineRole::None;  // none until it creates (host) or joins (guest)
    int64_t since = 0;                   // ms: when it was accepted, or when it last lost its role
    bool loopback = false;               // it comes from this machine
};

class LanServer : public platform::Node {
public:
    static constexpr uint16_t PORT = 28812;
    static constexpr uint16_t DISCOVERY_PORT = 28813;
    static constexpr const char* ROOM_CODE = "LAN";
    static constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
    static constexpr int HANDSHAKE_TIMEOUT_MSEC = 5000;
    static constexpr size_t MAX_CONNECTIONS = 8;
    static constexpr int64_t MAX_ROLELESS_MSEC = 10000;
    static constexpr int MAX_MESSAGES_PER_FRAME = 64;
    static constexpr size_t MAX_BYTES_PER_FRAME = 256 * 1024;
    static constexpr double BEACON_INTERVAL = 1.0;  // s

    // Where the relay listens and the beacon goes; the game keeps the defaults, tests stay on
    // loopback with ports of their own.
    struct Endpoints {
        std::string bind_address = "0.0.0.0";
        uint16_t port = PORT;
        std::string beacon_address = "255.255.255.255";  // "": no beacon
        uint16_t beacon_port = DISCOVERY_PORT;
    };

    LanServer();
    ~LanServer() override;

    // Stops first; listens; on success starts the beacon (the first goes out next frame).
    platform::NetResult start(const std::string& display_name);
    platform::NetResult start(const std::string& display_name, const Endpoints& endpoints);
    // Closes every connection without a message, stops listening and the beacon.
    void stop();
    bool running() const { return running_; }
    uint16_t port() const;

    // The machine's private IPv4 addresses, the one to show as "this device" first.
    static std::vector<std::string> local_addresses();
    // A peer address of this machine (127/8, ::1, IPv4-mapped 127/8): the only ones that may host.
    static bool is_loopback_address(const std::string& address);

    std::string host_name = "VANTREL";
    // What one frame reads at most from each connection: messages, and bytes (the message that
    // reaches the byte bound is the last read). Tests lower them.
    int max_messages_per_frame = MAX_MESSAGES_PER_FRAME;
    size_t max_bytes_per_frame = MAX_BYTES_PER_FRAME;

    // Inspection.
    const std::vector<RelayClient>& clients() const { return clients_; }
    bool has_host() const { return host_ != 0; }
    bool has_guest() const { return guest_ != 0; }
    int beacons_sent() const { return beacons_sent_; }

    void process(double delta) override;

private:
    RelayClient* _find(platform::ConnectionId id);
    void _handle(platform::ConnectionId from, const RelayMessage& message);
    void _reply(platform::ConnectionId to, const platform::Value& message);
    void _drop(platform::ConnectionId id);
    void _broadcast_beacon();
    void _lose_role(platform::ConnectionId id);
    int64_t _now() const;

    bool running_ = false;
    Endpoints endpoints_;
    std::unique_ptr<platform::WebSocketServer> server_;
    std::vector<RelayClient> clients_;
    platform::ConnectionId host_ = 0;
    platform::ConnectionId guest_ = 0;
    std::optional<platform::Value> host_pick_;
    std::optional<platform::Value> guest_pick_;
    platform::UdpSocket beacon_socket_;
    double beacon_timer_ = 0.0;
    int beacons_sent_ = 0;
};

}  // namespace vantrel
