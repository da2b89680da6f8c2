#pragma once
// The outcome of a network call that can be refused at once (bad address, port in use...).
#include <string>
#include <utility>

namespace platform {

struct NetResult {
    std::string error;  // the platform's description of the failure; empty on success

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static NetResult success() { return {}; }
    static NetResult failure(std::string text) {
        NetResult r;
        r.error = text.empty() ? std::string("unknown error") : std::move(text);
        return r;
    }
};

// States of one WebSocket connection, client or server side.
enum class WebSocketState {
    Idle,        // no connection started
    Connecting,  // resolving, connecting or in the opening handshake
    Open,        // messages flow both ways
    Closing,     // our close is waiting for the queued messages and the peer's answer
    Closed,      // over: closed by either side, refused, timed out or failed
};

const char* to_string(WebSocketState state);

}  // namespace platform
