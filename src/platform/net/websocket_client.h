#pragma once
// A WebSocket client for ws:// and wss:// addresses. Nothing blocks and no thread is started for
// the connection: poll() once per frame does a bounded amount of the pending work (name lookup,
// connect, TLS and WebSocket handshakes, reads and writes), and the game reads what arrived.
//
// wss:// sends the host name (SNI) and verifies the server's certificate chain against the system's
// trust store and the host name, unless told otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/net_result.h"

namespace platform {

struct WebSocketUrl {
    bool secure = false;  // wss
    std::string host;     // without the brackets of an IPv6 literal
    uint16_t port = 0;    // 80 / 443 when the address names none
    std::string target;   // path and query, at least "/"
};

// Accepts ws://host[:port][/path][?query] and wss://...; nullopt for anything else.
std::optional<WebSocketUrl> parse_websocket_url(std::string_view url);

struct WebSocketClientOptions {
    size_t max_message_bytes = 64 * 1024;     // longer inbound messages are dropped, the connection stays
    size_t max_queued_messages = 256;         // received, not yet taken; reading pauses beyond this
    size_t max_send_queue_bytes = 4u << 20;   // send_text refuses beyond this
    bool verify_certificate = true;           // wss: chain and host name
    std::string extra_ca_pem;                 // wss: certificates trusted besides the system's
    int connect_timeout_msec = 0;             // > 0: an attempt not open by then is abandoned (Closed)
    int close_timeout_msec = 2000;            // a graceful close that takes longer is cut off
    int max_handlers_per_poll = 64;           // bounds on the work of one poll():
    int poll_budget_usec = 3000;              //   completions, and time spent on them
};

class WebSocketClient {
public:
    WebSocketClient();
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts a new connection. A previous connection is closed (an open one still gets its queued
    // messages out, in the background of later polls) and nothing more is reported about it.
    // Fails at once, leaving the client Idle, for an unusable address or TLS set-up.
    NetResult connect(std::string_view url, const WebSocketClientOptions& options = {});

    // Bounded work: at most options.max_handlers_per_poll completions, and time-outs are checked.
    void poll();

    WebSocketState state() const;
    // Grows with every connect(), so a caller can tell that the connection was replaced.
    uint64_t generation() const { return generation_; }

    // Queues a text message; false (and nothing queued) unless the connection is open and the
    // send queue has room.
    bool send_text(std::string_view text);
    // The next received text message, oldest first.
    std::optional<std::string> receive();
    size_t pending_messages() const;
    size_t send_queue_bytes() const;

    // Graceful close: the queued messages go out first, then the close frame. While still
    // connecting the attempt is abandoned at once. Closed follows.
    void close(int code = 1000, std::string_view reason = {});

    // The close frame the peer sent (0 and "" when none came) and, for a connection that ended any
    // other way, what went wrong.
    int close_code() const;
    std::string close_reason() const;
    std::string error() const;
    // Inbound messages dropped for their size or for being binary.
    size_t dropped_messages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t generation_ = 0;
};

}  // namespace platform
