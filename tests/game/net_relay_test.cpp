// Real game clients against both relays on loopback: the LAN relay a hosting game runs and the
// standalone online relay. Rooms, match start, forwarding by role, departures, refusals, and what a
// hostile connection can and cannot do to the other players.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "net_fixture.h"

using namespace net_test;
using platform::Value;
using platform::WebSocketState;
using vantrel::OnlineRole;

namespace {

// Parameter: true for the standalone online relay, false for the LAN relay.
class RelayTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            world.relay = std::make_unique<OnlineRelay>(OnlineRelay::loopback_config(), &world.clock);
        } else {
            lan = world.root->make_child<vantrel::LanServer>();
            world.relay = std::make_unique<LanRelay>(*lan);
        }
    }
    bool online() const { return GetParam(); }

    // A host with a room and a guest in it; returns the room's code.
    std::string pair(Player& host, Player& guest) {
        host.client->create_room();
        EXPECT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
        const std::string code = host.client->room_code;
        guest.client->join_room(code);
        EXPECT_TRUE(world.pump_until([&] { return guest.log.count("room_joined") == 1 && host.log.has("peer_joined"); }));
        return code;
    }

    NetWorld world;
    vantrel::LanServer* lan = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Relays, RelayTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Online" : "Lan"; });

TEST_P(RelayTest, CreateJoinAndTwoReadiesStartOneMatchForBoth) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    const std::string code = pair(host, guest);
    if (online()) {
        ASSERT_EQ(code.size(), 4u);
        for (char ch : code) EXPECT_NE(vantrel::relay::ROOM_CODE_ALPHABET.find(ch), std::string::npos) << code;
    } else {
        EXPECT_EQ(code, "LAN");
    }
    EXPECT_EQ(host.client->role, OnlineRole::Host);
    EXPECT_EQ(guest.client->role, OnlineRole::Guest);
    EXPECT_EQ(guest.log.events, (std::vector<std::string>{"connected", "room_joined " + code}));

    // The guest is ready first; the match starts when the host is, once, for both.
    guest.client->send_ready(Value{{"character", "kid"}});
    world.settle();
    EXPECT_EQ(host.log.count("match_start"), 0u);
    host.client->send_ready(Value{{"character", "nova"}});
    const std::string start = R"(match_start {"character":"nova"} {"character":"kid"})";
    ASSERT_TRUE(world.pump_until([&] { return host.log.has(start) && guest.log.has(start); }));
    // The picks are forgotten: one more ready starts nothing until the other side sends one too.
    host.client->send_ready(Value{{"character", "ryker"}});
    world.settle();
    EXPECT_EQ(host.log.count("match_start"), 1u);
    EXPECT_EQ(guest.log.count("match_start"), 1u);
    guest.client->send_ready(Value::object());
    ASSERT_TRUE(world.pump_until([&] { return guest.log.count("match_start") == 2; }));
    EXPECT_TRUE(guest.log.has(R"(match_start {"character":"ryker"} {})"));
}

TEST_P(RelayTest, EachSideReachesTheOtherInOrderAndOnlyWithItsOwnTypes) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    pair(host, guest);
    constexpr int N = 40;
    for (int i = 0; i < N; ++i) {
        guest.client->send_input(Value{{"n", i}});
        host.client->send_state(Value{{"n", i}});
    }
    guest.client->send_cast("slash", 0.7);
    guest.client->send_rune_failed();
    host.client->send_ink_event(Value{{"kind", "splat"}});
    host.client->send_combat_event(Value{{"kind", "banner"}});
    // The client's own gates: a host's input and a guest's state never leave.
    host.client->send_input(Value{{"n", -1}});
    guest.client->send_state(Value{{"n", -1}});
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("rune_failed") && guest.log.count("combat") == 1; }));
    std::vector<std::string> want_inputs, want_states;
    for (int i = 0; i < N; ++i) {
        want_inputs.push_back("input {\"n\":" + std::to_string(i) + "}");
        want_states.push_back("state {\"n\":" + std::to_string(i) + "}");
    }
    EXPECT_EQ(host.log.with_prefix("input"), want_inputs);
    EXPECT_EQ(guest.log.with_prefix("state"), want_states);
    EXPECT_TRUE(host.log.has("cast slash 0.7"));
    EXPECT_TRUE(guest.log.has(R"(ink {"kind":"splat"})"));
    EXPECT_TRUE(guest.log.has(R"(combat {"kind":"banner"})"));
    EXPECT_EQ(host.log.count("state"), 0u);
    EXPECT_EQ(guest.log.count("input"), 0u);
}

TEST_P(RelayTest, TheRelayEnforcesRolesAndRebuildsWhatItForwards) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    pair(host, guest);
    // A connection that is neither side forwards nothing.
    platform::WebSocketClient& outsider = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.open(outsider));
    outsider.send_text(R"({"type":"input","state":{"n":99}})");
    outsider.send_text(R"({"type":"state","state":{"n":99}})");
    world.settle();
    EXPECT_EQ(host.log.count("input"), 0u);
    EXPECT_EQ(guest.log.count("state"), 0u);

    // Payloads are checked and rebuilt: keys beside the payload are left behind, the accuracy is read
    // as a number, a payload of the wrong kind drops the message.
    host.client->leave_room();
    guest.client->leave_room();
    world.settle();
    platform::WebSocketClient& raw_host = world.add_raw(world.relay->url());
    platform::WebSocketClient& raw_guest = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.open(raw_host) && world.open(raw_guest));
    raw_host.send_text(R"({"type":"create"})");
    std::string room;
    ASSERT_TRUE(world.pump_until([&] {
        for (const Value& m : world.drain(raw_host))
            if (m["type"] == "room_created") room = m["code"];
        return !room.empty();
    }));
    raw_guest.send_text(platform::encode_json(Value{{"type", "join"}, {"code", room}}));
    ASSERT_TRUE(world.pump_until([&] {
        for (const Value& m : world.drain(raw_guest))
            if (m["type"] == "room_joined") return true;
        return false;
    }));
    raw_guest.send_text(R"({"type":"cast","symbol":"slash","accuracy":"0.7","extra":"x"})");
    raw_guest.send_text(R"({"type":"cast","symbol":"wave","accuracy":3})");
    raw_guest.send_text(R"({"type":"cast","symbol":7})");
    raw_guest.send_text(R"({"type":"cast","symbol":"bind","accuracy":true})");
    raw_guest.send_text(R"({"type":"cast","symbol":"bind","accuracy":{"a":1}})");
    raw_guest.send_text(R"({"type":"input","state":[1,2]})");
    raw_guest.send_text(R"({"type":"input"})");
    raw_guest.send_text(R"({"type":"state","state":{"n":1}})");  // a host type from the guest
    std::vector<Value> got;
    auto take = [&] {
        for (Value& m : world.drain(raw_host))
            if (m["type"] != "peer_joined") got.push_back(std::move(m));
    };
    ASSERT_TRUE(world.pump_until([&] {
        take();
        return got.size() >= 6;
    }));
    world.settle();
    take();
    const std::vector<Value> want{
        Value::parse(R"({"type":"cast","symbol":"slash","accuracy":0.7})"),
        Value::parse(R"({"type":"cast","symbol":"wave","accuracy":1.0})"),
        Value::parse(R"({"type":"cast","symbol":"7","accuracy":1.0})"),
        Value::parse(R"({"type":"cast","symbol":"bind","accuracy":0.0})"),
        Value::parse(R"({"type":"cast","symbol":"bind","accuracy":0.0})"),
        Value::parse(R"({"type":"input","state":{}})"),
    };
    EXPECT_EQ(got, want);
}

TEST_P(RelayTest, DeparturesAreToldToThePeer) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    pair(host, guest);
    // The guest leaves: the host hears "peer_left"; a new guest can come in.
    guest.client->leave_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("peer_left"); }));
    EXPECT_TRUE(guest.log.events.back() == "room_joined " + host.client->room_code) << "no event after leaving";
    Player& second = world.add_player(world.relay->url());
    second.client->join_room(host.client->room_code);
    ASSERT_TRUE(world.pump_until([&] { return second.log.count("room_joined") == 1; }));
    // The host's connection closes: the guest is told the host left.
    host.client->leave_room();
    ASSERT_TRUE(world.pump_until([&] { return second.log.has("error Host left the game."); }));
    EXPECT_EQ(second.log.count("disconnected"), 0u);
}

TEST_P(RelayTest, AThirdPlayerFindsTheGameFull) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    const std::string code = pair(host, guest);
    Player& third = world.add_player(world.relay->url());
    third.client->join_room(code);
    ASSERT_TRUE(world.pump_until([&] { return third.log.has("error This game is full."); }));
    EXPECT_EQ(third.log.count("room_joined"), 0u);
    // The host is not its own guest.
    host.client->join_room(code);
    world.settle();
    EXPECT_EQ(host.log.count("peer_joined"), 1u);
}

TEST_P(RelayTest, JoiningWhatIsNotThereIsRefusedInOurWords) {
    Player& p = world.add_player(world.relay->url());
    p.client->join_room("zzzz");
    const std::string text = online() ? "error Room not found." : "error No game hosted here.";
    ASSERT_TRUE(world.pump_until([&] { return p.log.has(text); })) << p.log.events.back();
}

// A flood, oversized and deeply nested messages and a handshake that never ends, all from other
// connections: the paired players lose nothing and the relay stays up.
TEST_P(RelayTest, HostileConnectionsCostThePlayersNothing) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    pair(host, guest);

    platform::WebSocketClient& flooder = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.open(flooder));
    if (online()) {
        flooder.send_text(R"({"type":"create"})");  // a room of its own, flooding its own empty room
    }
    const std::string big(70 * 1024, 'x');
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 40; ++i) deep += "}";
    flooder.send_text(R"({"type":"input","state":)" + deep + "}");
    flooder.send_text(R"({"type":"state","state":{"pad":")" + big + "\"}}");

    // A handshake that never finishes.
    const int slow = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(slow, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(world.relay->port());
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    const char half[] = "GET /vantrel/ws HTTP/1.1\r\nHost: x\r\n";
    ::send(slow, half, sizeof half - 1, 0);

    constexpr int N = 60;
    int flooded = 0;
    for (int i = 0; i < N; ++i) {
        guest.client->send_input(Value{{"n", i}});
        host.client->send_state(Value{{"n", i}});
        for (int k = 0; k < 50; ++k) flooded += flooder.send_text(R"({"type":"state","state":{}})") ? 1 : 0;
        world.clock.advance_msec(50);  // the players keep to their rates: state 20 times a second
        world.pump_once();
    }
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("input") == N && guest.log.count("state") == N; }))
        << host.log.count("input") << " inputs, " << guest.log.count("state") << " states";
    EXPECT_GT(flooded, 0);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(host.log.with_prefix("input")[static_cast<size_t>(i)], "input {\"n\":" + std::to_string(i) + "}");
        EXPECT_EQ(guest.log.with_prefix("state")[static_cast<size_t>(i)], "state {\"n\":" + std::to_string(i) + "}");
    }
    EXPECT_EQ(host.log.count("error"), 0u);
    EXPECT_EQ(guest.log.count("error"), 0u);
    ::close(slow);
    // The relay still pairs new players.
    Player& late = world.add_player(world.relay->url());
    late.client->create_room();
    const std::string want = online() ? "room_created" : "error A game is already hosted on this device.";
    EXPECT_TRUE(world.pump_until([&] { return late.log.count(want) == 1; }));
}

// Every connection the relay accepted has Nagle's delay off, so a small message goes out at once. The
// relay runs in this process: its accepted sockets are the ones here whose own port is the relay's
// and that have a peer.
TEST_P(RelayTest, AcceptedConnectionsSendWithoutDelay) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    pair(host, guest);
    size_t accepted = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t local_len = sizeof local, peer_len = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) != 0 || local.sin_family != AF_INET) continue;
        if (ntohs(local.sin_port) != world.relay->port()) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) continue;  // the listener
        int no_delay = 0;
        socklen_t len = sizeof no_delay;
        ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, &len), 0);
        EXPECT_NE(no_delay, 0) << "accepted socket " << fd;
        ++accepted;
    }
    EXPECT_EQ(accepted, 2u) << "the host's and the guest's connections";
}

// ---------------------------------------------------------------- the LAN relay's own rules

class LanRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        lan = world.root->make_child<vantrel::LanServer>();
        world.relay = std::make_unique<LanRelay>(*lan);
    }
    NetWorld world;
    vantrel::LanServer* lan = nullptr;
};

// Twelve of the guest's messages already waiting at the relay: each frame passes on no more than the
// relay's bounds read from one connection, the rest goes in the next frames, in order, none lost.
TEST_F(LanRelayTest, EachFrameReadsAtMostItsBoundsFromAConnection) {
    for (const FrameBoundCase& c : FRAME_BOUND_CASES) {
        SCOPED_TRACE(c.name);
        Player& host = world.add_player(world.relay->url());
        Player& guest = world.add_player(world.relay->url());
        host.client->create_room();
        ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
        guest.client->join_room("LAN");
        ASSERT_TRUE(world.pump_until([&] { return guest.log.count("room_joined") == 1 && host.log.has("peer_joined"); }));
        lan->max_messages_per_frame = c.max_messages;
        lan->max_bytes_per_frame = c.max_bytes;
        for (int i = 0; i < FRAME_BOUND_MESSAGES; ++i) guest.client->send_input(numbered_state(i, c.message_bytes));
        run_alone([&] { guest.client->process(1.0 / 60.0); }, std::chrono::milliseconds(100));  // all of it reaches the relay

        // One relay frame, then the host takes everything that frame passed on.
        const std::vector<size_t> per_frame = arrivals_per_frame(
            [&] {
                lan->process(1.0 / 60.0);
                run_alone([&] { host.client->process(1.0 / 60.0); }, std::chrono::milliseconds(40));
            },
            [&] { return host.log.count("input"); }, FRAME_BOUND_MESSAGES);
        expect_bounded_reads(host.log, per_frame, c);
        host.client->leave_room();
        guest.client->leave_room();
        lan->max_messages_per_frame = vantrel::LanServer::MAX_MESSAGES_PER_FRAME;
        lan->max_bytes_per_frame = vantrel::LanServer::MAX_BYTES_PER_FRAME;
        ASSERT_TRUE(world.pump_until([&] { return lan->clients().empty(); }));
    }
}

TEST_F(LanRelayTest, OnlyOneHostAndTheHostMayCreateAgain) {
    Player& host = world.add_player(world.relay->url());
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("room_created LAN"); }));
    Player& other = world.add_player(world.relay->url());
    other.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return other.log.has("error A game is already hosted on this device."); }));
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created LAN") == 2; }));
}

TEST_F(LanRelayTest, AConnectionWithoutARoleIsDroppedAfterAWhile) {
    platform::WebSocketClient& idle = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.open(idle));
    world.pump_until([&] { return lan->clients().size() == 1; });
    world.clock.advance_msec(vantrel::LanServer::MAX_ROLELESS_MSEC - 100);
    world.settle(std::chrono::milliseconds(50));
    EXPECT_EQ(idle.state(), WebSocketState::Open);
    world.clock.advance_msec(200);
    EXPECT_TRUE(world.pump_until([&] { return idle.state() == WebSocketState::Closed; }));
    EXPECT_TRUE(lan->clients().empty());
}

TEST_F(LanRelayTest, StoppingClosesBothSidesWithoutAMessage) {
    Player& host = world.add_player(world.relay->url());
    Player& guest = world.add_player(world.relay->url());
    host.client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return host.log.count("room_created") == 1; }));
    guest.client->join_room("anything");
    ASSERT_TRUE(world.pump_until([&] { return guest.log.has("room_joined LAN"); }));
    lan->stop();
    ASSERT_TRUE(world.pump_until([&] { return host.log.has("disconnected") && guest.log.has("disconnected"); }));
    EXPECT_EQ(host.log.count("error"), 0u);
    EXPECT_EQ(guest.log.count("error"), 0u);
}

TEST_F(LanRelayTest, HostingIsForThisDeviceOnly) {
    EXPECT_TRUE(vantrel::LanServer::is_loopback_address("127.0.0.1"));
    EXPECT_TRUE(vantrel::LanServer::is_loopback_address("127.4.5.6"));
    EXPECT_TRUE(vantrel::LanServer::is_loopback_address("::1"));
    EXPECT_TRUE(vantrel::LanServer::is_loopback_address("::ffff:127.0.0.1"));
    EXPECT_FALSE(vantrel::LanServer::is_loopback_address("192.168.1.20"));
    EXPECT_FALSE(vantrel::LanServer::is_loopback_address("10.0.0.5"));
    EXPECT_FALSE(vantrel::LanServer::is_loopback_address("::ffff:192.168.1.2"));
    EXPECT_FALSE(vantrel::LanServer::is_loopback_address(""));
    // The relay takes the flag from the connection's address: a loopback client is marked so.
    platform::WebSocketClient& raw = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.open(raw));
    ASSERT_TRUE(world.pump_until([&] { return lan->clients().size() == 1; }));
    EXPECT_TRUE(lan->clients()[0].loopback);
}

}  // namespace

namespace {

TEST(LanRelayCap, ConnectionsPastTheCapAreRefused) {
    NetWorld world;
    auto* lan = world.root->make_child<vantrel::LanServer>();
    world.relay = std::make_unique<LanRelay>(*lan);
    std::vector<platform::WebSocketClient*> held;
    for (size_t i = 0; i < vantrel::LanServer::MAX_CONNECTIONS; ++i) {
        held.push_back(&world.add_raw(world.relay->url()));
        ASSERT_TRUE(world.open(*held.back())) << i;
    }
    platform::WebSocketClient& extra = world.add_raw(world.relay->url());
    ASSERT_TRUE(world.pump_until([&] { return extra.state() == WebSocketState::Closed; }));
    EXPECT_EQ(lan->clients().size(), vantrel::LanServer::MAX_CONNECTIONS);
    for (auto* c : held) EXPECT_EQ(c->state(), WebSocketState::Open);
}

}  // namespace
