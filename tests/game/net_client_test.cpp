// The online client against a relay played by the test (a WebSocket server on loopback that says
// exactly what each case needs): what it sends and when, its states, its errors and what it makes of
// odd or hostile answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "net_fixture.h"
#include "game/shell/settings_manager.h"
#include "platform/input/input.h"
#include "support/temp_dir.h"
#include "platform/net/websocket_server.h"

using namespace net_test;
using platform::ConnectionId;
using platform::Value;
using platform::WebSocketState;
using vantrel::OnlineRole;

namespace {

// The test plays the relay itself. Its server is polled by the same world that drives the clients,
// so nothing moves unless a test pumps or settles the world.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free one. url() reads it back, so listening has to come
        // before the player is added.
        ASSERT_TRUE(server.listen("127.0.0.1", 0));
        world.pollers.push_back([this] {
            server.poll();
            // Connections are kept in the order they came; open_id() relies on the newest being
            // last.
            for (ConnectionId id : server.take_accepted()) ids.push_back(id);
        });
        p = &world.add_player(url());
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(server.port()) + "/vantrel/ws"; }
    ConnectionId open_id() {
        world.pump_until([&] { return !ids.empty() && server.state(ids.back()) == WebSocketState::Open; });
        // 0 means that no connection was ever accepted.
        return ids.empty() ? 0 : ids.back();
    }
    // What the relay received on a connection, decoded, after things settled.
    std::vector<Value> received(ConnectionId id) {
        world.settle();
        std::vector<Value> out;
        // Reading empties the queue, so a second call returns only what came since. Text that is
        // not a JSON object is left out without a word.
        while (auto text = server.receive(id))
            if (auto v = platform::decode_json_object(*text)) out.push_back(*v);
        return out;
    }

    NetWorld world;
    platform::WebSocketServer server;
    std::vector<ConnectionId> ids;
    Player* p = nullptr;
};

TEST_F(ClientTest, JoinSendsTheCodeTrimmedAndUpperCased) {
    p->client->join_room("   ");
    // Blanks are refused before any connection is tried, so neither the role nor joining changes.
    EXPECT_EQ(p->log.events, std::vector<std::string>{"error Enter a room code."});
    EXPECT_EQ(p->client->role, OnlineRole::None);
    EXPECT_FALSE(p->client->joining);
    p->client->join_room("  ab2c ");
    EXPECT_EQ(p->client->role, OnlineRole::Guest);
    EXPECT_EQ(p->client->room_code, "AB2C");
    const ConnectionId id = open_id();
    EXPECT_EQ(received(id), std::vector<Value>{Value::parse(R"({"type":"join","code":"AB2C"})")});
    // Blanks again: an error, and the role stays what it was.
    p->client->join_room(" ");
    EXPECT_EQ(p->client->role, OnlineRole::Guest);
}

TEST_F(ClientTest, OnlyTheLastRequestGoesOutWhenTheConnectionOpensAndNothingBeforeIt) {
    // Creates first and then joins while the connection is still opening: the later request
    // replaces the earlier one, and the role follows it.
    p->client->create_room();
    p->client->send_ready(Value::object());  // still opening: dropped
    p->client->join_room("wxyz");
    EXPECT_TRUE(p->client->joining);
    const ConnectionId id = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    EXPECT_EQ(p->client->role, OnlineRole::Guest);
    p->client->send_ready(Value{{"character", "kid"}});
    // The role gates: a guest's state and ink never go out.
    p->client->send_state(Value::object());
    p->client->send_combat_event(Value::object());
    // The whole list is compared, so a create, an early ready or a guest's state slipping through
    // would fail here.
    EXPECT_EQ(received(id), (std::vector<Value>{Value::parse(R"({"type":"join","code":"WXYZ"})"),
                                                Value::parse(R"({"type":"ready","selection":{"character":"kid"}})")}));
    // The dropped sends raise no error either.
    EXPECT_EQ(p->log.events, std::vector<std::string>{"connected"});
}

TEST_F(ClientTest, AnAnswerThatContradictsTheRequestCannotFlipTheRole) {
    p->client->join_room("abcd");
    const ConnectionId id = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    // Sent ahead of room_joined on the same connection, so once that one is logged, this one has
    // been handled too.
    server.send_text(id, R"({"type":"room_created","code":"EVIL"})");
    server.send_text(id, R"({"type":"room_joined"})");
    ASSERT_TRUE(world.pump_until([&] { return p->log.count("room_joined") == 1; }));
    EXPECT_EQ(p->client->role, OnlineRole::Guest);
    EXPECT_EQ(p->client->room_code, "ABCD") << "without a code the one asked for stays";
    EXPECT_EQ(p->log.count("room_created"), 0u);
}

TEST_F(ClientTest, OddAndHostileMessagesAreDroppedAndTheRestStillArrives) {
    p->client->create_room();
    const ConnectionId id = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    std::string deep;
    // With the message object and the state object around them, 33 arrays make a depth of 35, over
    // the limit of 32.
    for (int i = 0; i < 33; ++i) deep += "[";
    for (int i = 0; i < 33; ++i) deep += "]";
    // One of each kind: no JSON, no object, an unknown type, a type that is no string, a request
    // only clients send, then known types whose fields have the wrong kind of value.
    const char* texts[] = {
        "not json", "[1,2]", R"({"type":"launch"})", R"({"type":7})", R"({"type":"create"})",
        R"({"type":"state","state":[1]})", R"({"type":"cast","symbol":"slash","accuracy":"0.7"})",
        R"({"type":"match_start","host_selection":3})", R"({"type":"ink_event","event":"x"})",
    };
    for (const char* t : texts) server.send_text(id, t);
    server.send_text(id, R"({"type":"state","state":{"d":)" + deep + "}}");
    // 70 * 1024 letters are 71,680 bytes, more than the client takes in one message. It is dropped
    // alone; the connection stays up for the rest.
    server.send_text(id, R"({"type":"state","state":{"pad":")" + std::string(70 * 1024, 'x') + "\"}}");
    // Depth 32 is still taken.
    std::string ok_deep;
    // 30 arrays inside two objects are exactly 32 deep.
    for (int i = 0; i < 30; ++i) ok_deep += "[";
    for (int i = 0; i < 30; ++i) ok_deep += "]";
    server.send_text(id, R"({"type":"state","state":{"d":)" + ok_deep + "}}");
    // Missing fields get defaults: an error its general text, a cast an empty symbol and an
    // accuracy of 1.0.
    server.send_text(id, R"({"type":"error"})");
    server.send_text(id, R"({"type":"cast"})");
    server.send_text(id, R"({"type":"peer_joined","extra":1})");
    // The last message sent: when it shows up, everything before it has been read, and the full
    // log can be compared.
    ASSERT_TRUE(world.pump_until([&] { return p->log.has("peer_joined"); }));
    EXPECT_EQ(p->log.events, (std::vector<std::string>{"connected", "state {\"d\":" + ok_deep + "}",
                                                       "error Multiplayer error.", "cast  1.0", "peer_joined"}));
}

// Twelve messages already waiting: each frame reads no more than its bounds allow, the rest comes in
// the next frames, in order, and nothing is lost.
TEST_F(ClientTest, EachFrameReadsAtMostItsBoundsAndTheRestNextFrame) {
    for (const FrameBoundCase& c : FRAME_BOUND_CASES) {
        SCOPED_TRACE(c.name);
        Player& reader = world.add_player(url());
        // Each case has its own reader, with its bounds set before it connects.
        reader.client->max_messages_per_frame = c.max_messages;
        reader.client->max_bytes_per_frame = c.max_bytes;
        reader.client->create_room();
        const ConnectionId id = open_id();
        ASSERT_TRUE(world.pump_until([&] { return reader.client->connected; }));
        for (int i = 0; i < FRAME_BOUND_MESSAGES; ++i) {
            const std::string text = vantrel::encode_relay_message(vantrel::RelayType::Input, numbered_state(i, c.message_bytes));
            // The byte bound can only be checked if every message has exactly the size the case
            // names.
            ASSERT_EQ(text.size(), c.message_bytes);
            ASSERT_TRUE(server.send_text(id, text));
        }
        // Only the server runs here. If the reader ran too, it would take messages as they
        // trickled in and its first frame would not face the whole backlog.
        run_alone([&] { server.poll(); }, std::chrono::milliseconds(100));  // all of it reaches the reader's socket

        const std::vector<size_t> per_frame = arrivals_per_frame(
            [&] {
                // Calls the client directly instead of pumping the world, so that one step is
                // exactly one frame's reading.
                reader.client->process(1.0 / 60.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            },
            [&] { return reader.log.count("input"); }, FRAME_BOUND_MESSAGES);
        expect_bounded_reads(reader.log, per_frame, c);
    }
}

TEST_F(ClientTest, AConnectionThatNeverOpensGivesOneErrorAfterEightSeconds) {
    // A listener that never answers the opening request.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    // The port stays 0 from the braces, so the system picks one and getsockname reads it back.
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    p->client->server_url = "ws://127.0.0.1:" + std::to_string(ntohs(sa.sin_port)) + "/vantrel/ws";
    p->client->create_room();
    world.settle(std::chrono::milliseconds(50));
    // The timeout runs on the world's clock, so eight seconds pass in one step. At 8000 ms nothing
    // may be reported yet; the 2 ms below go past the limit.
    world.clock.advance_msec(8000);
    world.settle(std::chrono::milliseconds(50));
    EXPECT_TRUE(p->log.events.empty());
    world.clock.advance_msec(2);
    world.settle(std::chrono::milliseconds(50));
    EXPECT_EQ(p->log.events, std::vector<std::string>{"error Connection to multiplayer server timed out."});
    EXPECT_FALSE(p->client->joining);
    EXPECT_EQ(p->client->role, OnlineRole::Host) << "a failure leaves the role";
    ::close(fd);
    world.settle();
    // The attempt was given up with the first error, so the closing socket adds no second one.
    EXPECT_EQ(p->log.events.size(), 1u);
}

TEST_F(ClientTest, ClosesAreReportedByWhenTheyCame) {
    // Nothing listens: closed before it opened.
    server.stop();
    // The client still holds the address of the server just stopped, so the connection is refused.
    p->client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return !p->log.events.empty(); }));
    EXPECT_EQ(p->log.events, std::vector<std::string>{"error Connection to multiplayer server failed."});
    // The relay closes an open connection: disconnected, no error.
    ASSERT_TRUE(server.listen("127.0.0.1", 0));
    // Listening again on port 0 may give another port, so the client needs the new address.
    p->client->server_url = url();
    p->log.events.clear();
    p->client->create_room();
    const ConnectionId id = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    // This close comes after the opening, so it counts as a disconnect and not as a failed
    // connection.
    server.close(id, 4000, "bye");
    ASSERT_TRUE(world.pump_until([&] { return p->log.has("disconnected"); }));
    EXPECT_EQ(p->log.events, (std::vector<std::string>{"connected", "disconnected"}));
    // After leaving, the closing connection raises nothing.
    p->log.events.clear();
    p->client->create_room();
    const ConnectionId again = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    // Sends leave and drops the role at once, so the close that follows is expected and no
    // disconnected is logged.
    p->client->leave_room();
    EXPECT_EQ(received(again).back(), Value::parse(R"({"type":"leave"})"));
    server.close(again);
    world.settle();
    EXPECT_EQ(p->log.events, std::vector<std::string>{"connected"});
    EXPECT_EQ(p->client->role, OnlineRole::None);
}

TEST_F(ClientTest, AnotherAddressDropsTheOldConnectionWithoutLeave) {
    p->client->create_room();
    const ConnectionId first = open_id();
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    platform::WebSocketServer other;
    ASSERT_TRUE(other.listen("127.0.0.1", 0));
    // The poller holds a reference to a local server, so it is taken off again at the end of the
    // test, before that server is gone. Being the last one added, pop_back removes the right one.
    world.pollers.push_back([&] { other.poll(); });
    p->client->server_url = "ws://127.0.0.1:" + std::to_string(other.port()) + "/vantrel/ws";
    // The address is looked at when a room is asked for: a changed one closes the old connection
    // and opens another.
    p->client->create_room();
    ASSERT_TRUE(world.pump_until([&] { return server.state(first) == WebSocketState::Closed; }));
    // What arrived before the close can still be read, and it is only the create: changing the
    // address sends no leave.
    EXPECT_EQ(received(first), std::vector<Value>{Value::parse(R"({"type":"create"})")});
    ASSERT_TRUE(world.pump_until([&] { return p->client->connected; }));
    world.pollers.pop_back();
}

TEST_F(ClientTest, TheRelaySettingPointsTheClientElsewhereOutsideARoom) {
    EXPECT_EQ(p->client->default_url, std::string(VantrelMultiplayerClient::DEFAULT_URL));
    // The test build's own relay is on this machine.
    EXPECT_EQ(std::string(VantrelMultiplayerClient::DEFAULT_URL).rfind("wss://127.0.0.1:", 0), 0u);
    // Outside a room the address in use moves along with the default.
    p->client->set_default_url("ws://10.1.2.3:9/vantrel/ws");
    EXPECT_EQ(p->client->server_url, "ws://10.1.2.3:9/vantrel/ws");
    p->client->server_url = url();
    p->client->create_room();
    // An empty setting brings back the built-in default. The room asked for just above already
    // holds the address in use, though no connection has opened yet.
    p->client->set_default_url("");
    EXPECT_EQ(p->client->server_url, url()) << "in a room the address stays";
    EXPECT_EQ(p->client->default_url, std::string(VantrelMultiplayerClient::DEFAULT_URL));
}

}  // namespace

namespace {

TEST(ClientInputCapture, FreshPressesMovesAndSprintFromKeysTouchAndPad) {
    NetWorld world;
    // Nothing listens there and nothing needs to: no room is asked for, so the client never
    // connects.
    Player& p = world.add_player("ws://127.0.0.1:9/vantrel/ws");
    platform::Input& input = platform::Input::of(world.tree);
    for (vantrel::Action a : VantrelMultiplayerClient::INPUT_ACTIONS) input.add_action(vantrel::action_string(a));
    input.action_press("jump");
    input.action_press("move_forward");
    world.tree.advance_frame(1.0 / 60.0);
    Value first = p.client->capture_local_input();
    // Taken in the same frame as the first. "just" therefore compares with the capture before it,
    // not with the frame in which the key went down.
    Value second = p.client->capture_local_input();
    EXPECT_EQ(first["pressed"]["jump"], true);
    EXPECT_EQ(first["just"]["jump"], true);
    EXPECT_EQ(second["pressed"]["jump"], true);
    EXPECT_EQ(second["just"]["jump"], false) << "held, not pressed again";
    EXPECT_EQ(first["pressed"].size(), 10u) << "the ten input actions, no skill";
    EXPECT_FALSE(first["pressed"].contains("skill"));
    // Forward is negative y.
    EXPECT_EQ(platform::value::to_vec2(first["move"]), glm::vec2(0, -1));
    EXPECT_EQ(first["client_time"], world.clock.ticks_msec());

    // The keys still hold forward in every case, a move of length 1 that touch and pad have to
    // beat or replace.
    struct Case {
        glm::vec2 touch;
        const char* pad;
        glm::vec2 move;
        bool sprint;
    } cases[] = {
        {{0, 0}, R"({"move":[0.3,0]})", {0, -1}, false},              // shorter than the keys' move
        {{0.05f, 0}, "{}", {0, -1}, false},                           // a touch under 0.08 is ignored
        {{0.95f, 0}, "{}", {0.95f, 0}, true},                         // a long touch replaces it, sprinting
        {{0, 0}, R"({"move":[1,1],"sprint":true})", {1, 1}, true},    // a longer pad move wins
    };
    for (const Case& c : cases) {
        Value s = p.client->capture_local_input(c.touch, false, false, false, {0, 0, -1}, {1, 0, 0}, {0, 0, -1},
                                                Value::parse(c.pad));
        const auto move = platform::value::to_vec2(s["move"]);
        ASSERT_TRUE(move) << c.pad;
        EXPECT_NEAR(move->x, c.move.x, 1e-5) << c.pad;
        EXPECT_NEAR(move->y, c.move.y, 1e-5) << c.pad;
        EXPECT_EQ(s["sprint"], c.sprint) << c.pad;
    }
    // Touch holds and the pad's pressed actions count as held.
    Value held = p.client->capture_local_input({0, 0}, true, true, false, {0, 0, -1}, {1, 0, 0}, {0, 0, -1},
                                               Value::parse(R"({"pressed":{"dash":true}})"));
    EXPECT_EQ(held["pressed"]["charge"], true);
    EXPECT_EQ(held["pressed"]["sneak"], true);
    // The captures before had no dash, so the pad's first one counts as fresh.
    EXPECT_EQ(held["just"]["dash"], true);
}

}  // namespace

namespace {

// Anything but a ws or wss address loads as an empty string: another scheme, a blank inside the
// address, or a value that is not a string.
TEST(RelayUrlSetting, OnlyAWebSocketAddressIsKept) {
    test_support::TempDir dir{"vantrel-relay-url"};
    struct Case {
        const char* stored;  // as written in the file
        const char* kept;
    } cases[] = {
        {R"("wss://relay.example.org/vantrel/ws")", "wss://relay.example.org/vantrel/ws"},
        {R"("ws://192.168.1.20:28443/vantrel/ws")", "ws://192.168.1.20:28443/vantrel/ws"},
        {R"("")", ""},
        {R"("http://relay.example.org/")", ""},
        {R"("wss://a b/vantrel/ws")", ""},
        {"7", ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("settings.cfg");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the settings read it. Each case overwrites the one before.
        std::ofstream(path) << "[settings]\nrelay_url=" << c.stored << "\n";
        vantrel::VantrelSettings settings(path);
        settings.load_settings();
        EXPECT_EQ(settings.get_value("relay_url"), c.kept) << c.stored;
    }
}

}  // namespace
