#pragma once
// The online relay: pairs a host and a guest by room code and forwards their messages, many rooms at
// once, over WebSocket on the path "/vantrel/ws" (TLS when given a certificate). It speaks the game's
// relay protocol: "create" opens a room with a code of 4 characters from an alphabet without look-alike
// characters, "join" with that code pairs the guest, "ready" from both sends "match_start" to both,
// and each side's own message types go to the other side only, rebuilt from their type and checked
// payload. A connection is in at most one room; a create or join from one already in a room leaves it
// first, and its peer is told.
//
// Limits, each in RelayConfig: connections in total and per address, rooms in total, messages by type
// per connection per second, join attempts per address (room codes are short enough to guess), the
// opening handshake, pings and silence, unpaired rooms' lifetime, connections without a room, and the
// messages and bytes read from one connection in one turn. Nothing of a message's content is logged.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/net/online_role.h"
#include "game/net/relay_protocol.h"
#include "platform/core/clock.h"
#include "platform/net/net_result.h"
#include "platform/net/websocket_server.h"

namespace vantrel::relay {

// Room codes: 4 characters of this alphabet (no 0/O, 1/I/L).
inline constexpr std::string_view ROOM_CODE_ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr size_t ROOM_CODE_LENGTH = 4;
inline constexpr const char* WEBSOCKET_PATH = "/vantrel/ws";

// Per-type rate classes; each connection has a bucket per class.
enum class RateClass : unsigned char { Control, Input, Cast, State, Events, Count };
RateClass rate_class_of(RelayType type);

struct RelayConfig {
    std::string bind_address = "0.0.0.0";
    uint16_t port = 28443;
    std::string tls_certificate_pem;  // both set: wss
    std::string tls_private_key_pem;

    size_t max_connections = 4096;
    size_t max_connections_per_address = 16;
    size_t max_rooms = 2048;
    int handshake_timeout_msec = 5000;
    int ping_interval_msec = 10000;
    int silence_timeout_msec = 30000;
    int64_t unpaired_room_msec = 10 * 60 * 1000;  // a room that has had no guest this long closes
    int64_t roomless_msec = 60 * 1000;            // an open connection in no room this long is dropped

    // Messages a second per connection, by class (Control: create, join, ready, leave).
    std::array<double, static_cast<size_t>(RateClass::Count)> rate_per_second{5, 150, 20, 40, 300};
    // Join attempts per address: a burst, then this many a second.
    double join_burst = 10;
    double joins_per_second = 0.2;

    int max_messages_per_turn = 32;      // from one connection
    size_t max_bytes_per_turn = 256 * 1024;
};

struct RelayStats {
    uint64_t forwarded = 0;      // messages passed from one side to the other
    uint64_t rate_limited = 0;   // messages dropped for their connection's rate
    uint64_t refused_connections = 0;
    uint64_t rooms_created = 0;
    uint64_t rooms_expired = 0;
};

class RelayServer {
public:
    // `clock` (not owned) times rates, throttles, rooms and roomless connections; null: real time.
    explicit RelayServer(RelayConfig config, const platform::Clock* clock = nullptr);
    ~RelayServer();

    platform::NetResult start();
    void stop();
    uint16_t port() const;

    // One bounded turn of work without waiting (for a caller that polls, such as a test).
    void poll();
    // Waits up to wait_msec for network work, then does one turn.
    void run_once(int wait_msec);

    size_t room_count() const { return rooms_.size(); }
    size_t connection_count() const { return connections_.size(); }
    const RelayStats& stats() const { return stats_; }
    // The room codes in use (for tests).
    std::vector<std::string> room_codes() const;

private:
    struct Bucket {
        double tokens = -1;  // < 0: not started, full at first use
        int64_t last = 0;
        bool take(int64_t now, double rate, double burst);
    };
    struct Connection {
        platform::ConnectionId id = 0;
        std::string address;
        std::string room;  // "" when in none
        OnlineRole role = OnlineRole::None;
        int64_t roomless_since = 0;
        std::array<Bucket, static_cast<size_t>(RateClass::Count)> rates{};
        int64_t last_refusal_notice = -1000000;
    };
    struct Room {
        platform::ConnectionId host = 0;
        platform::ConnectionId guest = 0;
        std::optional<platform::Value> host_pick;
        std::optional<platform::Value> guest_pick;
        int64_t unpaired_since = 0;
    };
    struct Address {
        size_t connections = 0;
        Bucket joins;
    };

    int64_t now() const;
    void turn();
    void accept(platform::ConnectionId id);
    void serve(platform::ConnectionId id);
    void handle(Connection& c, RelayMessage& message);
    void create(Connection& c);
    void join(Connection& c, const std::string& code);
    void ready(Connection& c, const platform::Value& selection);
    void forward(Connection& c, RelayMessage& message);
    void leave_room(Connection& c);
    void drop(platform::ConnectionId id);
    void sweep();
    void send(platform::ConnectionId to, const platform::Value& message);
    void refuse(Connection& c, std::string_view text);
    std::string new_code();
    Connection* find(platform::ConnectionId id);

    RelayConfig config_;
    const platform::Clock* clock_;
    std::unique_ptr<platform::Clock> own_clock_;
    std::unique_ptr<platform::WebSocketServer> server_;
    std::unordered_map<platform::ConnectionId, Connection> connections_;
    std::unordered_map<std::string, Room> rooms_;
    std::unordered_map<std::string, Address> addresses_;
    std::vector<platform::ConnectionId> carry_;  // connections left with messages after their turn
    int64_t last_sweep_ = 0;
    RelayStats stats_;
};

}  // namespace vantrel::relay
