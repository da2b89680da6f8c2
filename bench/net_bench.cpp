// WebSocket client and server on loopback: round trip and throughput of 1 KB text messages,
// and decoding of a message of that size.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/net/json_codec.h"
#include "platform/net/websocket_client.h"
#include "platform/net/websocket_server.h"

using namespace platform;

namespace {

const std::string MESSAGE(1024, 'x');

struct Pair {
    WebSocketServer server;
    WebSocketClient client;
    ConnectionId id = 0;

    bool open() {
        if (!server.listen("127.0.0.1", 0)) return false;
        if (!client.connect("ws://127.0.0.1:" + std::to_string(server.port()) + "/bench")) return false;
        for (int i = 0; i < 1000000; ++i) {
            server.poll();
            client.poll();
            for (ConnectionId a : server.take_accepted()) id = a;
            if (id && client.state() == WebSocketState::Open && server.state(id) == WebSocketState::Open) return true;
        }
        return false;
    }
};

void BM_WebSocketRoundTrip(benchmark::State& state) {
    Pair p;
    if (!p.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        p.client.send_text(MESSAGE);
        std::optional<std::string> got;
        while (!(got = p.server.receive(p.id))) {
            p.client.poll();
            p.server.poll();
        }
        p.server.send_text(p.id, *got);
        while (!(got = p.client.receive())) {
            p.server.poll();
            p.client.poll();
        }
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_WebSocketRoundTrip)->Unit(benchmark::kMicrosecond);

// Messages one way, client to server, in batches of 100 (the send queue holds them all).
void BM_WebSocketThroughput(benchmark::State& state) {
    Pair p;
    if (!p.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const int batch = 100;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) p.client.send_text(MESSAGE);
        int received = 0;
        while (received < batch) {
            p.client.poll();
            p.server.poll();
            while (p.server.receive(p.id)) ++received;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(MESSAGE.size()));
}
BENCHMARK(BM_WebSocketThroughput)->Unit(benchmark::kMillisecond);

void BM_DecodeStateMessage(benchmark::State& state) {
    // About 600 bytes, shaped like a host's state message.
    Value fighter = Value::object();
    for (const char* k : {"pos", "vel", "aim", "look"}) fighter[k] = Value::array({1.25, -3.5, 12.0});
    for (const char* k : {"hp", "ki", "ink", "anim_t", "cannon_t", "armed_ammo"}) fighter[k] = 42.5;
    for (const char* k : {"grounded", "alive", "cannon_on", "host_driven"}) fighter[k] = true;
    fighter["anim"] = "run_forward";
    fighter["armed"] = "dragon";
    Value msg = {{"type", "state"}, {"state", {{"host", fighter}, {"guest", fighter}, {"score_host", 2}}}};
    std::string text = encode_json(msg);
    for (auto _ : state) {
        auto v = decode_json_object(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeStateMessage);

}  // namespace
