// The WebSocket server fed raw bytes on a loopback connection: whatever a peer sends (a broken
// handshake, bad frames, a flood of pings, oversized messages), the server neither crashes nor holds
// more than its limits allow, and a peer that goes away leaves no connection behind.
//
// Input: a first byte of flags (bit 0: send the usual opening handshake before the bytes, bits 1-2:
// how many pieces the bytes are written in, each followed by polls), then the bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/net/websocket_server.h"

using platform::WebSocketServer;
using platform::WebSocketState;

namespace {

constexpr std::string_view HANDSHAKE =
    "GET /vantrel HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "websocket_server: %s\n", what);
    std::abort();
}

// Small limits, so that an input of a few kilobytes reaches every one of them.
platform::WebSocketServerOptions fuzz_options() {
    platform::WebSocketServerOptions o;
    o.max_message_bytes = 1024;
    o.max_queued_messages = 4;
    o.max_send_queue_bytes = 4096;
    o.max_connections = 2;
    return o;
}

WebSocketServer& server() {
    static WebSocketServer* s = [] {
        auto* made = new WebSocketServer();
        if (!made->listen("127.0.0.1", 0, fuzz_options())) std::abort();
        return made;
    }();
    return *s;
}

int connect_peer(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Closing sends a reset: no TIME_WAIT on our side.
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A connection the server closes first waits out TIME_WAIT on its side; at thousands of
    // connections a second one source address would run out of ports. Each connection comes from the
    // next address of 127.0.0.0/8 (all loopback), the port chosen at connect.
    static uint32_t next_source = 0;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl((127u << 24) | (1u + next_source++ % 0xFFFFFDu));
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINTR) {
        // libFuzzer's timer signal cut the wait short; the connection goes on by itself.
        pollfd p{fd, POLLOUT, 0};
        while (::poll(&p, 1, 1000) < 0 && errno == EINTR) {
        }
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        rc = err == 0 && (p.revents & POLLOUT) ? 0 : -1;
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what the server sent, so its writes never stall on a full socket.
void drain(int fd) {
    char buf[8192];
    while (recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

void send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            server().poll();
            drain(fd);
        } else {
            return;  // the server closed the connection: the rest cannot arrive
        }
    }
}

// Polls, takes every message and checks the limits on what the server holds for the connection.
void poll_and_check(WebSocketServer& s, platform::ConnectionId id, int fd, int times) {
    const auto limits = fuzz_options();
    for (int i = 0; i < times; ++i) {
        s.poll();
        drain(fd);
        check(s.connection_count() <= limits.max_connections, "more connections held than the limit");
        check(s.pending_messages(id) <= limits.max_queued_messages, "more messages queued than the limit");
        check(s.send_queue_bytes(id) <= limits.max_send_queue_bytes, "a send queue past its limit");
        while (auto m = s.receive(id)) check(m->size() <= limits.max_message_bytes, "an oversized message came through");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    WebSocketServer& s = server();
    const uint8_t flags = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const int fd = connect_peer(s.port());
    if (fd < 0) std::fprintf(stderr, "websocket_server: connecting failed: %s\n", std::strerror(errno));
    check(fd >= 0, "the loopback connection failed");
    platform::ConnectionId id = 0;
    for (int i = 0; i < 1000 && id == 0; ++i) {
        s.poll();
        for (platform::ConnectionId a : s.take_accepted()) id = a;
    }
    check(id != 0, "the server did not accept a connection");

    if (flags & 1) {
        send_all(fd, HANDSHAKE);
        poll_and_check(s, id, fd, 4);
        check(s.state(id) == WebSocketState::Open, "the usual handshake did not open the connection");
    }
    const size_t pieces = 1 + ((flags >> 1) & 3);
    const size_t piece = bytes.size() / pieces + 1;
    while (!bytes.empty()) {
        const size_t n = std::min(piece, bytes.size());
        send_all(fd, bytes.substr(0, n));
        bytes.remove_prefix(n);
        poll_and_check(s, id, fd, 4);
    }
    poll_and_check(s, id, fd, 8);
    const WebSocketState state = s.state(id);
    if (state == WebSocketState::Open) {
        check(s.send_text(id, "{\"type\":\"state\"}"), "an open connection refused a small message");
        poll_and_check(s, id, fd, 2);
    }

    // The peer goes away: the server must notice and end the connection. Reading pauses while
    // messages wait, so the messages are taken meanwhile, as the game takes them every frame.
    close(fd);
    for (int i = 0; i < 2000 && s.state(id) != WebSocketState::Closed; ++i) {
        s.poll();
        while (s.receive(id)) {
        }
    }
    check(s.state(id) == WebSocketState::Closed, "a connection outlived its peer");
    s.close(id);
    for (int i = 0; i < 16; ++i) s.poll();
    check(s.connection_count() == 0, "a released connection is still held");
    return 0;
}
