/*
 * Runs a one-room relay for a host and a guest, and announces it by beacon. Each frame process
 * polls the server, records new connections, reads each client's messages into _handle, drops
 * clients that closed or waited too long, and then counts down to the next beacon. host_ and
 * guest_ hold the two seats by connection id, with 0 for an empty one, and must stay in step with
 * the role in each RelayClient. _drop removes a single client and clears what its seat held; stop
 * clears everything at once.
 */
#include "game/net/lan_server.h"

#include <algorithm>

#include "game/net/lan_beacon.h"
#include "platform/core/scene_tree.h"
#include "platform/net/json_codec.h"
#include "platform/net/local_addresses.h"

namespace vantrel {

using platform::ConnectionId;
using platform::Value;
using platform::WebSocketState;

LanServer::LanServer() : platform::Node("LanServer"), server_(std::make_unique<platform::WebSocketServer>()) {
    set_process_mode(platform::ProcessMode::Always);
}
LanServer::~LanServer() = default;

int64_t LanServer::_now() const { return tree() ? tree()->ticks_msec() : 0; }
uint16_t LanServer::port() const { return server_->port(); }

bool LanServer::is_loopback_address(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

platform::NetResult LanServer::start(const std::string& display_name) { return start(display_name, Endpoints{}); }

platform::NetResult LanServer::start(const std::string& display_name, const Endpoints& endpoints) {
    stop();
    platform::WebSocketServerOptions options;
    options.max_message_bytes = MAX_MESSAGE_BYTES;
    options.handshake_timeout_msec = HANDSHAKE_TIMEOUT_MSEC;
    options.max_connections = MAX_CONNECTIONS;
    options.max_queued_messages = 512;
    platform::NetResult listening = server_->listen(endpoints.bind_address, endpoints.port, options);
    // The old run has already been stopped, so a failed listen leaves running_ false.
    if (!listening) return listening;
    endpoints_ = endpoints;
    // A beacon that cannot go out costs the announcement only; players can still type the address.
    beacon_socket_.set_broadcast(true);
    host_name = display_name;
    running_ = true;
    // At zero, the first process call takes delta off and so sends a beacon at once.
    beacon_timer_ = 0.0;
    return platform::NetResult::success();
}

void LanServer::stop() {
    server_->stop();
    clients_.clear();
    host_ = guest_ = 0;
    host_pick_.reset();
    guest_pick_.reset();
    beacon_socket_.close();
    running_ = false;
}

std::vector<std::string> LanServer::local_addresses() {
    return order_lan_addresses(platform::local_addresses(), platform::default_route_interface());
}

// The pointer leads into clients_ and can go stale once an entry is added or erased, so callers
// look it up again after anything that may drop a client.
RelayClient* LanServer::_find(ConnectionId id) {
    auto it = std::find_if(clients_.begin(), clients_.end(), [&](const RelayClient& c) { return c.ws == id; });
    return it == clients_.end() ? nullptr : &*it;
}

void LanServer::_reply(ConnectionId to, const Value& message) {
    if (to == 0 || server_->state(to) != WebSocketState::Open) return;
    server_->send_text(to, platform::encode_json(message));
}

void LanServer::process(double delta) {
    if (!running_) return;
    server_->poll();
    const int64_t now = _now();
    for (ConnectionId id : server_->take_accepted()) {
        if (!_find(id)) clients_.push_back(RelayClient{id, OnlineRole::None, now, is_loopback_address(server_->remote_address(id))});
    }

    // Works from a copy of the ids, since _drop erases from clients_ and would upset a loop over
    // it.
    std::vector<ConnectionId> ids;
    ids.reserve(clients_.size());
    for (const RelayClient& c : clients_) ids.push_back(c.ws);
    for (ConnectionId id : ids) {
        RelayClient* c = _find(id);
        if (!c) continue;
        const WebSocketState state = server_->state(id);
        if (state == WebSocketState::Open) {
            size_t bytes = 0;
            // _find(id) ends the reading once a message such as Leave has dropped this client.
            for (int n = 0; n < max_messages_per_frame && bytes < max_bytes_per_frame && _find(id); ++n) {
                std::optional<std::string> text = server_->receive(id);
                if (!text) break;
                bytes += text->size();
                if (text->size() > MAX_MESSAGE_BYTES) continue;
                if (std::optional<RelayMessage> message = read_client_message(*text)) _handle(id, *message);
            }
            // c may dangle after _handle, so it is fetched anew before its role and time are read.
            c = _find(id);
            if (c && c->role == OnlineRole::None && now - c->since > MAX_ROLELESS_MSEC) _drop(id);
        } else if (state == WebSocketState::Closed) {
            _drop(id);
        } else if (state == WebSocketState::Connecting && now - c->since > HANDSHAKE_TIMEOUT_MSEC) {
            _drop(id);
        }
    }

    beacon_timer_ -= delta;
    if (beacon_timer_ <= 0.0) {
        // Sets a full interval rather than adding one, so a three-second stall yields one beacon
        // and not three in a row.
        beacon_timer_ = BEACON_INTERVAL;
        _broadcast_beacon();
    }
}

void LanServer::_broadcast_beacon() {
    if (endpoints_.beacon_address.empty()) return;
    LanBeacon beacon;
    beacon.name = host_name;
    beacon.port = server_->port();
    // Beacons keep going out once the guest seat is taken, with open false.
    beacon.open = guest_ == 0;
    if (beacon_socket_.send_to(endpoints_.beacon_address, endpoints_.beacon_port, encode_beacon(beacon))) ++beacons_sent_;
}

void LanServer::_lose_role(ConnectionId id) {
    if (RelayClient* c = _find(id)) {
        c->role = OnlineRole::None;
        // Restarts the roleless clock. Otherwise a guest seated for minutes would already be past
        // MAX_ROLELESS_MSEC and be dropped as soon as its host left.
        c->since = _now();
    }
}

void LanServer::_handle(ConnectionId from, const RelayMessage& message) {
    RelayClient* c = _find(from);
    if (!c) return;
    const Value& m = message.body;
    switch (message.type) {
        case RelayType::Create:
            // A repeated Create from the seated host passes these tests and gets RoomCreated
            // again.
            if (host_ != 0 && host_ != from) {
                _reply(from, relay_error("A game is already hosted on this device."));
            } else if (!c->loopback) {
                _reply(from, relay_error("Only the hosting device can open this game."));
            } else if (c->role == OnlineRole::Guest) {
                _reply(from, relay_error("You are this game's guest."));
            } else {
                host_ = from;
                c->role = OnlineRole::Host;
                _reply(from, make_relay_message(RelayType::RoomCreated, ROOM_CODE));
            }
            break;
        case RelayType::Join:
            if (host_ == 0) {
                _reply(from, relay_error("No game hosted here."));
            } else if (host_ == from) {
                _reply(from, relay_error("You are hosting this game."));
            } else if (guest_ != 0) {
                _reply(from, relay_error("This game is full."));
            } else {
                guest_ = from;
                c->role = OnlineRole::Guest;
                _reply(from, make_relay_message(RelayType::RoomJoined, ROOM_CODE));
                _reply(host_, make_relay_message(RelayType::PeerJoined));
            }
            break;
        // Leaving ends the connection too, so this client has to connect again to play.
        case RelayType::Leave: _drop(from); break;
        case RelayType::Ready:
            // The seat decides whose pick it is, and a second Ready before the start replaces the
            // first.
            if (from == host_) host_pick_ = m["selection"];
            else if (from == guest_) guest_pick_ = m["selection"];
            else break;
            // Picks may arrive in either order. Clearing both after the start means a rematch
            // needs a new Ready from each side.
            if (host_pick_ && guest_pick_ && host_ != 0 && guest_ != 0) {
                const Value start = make_relay_message(
                    RelayType::MatchStart, Value{{"host_selection", *host_pick_}, {"guest_selection", *guest_pick_}});
                _reply(host_, start);
                _reply(guest_, start);
                host_pick_.reset();
                guest_pick_.reset();
            }
            break;
        default: {
            // Role-bound types go only from their own role, only to the other side.
            const RelaySender sender = relay_type_info(message.type).sender;
            ConnectionId to = 0;
            // A type sent from the wrong seat leaves to at 0 and goes nowhere. A forwarded message
            // keeps the text it arrived with, without being encoded again.
            if (sender == RelaySender::Guest && from == guest_) to = host_;
            else if (sender == RelaySender::Host && from == host_) to = guest_;
            if (to != 0 && server_->state(to) == WebSocketState::Open) server_->send_text(to, message.text);
            break;
        }
    }
}

void LanServer::_drop(ConnectionId id) {
    auto it = std::find_if(clients_.begin(), clients_.end(), [&](const RelayClient& c) { return c.ws == id; });
    if (it == clients_.end()) return;
    clients_.erase(it);
    server_->close(id);
    if (id == host_) {
        // The message and the role reset both use guest_, so they come before the seats are
        // cleared. The guest's connection stays open, without a role.
        _reply(guest_, relay_error("Host left the game."));
        _lose_role(guest_);
        host_ = guest_ = 0;
        host_pick_.reset();
        guest_pick_.reset();
    } else if (id == guest_) {
        _reply(host_, make_relay_message(RelayType::PeerLeft));
        // The host keeps its seat, so another guest can join.
        guest_ = 0;
        guest_pick_.reset();
    }
}

}  // namespace vantrel
