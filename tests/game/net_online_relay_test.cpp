// The standalone online relay's own rules, on loopback: room codes, one room per connection, the
// limits by type, address and total, unpaired rooms' expiry, silence, the WebSocket path, TLS, and
// the vantrel_relay program itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "net_fixture.h"
#include "support/relay_process.h"
#include "support/test_pki.h"

using namespace net_test;
using platform::Value;
using platform::WebSocketState;
using vantrel::relay::RelayConfig;

namespace {

// Runs the relay inside the test process on a free loopback port and judges it by what game
// clients and raw WebSockets receive and by its own counters. A test calls start first, because
// the URLs need the port it was given; world.pump_until then turns relay and clients in one thread
// until a condition holds. Rates and room expiry follow the world's manual clock, which the tests
// step by hand, while the waits are limited in real time. The last test runs the relay as a
// separate process instead.
class OnlineRelayTest : public ::testing::Test {
protected:
    OnlineRelay& start(RelayConfig config = OnlineRelay::loopback_config()) {
        // The world owns the relay so that pump_once polls it. The returned reference lasts until
        // world.relay is replaced or the world is destroyed.
        world.relay = std::make_unique<OnlineRelay>(config, &world.clock);
        return static_cast<OnlineRelay&>(*world.relay);
    }
    // Messages a raw connection got until `done` holds for the whole list.
    std::vector<Value> gather(platform::WebSocketClient& raw, const std::function<bool(const std::vector<Value>&)>& done) {
        // Draining takes messages off the connection for good, so what a caller does not keep from
        // the result is lost to later calls. If `done` does not hold within pump_until's five
        // seconds, the list so far is returned and the caller has to check it.
        std::vector<Value> got;
        world.pump_until([&] {
            for (Value& m : world.drain(raw)) got.push_back(std::move(m));
            return done(got);
        });
        return got;
    }
    static size_t count(const std::vector<Value>& got, const Value& message) {
        // Compares whole JSON values: a message with an additional field would not be counted.
        return static_cast<size_t>(std::count(got.begin(), got.end(), message));
    }
    // Returns an empty string if no room_created arrives in time. Other messages that arrive
    // meanwhile are dropped.
    std::string create(platform::WebSocketClient& raw) {
        raw.send_text(R"({"type":"create"})");
        std::string code;
        gather(raw, [&](const std::vector<Value>& got) {
            for (const Value& m : got)
                if (m["type"] == "room_created") code = m["code"];
            return !code.empty();
        });
        return code;
    }
    NetWorld world;
};

TEST_F(OnlineRelayTest, ACreateOrJoinFromARoomLeavesItFirstAndTellsThePeer) {
    OnlineRelay& relay = start();
    Player& host = world.add_player(relay.url());
    Player& guest = world.add_player(relay.url());
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
    // Copied now, because the client's room_code changes with the second room.
    const std::string first = host.client->room_code;
    guest.client->join_room(first);
    // Waiting for the host's side makes sure the two are paired before the host leaves, otherwise
    // there would be no guest to tell.
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("peer_joined"); }));
    // The host opens a second room: the first is gone and its guest told.
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 2; }));
    ASSERT_TRUE(world.pump_until([&] { return guest.log.has("error Host left the game."); }));
    EXPECT_NE(host.client->room_code, first);
    EXPECT_EQ(relay.server.room_count(), 1u);
    // The old guest joins the new room, then moves to a third one: the second host hears it leave.
    guest.client->join_room(host.client->room_code);
    // The log still holds peer_joined from the first room, so the new one is the second.
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("peer_joined") == 2; }));
    Player& other = world.add_player(relay.url());
    other.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return other.log.count("room_created") == 1; }));
    guest.client->join_room(other.client->room_code);
    // The two notices go to different clients, so they are awaited together and in no fixed order.
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("peer_left") && other.log.has("peer_joined"); }));
}

TEST_F(OnlineRelayTest, EachConnectionIsHeldToItsRatesByType) {
    // The clock stands still: each class has one second's worth of messages.
    OnlineRelay& relay = start();
    // Raw connections let the test send far more than the rates allow and see every answer as it
    // came.
    platform::WebSocketClient& host = world.add_raw(relay.url());
    platform::WebSocketClient& guest = world.add_raw(relay.url());
    ASSERT_TRUE(world.open(host) && world.open(guest));
    const std::string code = create(host);
    guest.send_text(platform::encode_json(Value{{"type", "join"}, {"code", code}}));
    // The join has to be answered before the flood starts, so that the inputs are sent from inside
    // the room.
    gather(guest, [](const std::vector<Value>& got) { return !got.empty(); });
    gather(host, [](const std::vector<Value>& got) { return !got.empty(); });  // peer_joined
    // 200 inputs against a limit of 150 and 60 states against 40: fifty and twenty messages have
    // to be dropped.
    for (int i = 0; i < 200; ++i) guest.send_text(R"({"type":"input","state":{}})");
    for (int i = 0; i < 60; ++i) host.send_text(R"({"type":"state","state":{}})");
    const Value input = Value::parse(R"({"type":"input","state":{}})");
    const Value state = Value::parse(R"({"type":"state","state":{}})");
    const Value too_many = Value::parse(R"({"type":"error","message":"Too many requests."})");
    // Pumping here also polls the guest, whose messages wait in its own queue until the next
    // gather takes them.
    std::vector<Value> at_host = gather(host, [&](const std::vector<Value>& got) { return count(got, input) >= 150; });
    std::vector<Value> at_guest = gather(guest, [&](const std::vector<Value>& got) { return count(got, state) >= 40; });
    // Both gathers stop as soon as the allowed number is in. Settling and draining once more would
    // bring a 151st input or a 41st state to light.
    world.settle();
    for (Value& m : world.drain(host)) at_host.push_back(std::move(m));
    for (Value& m : world.drain(guest)) at_guest.push_back(std::move(m));
    EXPECT_EQ(count(at_host, input), 150u);
    EXPECT_EQ(count(at_guest, state), 40u);
    // Each side is told once, not once per dropped message.
    EXPECT_EQ(count(at_guest, too_many), 1u);
    EXPECT_EQ(count(at_host, too_many), 1u);
    // A second later the flow goes on.
    world.clock.advance_msec(1000);
    guest.send_text(R"({"type":"input","state":{}})");
    // A size of one shows that the input passed and that nothing else, such as a second error,
    // came with it.
    EXPECT_EQ(gather(host, [&](const std::vector<Value>& got) { return count(got, input) == 1; }).size(), 1u);
}

TEST_F(OnlineRelayTest, JoinAttemptsFromOneAddressAreThrottled) {
    OnlineRelay& relay = start();
    platform::WebSocketClient& guesser = world.add_raw(relay.url());
    ASSERT_TRUE(world.open(guesser));
    std::vector<std::string> answers;
    for (int i = 0; i < 11; ++i) {
        // The eleventh guess comes 2500 ms after the first. At one new guess every five seconds
        // that earns only half a guess, so it is still refused.
        world.clock.advance_msec(250);  // within the connection's own rate
        guesser.send_text(R"({"type":"join","code":"ZZZZ"})");
        auto got = gather(guesser, [](const std::vector<Value>& g) { return !g.empty(); });
        // A missing answer becomes an empty text, which fails the comparison below for that guess
        // instead of indexing an empty list.
        answers.push_back(got.empty() ? "" : got[0]["message"].get<std::string>());
    }
    // Ten guesses in a burst, then about one every five seconds.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(answers[static_cast<size_t>(i)], "Room not found.") << i;
    EXPECT_EQ(answers[10], "Too many requests.");
    // A new connection from the same address does not start over.
    platform::WebSocketClient& again = world.add_raw(relay.url());
    ASSERT_TRUE(world.open(again));
    // The clock has not moved since the refusal, so an allowance kept per address is still used
    // up, while one kept per connection would be fresh.
    again.send_text(R"({"type":"join","code":"ZZZZ"})");
    auto got = gather(again, [](const std::vector<Value>& g) { return !g.empty(); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0]["message"], "Too many requests.");
}

TEST_F(OnlineRelayTest, ConnectionsAndRoomsAreCapped) {
    RelayConfig config = OnlineRelay::loopback_config();
    config.max_connections_per_address = 2;
    config.max_rooms = 1;
    OnlineRelay& relay = start(config);
    platform::WebSocketClient& a = world.add_raw(relay.url());
    platform::WebSocketClient& b = world.add_raw(relay.url());
    ASSERT_TRUE(world.open(a) && world.open(b));
    platform::WebSocketClient& c = world.add_raw(relay.url());
    // The client is closed after connecting, so the refusal shows in its state and not in the
    // result of add_raw.
    ASSERT_TRUE(world.pump_until([&] { return c.state() == WebSocketState::Closed; }));
    EXPECT_EQ(relay.server.connection_count(), 2u);
    EXPECT_EQ(relay.server.stats().refused_connections, 1u);
    // Takes the only room there may be; b is in no room itself, so its refusal comes from the
    // total.
    ASSERT_FALSE(create(a).empty());
    b.send_text(R"({"type":"create"})");
    auto got = gather(b, [](const std::vector<Value>& g) { return !g.empty(); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0]["type"], "error");
    EXPECT_EQ(relay.server.room_count(), 1u);
}

TEST_F(OnlineRelayTest, UnpairedRoomsExpireAndRoomlessConnectionsAreDropped) {
    OnlineRelay& relay = start();
    Player& host = world.add_player(relay.url());
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
    // Ten minutes less two seconds is 598000 ms, just short of the limit. The 3000 ms added below
    // make 601000 ms, just past it.
    world.clock.advance_msec(10 * 60 * 1000 - 2000);
    world.settle(std::chrono::milliseconds(50));
    EXPECT_EQ(relay.server.room_count(), 1u);
    world.clock.advance_msec(3000);
    // Expiry ends the room but not the connection: the host hears an error first and is
    // disconnected only by the later step.
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("error") == 1; }));
    EXPECT_EQ(relay.server.room_count(), 0u);
    EXPECT_EQ(relay.server.stats().rooms_expired, 1u);
    // A connection in no room is let go after a minute.
    world.clock.advance_msec(61 * 1000);
    EXPECT_TRUE(world.pump_until([&] { return host.log.has("disconnected"); }));
}

// A raw TCP peer that finishes the opening handshake and then never reads or answers a ping.
int silent_websocket_peer(uint16_t port) {
    // The caller owns the returned descriptor and closes it; -1 means the connection failed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This blocking call returns although nobody polls the relay meanwhile, because the system
    // completes TCP connections for a listening socket by itself.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return -1;
    // The blank line at the end completes the request, so this peer passes the handshake and is
    // then subject to the silence limit.
    const std::string request =
        "GET /vantrel/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ::send(fd, request.data(), request.size(), 0);
    return fd;
}

TEST_F(OnlineRelayTest, SilentPeersArePingedAndThenClosedWhileLivelyOnesStay) {
    RelayConfig config = OnlineRelay::loopback_config();
    // The test never advances the manual clock, so these limits have to pass in real time and are
    // kept short. A ping every 100 ms gives a live peer several chances to answer before 400 ms of
    // silence are up.
    config.ping_interval_msec = 100;
    config.silence_timeout_msec = 400;
    // Meant for the half request below, which never becomes a WebSocket and so cannot be pinged.
    config.handshake_timeout_msec = 300;
    OnlineRelay& relay = start(config);
    Player& host = world.add_player(relay.url());
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
    const int silent = silent_websocket_peer(relay.port());
    ASSERT_GE(silent, 0);
    // Half a request that never ends.
    const int slow = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(relay.port());
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The 26 bytes sent next are a request line with its line end but without the closing blank
    // line, so the relay keeps waiting for the rest.
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ::send(slow, "GET /vantrel/ws HTTP/1.1\r\n", 26, 0);
    // The host, the silent peer and the unfinished request: a connection counts before its
    // handshake is done.
    ASSERT_TRUE(world.pump_until([&] { return relay.server.connection_count() == 3; }));
    // Both strangers go; the player, whose client answers pings, stays for well past the limit.
    ASSERT_TRUE(world.pump_until([&] { return relay.server.connection_count() == 1; }));
    // 600 ms is longer than the 400 ms limit, so a host whose answers did not count would be gone
    // by the end.
    world.settle(std::chrono::milliseconds(600));
    EXPECT_EQ(relay.server.connection_count(), 1u);
    EXPECT_TRUE(host.client->connected);
    EXPECT_EQ(host.log.count("error") + host.log.count("disconnected"), 0u);
    ::close(silent);
    ::close(slow);
}

TEST_F(OnlineRelayTest, OnlyTheRelayPathIsAccepted) {
    OnlineRelay& relay = start();
    platform::WebSocketClient& wrong = world.add_raw("ws://127.0.0.1:" + std::to_string(relay.port()) + "/other");
    ASSERT_TRUE(world.pump_until([&] { return wrong.state() == WebSocketState::Closed; }));
    // A query after the path does not matter for the match.
    platform::WebSocketClient& right = world.add_raw(relay.url() + "?v=1");
    EXPECT_TRUE(world.open(right));
}

TEST_F(OnlineRelayTest, TlsWithACertificateTheClientVerifies) {
    RelayConfig config = OnlineRelay::loopback_config();
    config.tls_certificate_pem = test_pki::TestPki::get().server_cert_pem;
    config.tls_private_key_pem = test_pki::TestPki::get().server_key_pem;
    OnlineRelay& relay = start(config);
    // Built by hand because relay.url() gives a ws address and this relay speaks TLS.
    const std::string url = "wss://127.0.0.1:" + std::to_string(relay.port()) + "/vantrel/ws";
    Player& trusting = world.add_player(url);
    // Set before create_room, so that the authority is known when the certificate is checked.
    trusting.client->extra_ca_pem = test_pki::TestPki::get().ca_pem;
    trusting.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return trusting.log.count("room_created") == 1; }));
    // Without the authority the certificate does not verify: nothing opens.
    Player& stranger = world.add_player(url);
    stranger.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return stranger.log.count("error") == 1; }));
    // Comparing the whole log also shows that no "connected" came before the error.
    EXPECT_EQ(stranger.log.events, std::vector<std::string>{"error Connection to multiplayer server failed."});
}

TEST(VantrelRelayProgram, ServesRoomsUntilAskedToStop) {
    relay_process::RelayProcess relay;
    ASSERT_TRUE(relay.start());
    NetWorld world;
    // world.relay stays empty, so pump_once drives only the client; the relay runs on its own in
    // the other process.
    Player& host = world.add_player("ws://127.0.0.1:" + std::to_string(relay.port) + "/vantrel/ws");
    host.client->create_room();
    EXPECT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; })) << host.log.events.size();
    EXPECT_EQ(host.client->room_code.size(), 4u);
    const int status = relay.stop();
    // `status` is a wait status, not an exit code: the relay must have ended by itself with 0, not
    // been killed by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(world.pump_until([&] { return host.log.has("disconnected"); }));
    // Command lines it cannot use are refused with a usage text.
    EXPECT_EQ(relay_process::exit_code_for("--port", "--port=5"), 2);
    // Past 65535, the highest port number.
    EXPECT_EQ(relay_process::exit_code_for("--port", "99999"), 2);
    // A certificate without its private key is not enough for TLS.
    EXPECT_EQ(relay_process::exit_code_for("--tls-cert", "cert.pem"), 2);
    EXPECT_EQ(relay_process::exit_code_for("--colour", "blue"), 2);
}

}  // namespace
