#pragma once
// A WebSocket server on a TCP listener. Accepted connections are named by ids that are never reused.
// Like the client, it runs no thread: poll() once per frame does a bounded amount of work.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/net_result.h"

namespace platform {

using ConnectionId = uint64_t;

struct WebSocketServerOptions {
    size_t max_message_bytes = 64 * 1024;     // longer inbound messages are dropped, the connection stays
    int handshake_timeout_msec = 5000;        // a connection still in its opening handshake is closed
    size_t max_connections = 16;              // held ids (open or not yet released); more are refused
    size_t max_queued_messages = 256;         // per connection; reading pauses beyond this
    size_t max_send_queue_bytes = 4u << 20;   // per connection
    int close_timeout_msec = 2000;
    int max_handlers_per_poll = 128;          // bounds on the work of one poll():
    int poll_budget_usec = 3000;              //   completions, and time spent on them
    // Open connections are pinged this often and closed after this long without a sign of life
    // (a message, a ping or a pong); 0 turns either off.
    int ping_interval_msec = 0;
    int silence_timeout_msec = 0;
    // Not empty: only an opening request for this path (the query aside) is accepted; any other
    // is hung up on.
    std::string path;
    // Both set: the listener speaks TLS (wss) with this certificate chain and key, in PEM.
    std::string tls_certificate_pem;
    std::string tls_private_key_pem;
};

class WebSocketServer {
public:
    WebSocketServer();
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Stops first, then listens on an IPv4 or IPv6 address ("0.0.0.0" for every interface) and
    // port (0: a free one, see port()).
    NetResult listen(std::string_view bind_address, uint16_t port, const WebSocketServerOptions& options = {});
    // Closes the listener and every connection at once (no close frames) and forgets all ids.
    void stop();
    bool is_listening() const;
    uint16_t port() const;

    void poll();
    // Sleeps until some network work is ready or timeout_msec passed, then does it as poll() does.
    // For a program whose only work is this server; a game polls once a frame instead.
    void wait(int timeout_msec);

    // Connections accepted since the last call, in order; their opening handshake may still run.
    std::vector<ConnectionId> take_accepted();
    // Connections that opened, received messages or closed since the last call, each once, so a
    // server with thousands of quiet connections need not visit them all.
    std::vector<ConnectionId> take_active();

    // Closed for an id that was released or never existed.
    WebSocketState state(ConnectionId id) const;
    // Taken by value: a caller done with its text moves it in and nothing is copied.
    bool send_text(ConnectionId id, std::string text);
    std::optional<std::string> receive(ConnectionId id);
    size_t pending_messages(ConnectionId id) const;
    size_t send_queue_bytes(ConnectionId id) const;
    std::string remote_address(ConnectionId id) const;
    int close_code(ConnectionId id) const;
    std::string close_reason(ConnectionId id) const;
    size_t dropped_messages(ConnectionId id) const;

    // Gracefully closes the connection (queued messages first) and releases its id: from now on it
    // reads as Closed. Also the way to release a connection that closed by itself.
    void close(ConnectionId id, int code = 1000, std::string_view reason = {});

    // Ids held: accepted and not yet released.
    size_t connection_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
