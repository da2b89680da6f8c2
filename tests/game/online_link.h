#pragma once
// A real loopback connection between a game's online client and that game's own LAN relay (on a
// port of its own, no beacon), for tests of what the game sends online.
#include <chrono>
#include <string>
#include <thread>

#include "game/net/lan_server.h"
#include "game/net/multiplayer_client.h"

namespace online_test {

// Polls both until `done` or about 5 s passed.
template <class Done>
bool pump_link(vantrel::LanServer& relay, vantrel::VantrelMultiplayerClient& client, Done done) {
    for (int i = 0; i < 5000; ++i) {
        relay.process(0.0);
        client.process(0.0);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Hosts a LAN game on loopback and waits until the client holds the room.
inline bool open_link(vantrel::LanServer& relay, vantrel::VantrelMultiplayerClient& client) {
    vantrel::LanServer::Endpoints e;
    e.bind_address = "127.0.0.1";
    e.port = 0;
    e.beacon_address = "";
    if (!relay.start("TEST", e)) return false;
    client.server_url = "ws://127.0.0.1:" + std::to_string(relay.port()) + "/vantrel/ws";
    client.create_room();
    return pump_link(relay, client, [&] { return client.connected && relay.has_host(); });
}

}  // namespace online_test
