// WebSocket client and server on loopback, plain and over TLS with certificates made here.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/websocket_client.h"
#include "platform/net/websocket_server.h"
#include "support/test_pki.h"

using namespace platform;
using namespace std::chrono_literals;
using test_pki::TestPki;

namespace {

// ---------------------------------------------------------------- pumping

bool pump_until(const std::function<void()>& poll, const std::function<bool()>& done,
                std::chrono::milliseconds limit = 5000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        poll();
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

class NetWebSocket : public ::testing::Test {
protected:
    void pump() {
        server.poll();
        client.poll();
        for (ConnectionId id : server.take_accepted()) accepted.push_back(id);
    }
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        return ::pump_until([this] { pump(); }, done, limit);
    }

    void listen(WebSocketServerOptions options = {}) {
        NetResult r = server.listen("127.0.0.1", 0, options);
        ASSERT_TRUE(r) << r.error;
        ASSERT_NE(server.port(), 0);
    }
    std::string url(const char* scheme = "ws") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.port()) + "/vantrel/ws";
    }
    // Connects the client and waits for both ends to be open; returns the server's id.
    ConnectionId open_pair(WebSocketClientOptions options = {}, const char* scheme = "ws") {
        NetResult r = client.connect(url(scheme), options);
        EXPECT_TRUE(r) << r.error;
        EXPECT_EQ(client.state(), WebSocketState::Connecting);
        bool open = pump_until([&] {
            return client.state() == WebSocketState::Open && !accepted.empty() &&
                   server.state(accepted.back()) == WebSocketState::Open;
        });
        EXPECT_TRUE(open) << "client " << to_string(client.state()) << " " << client.error();
        return accepted.empty() ? 0 : accepted.back();
    }
    std::optional<std::string> server_message(ConnectionId id) {
        std::optional<std::string> got;
        pump_until([&] { return (got = server.receive(id)).has_value(); });
        return got;
    }
    std::optional<std::string> client_message() {
        std::optional<std::string> got;
        pump_until([&] { return (got = client.receive()).has_value(); });
        return got;
    }

    WebSocketServer server;
    WebSocketClient client;
    std::vector<ConnectionId> accepted;
};

// ---------------------------------------------------------------- addresses

TEST(NetWebSocketUrl, Parses) {
    struct Case {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        uint16_t port;
        const char* target;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:28812", true, false, "127.0.0.1", 28812, "/"},
        {"wss://relay.example.org/vantrel/ws", true, true, "relay.example.org", 443, "/vantrel/ws"},
        {"WS://Host:80/a?b=1", true, false, "Host", 80, "/a?b=1"},
        {"ws://host?x", true, false, "host", 80, "/?x"},
        {"wss://[::1]:9000/p", true, true, "::1", 9000, "/p"},
        {"http://host/", false, false, "", 0, ""},
        {"ws://", false, false, "", 0, ""},
        {"ws://host:", false, false, "", 0, ""},
        {"ws://host:0", false, false, "", 0, ""},
        {"ws://host:65536", false, false, "", 0, ""},
        {"ws://host:12a", false, false, "", 0, ""},
        {"ws://user@host/", false, false, "", 0, ""},
        {"ws://host/a b", false, false, "", 0, ""},
        {"ws://host/#frag", false, false, "", 0, ""},
        {"ws://ho$t/", false, false, "", 0, ""},
        {"ws://[::1/", false, false, "", 0, ""},
        {"ws://[zz]/", false, false, "", 0, ""},
        {"ws://a:1:2/", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        auto u = parse_websocket_url(c.url);
        ASSERT_EQ(u.has_value(), c.ok) << c.url;
        if (!u) continue;
        EXPECT_EQ(u->secure, c.secure) << c.url;
        EXPECT_EQ(u->host, c.host) << c.url;
        EXPECT_EQ(u->port, c.port) << c.url;
        EXPECT_EQ(u->target, c.target) << c.url;
    }
}

TEST_F(NetWebSocket, UnusableAddressFailsAtOnceAndStaysIdle) {
    NetResult r = client.connect("ftp://127.0.0.1/");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(client.state(), WebSocketState::Idle);
    EXPECT_FALSE(client.send_text("x"));
    EXPECT_FALSE(server.listen("not-an-address", 0));
    EXPECT_FALSE(server.is_listening());
}

// ---------------------------------------------------------------- messages

class NetWebSocketEcho : public NetWebSocket, public ::testing::WithParamInterface<bool> {};

TEST_P(NetWebSocketEcho, MessagesRoundTripInOrder) {
    const bool tls = GetParam();
    WebSocketServerOptions so;
    so.max_message_bytes = 4096;
    WebSocketClientOptions co;
    if (tls) {
        so.tls_certificate_pem = TestPki::get().server_cert_pem;
        so.tls_private_key_pem = TestPki::get().server_key_pem;
        co.extra_ca_pem = TestPki::get().ca_pem;
    }
    listen(so);
    ConnectionId id = open_pair(co, tls ? "wss" : "ws");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(server.remote_address(id), "127.0.0.1");

    const std::vector<std::string> sent = {R"({"type":"create"})", "", "caf\xc3\xa9", std::string(4096, 'm')};
    for (const std::string& text : sent) ASSERT_TRUE(client.send_text(text));
    for (const std::string& text : sent) {
        auto got = server_message(id);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, text);
        ASSERT_TRUE(server.send_text(id, "echo:" + *got));
    }
    for (const std::string& text : sent) {
        auto got = client_message();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, "echo:" + text);
    }
    EXPECT_EQ(server.dropped_messages(id), 0u);
    EXPECT_EQ(client.pending_messages(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, NetWebSocketEcho, ::testing::Bool(),
                         [](const auto& test_info) { return test_info.param ? "Tls" : "Plain"; });

TEST_F(NetWebSocket, OversizedMessagesAreDroppedAndTheConnectionStays) {
    WebSocketServerOptions so;
    so.max_message_bytes = 1024;
    listen(so);
    WebSocketClientOptions co;
    co.max_message_bytes = 2048;
    ConnectionId id = open_pair(co);

    ASSERT_TRUE(client.send_text(std::string(1025, 'a')));
    ASSERT_TRUE(client.send_text(std::string(100000, 'b')));  // many read chunks
    ASSERT_TRUE(client.send_text("after"));
    auto got = server_message(id);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "after");
    EXPECT_EQ(server.dropped_messages(id), 2u);
    EXPECT_EQ(server.state(id), WebSocketState::Open);

    ASSERT_TRUE(server.send_text(id, std::string(2049, 'c')));
    ASSERT_TRUE(server.send_text(id, std::string(2048, 'd')));
    auto back = client_message();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::string(2048, 'd'));
    EXPECT_EQ(client.dropped_messages(), 1u);
    EXPECT_EQ(client.state(), WebSocketState::Open);
}

TEST_F(NetWebSocket, ReadingPausesWhileTheQueueIsFullAndLosesNothing) {
    listen();
    WebSocketClientOptions co;
    co.max_queued_messages = 8;
    co.max_handlers_per_poll = 4;
    ConnectionId id = open_pair(co);
    const int count = 200;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(server.send_text(id, std::to_string(i)));
    // Only the server is polled until everything is on the wire.
    ASSERT_TRUE(::pump_until([&] { server.poll(); }, [&] { return server.send_queue_bytes(id) == 0; }));
    std::this_thread::sleep_for(20ms);

    // One poll runs at most four completions, so it cannot have read everything that is waiting.
    client.poll();
    EXPECT_LE(client.pending_messages(), 4u);
    for (int i = 0; i < 50; ++i) client.poll();
    EXPECT_EQ(client.pending_messages(), 8u);

    std::vector<std::string> got;
    ASSERT_TRUE(pump_until([&] {
        while (auto m = client.receive()) got.push_back(*m);
        EXPECT_LE(client.pending_messages(), 8u);
        return got.size() == count;
    }));
    for (int i = 0; i < count; ++i) EXPECT_EQ(got[i], std::to_string(i));
}

TEST_F(NetWebSocket, SendsAreRefusedWhenNotOpenOrTheQueueIsFull) {
    listen();
    EXPECT_FALSE(client.send_text("idle"));
    ASSERT_TRUE(client.connect(url()));
    EXPECT_FALSE(client.send_text("too early"));
    pump_until([&] { return client.state() == WebSocketState::Open; });
    client.close();
    EXPECT_FALSE(client.send_text("too late"));

    WebSocketClient small;
    WebSocketClientOptions co;
    co.max_send_queue_bytes = 1000;
    ASSERT_TRUE(small.connect(url(), co));
    ASSERT_TRUE(::pump_until([&] { pump(); small.poll(); }, [&] { return small.state() == WebSocketState::Open; }));
    EXPECT_FALSE(small.send_text(std::string(1001, 'x')));
    EXPECT_TRUE(small.send_text(std::string(1000, 'x')));
    EXPECT_FALSE(server.send_text(12345, "no such connection"));
}

// ---------------------------------------------------------------- closing

TEST_F(NetWebSocket, ServerCloseCodeAndReasonReachTheClient) {
    listen();
    ConnectionId id = open_pair();
    ASSERT_TRUE(server.send_text(id, R"({"type":"error","message":"Host left the game."})"));
    server.close(id, 4001, "kicked");
    EXPECT_EQ(server.state(id), WebSocketState::Closed);  // released at once
    EXPECT_EQ(server.connection_count(), 0u);
    ASSERT_TRUE(pump_until([&] { return client.state() == WebSocketState::Closed; }));
    EXPECT_EQ(client.close_code(), 4001);
    EXPECT_EQ(client.close_reason(), "kicked");
    // What arrived before the close can still be read.
    EXPECT_EQ(client.receive(), R"({"type":"error","message":"Host left the game."})");
    EXPECT_FALSE(client.receive());
}

TEST_F(NetWebSocket, ClientCloseSendsQueuedMessagesFirst) {
    listen();
    struct Case {
        int code;
        std::string reason;
        int code_seen;
        std::string reason_seen;
    };
    // The reason is cut to the frame's 123 bytes without splitting the two-byte letters.
    std::string long_reason;
    for (int i = 0; i < 70; ++i) long_reason += "\xc3\xa9";
    const Case cases[] = {
        {1000, "bye", 1000, "bye"},
        {4000, long_reason, 4000, long_reason.substr(0, 122)},
        {1006, "", 1000, ""},  // reserved for "no close frame": never sent
    };
    for (const Case& c : cases) {
        ConnectionId id = open_pair();
        ASSERT_TRUE(client.send_text(R"({"type":"leave"})"));
        client.close(c.code, c.reason);
        EXPECT_EQ(client.state(), WebSocketState::Closing);
        ASSERT_TRUE(pump_until([&] { return server.state(id) == WebSocketState::Closed; }));
        EXPECT_EQ(server.receive(id), R"({"type":"leave"})");
        EXPECT_EQ(server.close_code(id), c.code_seen);
        EXPECT_EQ(server.close_reason(id), c.reason_seen);
        ASSERT_TRUE(pump_until([&] { return client.state() == WebSocketState::Closed; }));
        EXPECT_EQ(client.error(), "");
        server.close(id);
    }
}

TEST_F(NetWebSocket, StoppingTheServerDropsClientsWithoutCloseFrame) {
    listen();
    open_pair();
    server.stop();
    EXPECT_FALSE(server.is_listening());
    EXPECT_EQ(server.connection_count(), 0u);
    ASSERT_TRUE(pump_until([&] { return client.state() == WebSocketState::Closed; }));
    EXPECT_EQ(client.close_code(), 0);
    EXPECT_FALSE(client.error().empty());
}

TEST_F(NetWebSocket, ReconnectingReplacesTheOldConnection) {
    listen();
    for (bool closed_first : {false, true}) {
        SCOPED_TRACE(closed_first ? "closed first" : "still open");
        ConnectionId first = open_pair();
        uint64_t gen = client.generation();
        ASSERT_TRUE(client.send_text("old"));
        if (closed_first) client.close();
        ConnectionId second = open_pair();
        EXPECT_GT(client.generation(), gen);
        ASSERT_NE(first, second);
        // The old connection still delivered what it had queued, then closed normally.
        ASSERT_TRUE(pump_until([&] { return server.state(first) == WebSocketState::Closed; }));
        EXPECT_EQ(server.receive(first), "old");
        EXPECT_EQ(server.close_code(first), 1000);
        ASSERT_TRUE(server.send_text(second, "new"));
        EXPECT_EQ(client_message(), "new");
        server.close(first);
    }
}

TEST_F(NetWebSocket, HostNamesAreLookedUp) {
    listen();
    const std::string by_name = "ws://localhost:" + std::to_string(server.port()) + "/vantrel/ws";
    // Abandoned during the lookup: nothing follows.
    ASSERT_TRUE(client.connect(by_name));
    client.close();
    EXPECT_EQ(client.state(), WebSocketState::Closed);
    ASSERT_TRUE(client.connect(by_name));
    EXPECT_TRUE(pump_until([&] { return client.state() == WebSocketState::Open; })) << client.error();
}

// ---------------------------------------------------------------- failures

TEST_F(NetWebSocket, NoListenerMeansClosedWithoutOpening) {
    listen();
    std::string dead = url();
    server.stop();
    ASSERT_TRUE(client.connect(dead));
    bool opened = false;
    ASSERT_TRUE(pump_until([&] {
        opened |= client.state() == WebSocketState::Open;
        return client.state() == WebSocketState::Closed;
    }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(client.close_code(), 0);
    EXPECT_FALSE(client.error().empty());
}

TEST_F(NetWebSocket, ClosingWhileConnectingAbandonsTheAttempt) {
    listen();
    ASSERT_TRUE(client.connect(url()));
    client.close();
    EXPECT_EQ(client.state(), WebSocketState::Closed);
    for (int i = 0; i < 50; ++i) {
        pump();
        EXPECT_EQ(client.state(), WebSocketState::Closed);
        std::this_thread::sleep_for(1ms);
    }
}

TEST_F(NetWebSocket, ConnectTimeOutAbandonsASilentServer) {
    // A listener that accepts TCP but never answers the handshake.
    WebSocketServerOptions so;
    so.handshake_timeout_msec = 60000;
    so.tls_certificate_pem = TestPki::get().server_cert_pem;
    so.tls_private_key_pem = TestPki::get().server_key_pem;
    listen(so);
    WebSocketClientOptions co;
    co.connect_timeout_msec = 150;
    // Plain WebSocket against a TLS listener: the server waits for a TLS hello that never comes
    // and the client for an HTTP answer.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.connect(url("ws"), co));
    ASSERT_TRUE(pump_until([&] { return client.state() == WebSocketState::Closed; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_NE(client.error().find("timed out"), std::string::npos) << client.error();
}

TEST_F(NetWebSocket, SilentConnectionIsClosedAfterTheHandshakeTimeOut) {
    WebSocketServerOptions so;
    so.handshake_timeout_msec = 150;
    listen(so);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(server.port());
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    // Half a request: the server keeps waiting for the rest.
    const char partial[] = "GET /vantrel/ws HTTP/1.1\r\nHost: x\r\n";
    ASSERT_GT(::send(fd, partial, sizeof(partial) - 1, 0), 0);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump_until([&] { return !accepted.empty(); }));
    ConnectionId id = accepted.front();
    EXPECT_EQ(server.state(id), WebSocketState::Connecting);
    ASSERT_TRUE(pump_until([&] { return server.state(id) == WebSocketState::Closed; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
    // The server has hung up on the socket.
    char buf[64];
    ssize_t n = 0;
    do n = ::recv(fd, buf, sizeof(buf), 0);
    while (n > 0);
    EXPECT_EQ(n, 0);
    ::close(fd);
    server.close(id);
    EXPECT_EQ(server.connection_count(), 0u);
}

TEST_F(NetWebSocket, ConnectionsBeyondTheCapAreRefused) {
    WebSocketServerOptions so;
    so.max_connections = 1;
    listen(so);
    ConnectionId id = open_pair();
    WebSocketClient extra;
    ASSERT_TRUE(extra.connect(url()));
    ASSERT_TRUE(::pump_until([&] { pump(); extra.poll(); }, [&] { return extra.state() == WebSocketState::Closed; }));
    EXPECT_EQ(server.connection_count(), 1u);
    // Releasing the held id makes room again.
    server.close(id);
    WebSocketClient later;
    ASSERT_TRUE(later.connect(url()));
    EXPECT_TRUE(::pump_until([&] { pump(); later.poll(); }, [&] { return later.state() == WebSocketState::Open; }));
}

TEST_F(NetWebSocket, PortInUseIsReported) {
    listen();
    WebSocketServer second;
    NetResult r = second.listen("127.0.0.1", server.port());
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(second.is_listening());
}

// ---------------------------------------------------------------- certificates

TEST_F(NetWebSocket, CertificatesAreVerified) {
    const TestPki& pki = TestPki::get();
    struct Case {
        const char* name;
        const std::string* server_cert;
        bool trust_ca;
        bool verify;
        bool opens;
    };
    const Case cases[] = {
        {"trusted authority", &pki.server_cert_pem, true, true, true},
        {"unknown authority", &pki.server_cert_pem, false, true, false},
        {"wrong host name", &pki.other_cert_pem, true, true, false},
        {"verification off", &pki.other_cert_pem, false, false, true},
    };
    for (const Case& c : cases) {
        WebSocketServerOptions so;
        so.tls_certificate_pem = *c.server_cert;
        so.tls_private_key_pem = pki.server_key_pem;
        listen(so);
        WebSocketClientOptions co;
        co.verify_certificate = c.verify;
        if (c.trust_ca) co.extra_ca_pem = pki.ca_pem;
        ASSERT_TRUE(client.connect(url("wss"), co));
        ASSERT_TRUE(pump_until([&] {
            return client.state() == WebSocketState::Open || client.state() == WebSocketState::Closed;
        })) << c.name;
        EXPECT_EQ(client.state() == WebSocketState::Open, c.opens) << c.name << ": " << client.error();
        client.close();
        server.stop();
    }
}

TEST_F(NetWebSocket, UnusableTlsMaterialIsRefused) {
    WebSocketServerOptions so;
    so.tls_certificate_pem = "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
    so.tls_private_key_pem = TestPki::get().server_key_pem;
    EXPECT_FALSE(server.listen("127.0.0.1", 0, so));
    EXPECT_FALSE(server.is_listening());
    WebSocketClientOptions co;
    co.extra_ca_pem = "garbage";
    EXPECT_FALSE(client.connect("wss://127.0.0.1:1/", co));
    EXPECT_EQ(client.state(), WebSocketState::Idle);
}

}  // namespace
