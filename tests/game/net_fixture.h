#pragma once
// Real clients and relays on loopback for the online tests: game clients (VantrelMultiplayerClient
// in a scene tree with a manual clock) whose events are written down in order, raw WebSocket
// connections for messages no game client would send, and the two relays behind one face.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/net/lan_server.h"
#include "game/net/multiplayer_client.h"
#include "game/net/relay_protocol.h"
#include "platform/core/clock.h"
#include "platform/core/scene_tree.h"
#include "platform/net/json_codec.h"
#include "platform/net/websocket_client.h"
#include "relay/relay_server.h"

namespace net_test {

using platform::Value;
using vantrel::VantrelMultiplayerClient;

// A client's events, in order, as short texts: "room_created LAN", "error Room not found.", ...
struct EventLog {
    std::vector<std::string> events;

    void attach(VantrelMultiplayerClient& c) {
        auto add = [this](std::string e) { events.push_back(std::move(e)); };
        auto json = [](const Value& v) { return platform::encode_json(v); };
        c.connected_to_server.connect([add] { add("connected"); });
        c.room_created.connect([add](const std::string& code) { add("room_created " + code); });
        c.room_joined.connect([add](const std::string& code) { add("room_joined " + code); });
        c.peer_joined.connect([add] { add("peer_joined"); });
        c.peer_left.connect([add] { add("peer_left"); });
        c.match_start.connect([add, json](const Value& h, const Value& g) { add("match_start " + json(h) + " " + json(g)); });
        c.remote_input.connect([add, json](const Value& s) { add("input " + json(s)); });
        c.remote_state.connect([add, json](const Value& s) { add("state " + json(s)); });
        c.remote_cast.connect([add](const std::string& s, double a) { add("cast " + s + " " + platform::encode_json(a)); });
        c.remote_rune_failed.connect([add] { add("rune_failed"); });
        c.remote_ink_event.connect([add, json](const Value& e) { add("ink " + json(e)); });
        c.remote_combat_event.connect([add, json](const Value& e) { add("combat " + json(e)); });
        c.network_error.connect([add](const std::string& m) { add("error " + m); });
        c.server_disconnected.connect([add] { add("disconnected"); });
    }
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    bool has(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
    std::vector<std::string> with_prefix(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

// The relay a test talks to: the LAN relay (in the tree) or the standalone relay.
class Relay {
public:
    virtual ~Relay() = default;
    virtual void poll() = 0;
    virtual uint16_t port() const = 0;
    virtual bool online() const = 0;
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port()) + "/vantrel/ws"; }
};

class LanRelay : public Relay {
public:
    explicit LanRelay(vantrel::LanServer& server) : server_(server) {
        vantrel::LanServer::Endpoints e;
        e.bind_address = "127.0.0.1";
        e.port = 0;
        e.beacon_address = "";
        platform::NetResult r = server_.start("TEST", e);
        EXPECT_TRUE(r) << r.error;
    }
    void poll() override { server_.process(1.0 / 60.0); }
    uint16_t port() const override { return server_.port(); }
    bool online() const override { return false; }

private:
    vantrel::LanServer& server_;
};

class OnlineRelay : public Relay {
public:
    OnlineRelay(vantrel::relay::RelayConfig config, const platform::Clock* clock) : server(config, clock) {
        platform::NetResult r = server.start();
        EXPECT_TRUE(r) << r.error;
    }
    static vantrel::relay::RelayConfig loopback_config() {
        vantrel::relay::RelayConfig c;
        c.bind_address = "127.0.0.1";
        c.port = 0;
        return c;
    }
    void poll() override { server.poll(); }
    uint16_t port() const override { return server.port(); }
    bool online() const override { return true; }

    vantrel::relay::RelayServer server;
};

// One game client with its event log.
struct Player {
    VantrelMultiplayerClient* client = nullptr;
    EventLog log;
};

// A reader's per-frame bounds, set low, and the most messages one frame may then read when twelve
// messages of `message_bytes` each wait: the message bound, or every message up to and including
// the one that reaches the byte bound (300, 600 and 900 are under 1000 bytes: the fourth reaches it).
struct FrameBoundCase {
    const char* name;
    int max_messages;
    size_t max_bytes;
    size_t message_bytes;
    size_t most_per_frame;
};
inline constexpr FrameBoundCase FRAME_BOUND_CASES[] = {
    {"message bound", 3, 1u << 20, 60, 3},
    {"byte bound", 64, 1000, 300, 4},
};
inline constexpr int FRAME_BOUND_MESSAGES = 12;

// An "input" message numbered n whose text is `bytes` long (the client writes it this way too).
inline Value numbered_state(int n, size_t bytes) {
    Value state{{"n", n}, {"p", ""}};
    const size_t base = vantrel::encode_relay_message(vantrel::RelayType::Input, state).size();
    state["p"] = std::string(bytes > base ? bytes - base : 0, 'x');
    return state;
}

// Runs `frame` once at a time until `total` items arrived or `max_frames` ran; returns how many
// arrived with each frame that brought any.
inline std::vector<size_t> arrivals_per_frame(const std::function<void()>& frame, const std::function<size_t()>& arrived,
                                              size_t total, int max_frames = 200) {
    std::vector<size_t> out;
    size_t before = arrived();
    for (int f = 0; f < max_frames && before < total; ++f) {
        frame();
        const size_t now = arrived();
        if (now > before) out.push_back(now - before);
        before = now;
    }
    return out;
}

// Runs `poll` alone for `time`, a millisecond apart (so that what it sends has gone out).
inline void run_alone(const std::function<void()>& poll, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What a reader with the case's bounds must show: every one of the FRAME_BOUND_MESSAGES inputs, in
// order, and no frame beyond the case's most, which is reached while more wait.
inline void expect_bounded_reads(const EventLog& log, const std::vector<size_t>& per_frame, const FrameBoundCase& c) {
    const std::vector<std::string> inputs = log.with_prefix("input");
    ASSERT_EQ(inputs.size(), size_t(FRAME_BOUND_MESSAGES));
    EXPECT_EQ(*std::max_element(per_frame.begin(), per_frame.end()), c.most_per_frame)
        << "the bound is reached while more wait, and never passed";
    for (int i = 0; i < FRAME_BOUND_MESSAGES; ++i)
        EXPECT_EQ(platform::decode_json_object(inputs[size_t(i)].substr(6)).value()["n"], i);
}

class NetWorld {
public:
    NetWorld() {
        tree.set_clock(&clock);
        root = tree.set_root(std::make_unique<platform::Node>("Root"));
    }
    ~NetWorld() { tree.set_clock(nullptr); }

    Player& add_player(const std::string& url) {
        auto p = std::make_unique<Player>();
        p->client = root->make_child<VantrelMultiplayerClient>();
        p->client->server_url = url;
        p->log.attach(*p->client);
        players.push_back(std::move(p));
        return *players.back();
    }
    platform::WebSocketClient& add_raw(const std::string& url) {
        raws.push_back(std::make_unique<platform::WebSocketClient>());
        EXPECT_TRUE(raws.back()->connect(url));
        return *raws.back();
    }

    void pump_once() {
        for (auto& extra : pollers) extra();
        if (relay) relay->poll();
        for (auto& p : players) p->client->process(1.0 / 60.0);
        for (auto& r : raws) r->poll();
    }
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pump_once();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Lets whatever is in flight arrive (for checks that something did not happen).
    void settle(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
        pump_until([] { return false; }, time);
    }
    bool open(platform::WebSocketClient& raw) {
        return pump_until([&] { return raw.state() == platform::WebSocketState::Open; });
    }
    // Messages a raw connection received, decoded.
    std::vector<Value> drain(platform::WebSocketClient& raw) {
        std::vector<Value> out;
        while (auto text = raw.receive())
            if (auto v = platform::decode_json_object(*text)) out.push_back(*v);
        return out;
    }

    platform::ManualClock clock{1000};
    platform::SceneTree tree;
    platform::Node* root = nullptr;
    std::unique_ptr<Relay> relay;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::unique_ptr<platform::WebSocketClient>> raws;
    std::vector<std::function<void()>> pollers;
};

}  // namespace net_test
