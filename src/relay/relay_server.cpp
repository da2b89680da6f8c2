#include "relay/relay_server.h"

#include <algorithm>
#include <random>

#include "platform/core/log.h"
#include "platform/net/json_codec.h"

namespace vantrel::relay {

using platform::ConnectionId;
using platform::Value;
using platform::WebSocketState;

RateClass rate_class_of(RelayType type) {
    switch (type) {
        case RelayType::Input: return RateClass::Input;
        case RelayType::Cast:
        case RelayType::RuneFailed: return RateClass::Cast;
        case RelayType::State: return RateClass::State;
        case RelayType::InkEvent:
        case RelayType::CombatEvent: return RateClass::Events;
        default: return RateClass::Control;
    }
}

bool RelayServer::Bucket::take(int64_t at, double rate, double burst) {
    if (tokens < 0) {
        tokens = burst;
        last = at;
    }
    if (at > last) {
        tokens = std::min(burst, tokens + double(at - last) * rate / 1000.0);
        last = at;
    }
    if (tokens < 1.0) return false;
    tokens -= 1.0;
    return true;
}

RelayServer::RelayServer(RelayConfig config, const platform::Clock* clock)
    : config_(std::move(config)), clock_(clock), server_(std::make_unique<platform::WebSocketServer>()) {
    if (!clock_) {
        own_clock_ = std::make_unique<platform::SteadyClock>();
        clock_ = own_clock_.get();
    }
}

RelayServer::~RelayServer() = default;

int64_t RelayServer::now() const { return clock_->ticks_msec(); }
uint16_t RelayServer::port() const { return server_->port(); }

platform::NetResult RelayServer::start() {
    stop();
    platform::WebSocketServerOptions o;
    o.max_message_bytes = MAX_RELAY_MESSAGE_BYTES;
    o.handshake_timeout_msec = config_.handshake_timeout_msec;
    o.max_connections = config_.max_connections;
    o.max_queued_messages = 256;
    o.max_send_queue_bytes = 1u << 20;
    o.ping_interval_msec = config_.ping_interval_msec;
    o.silence_timeout_msec = config_.silence_timeout_msec;
    o.path = WEBSOCKET_PATH;
    o.max_handlers_per_poll = 4096;
    o.poll_budget_usec = 20000;
    o.tls_certificate_pem = config_.tls_certificate_pem;
    o.tls_private_key_pem = config_.tls_private_key_pem;
    return server_->listen(config_.bind_address, config_.port, o);
}

void RelayServer::stop() {
    server_->stop();
    connections_.clear();
    rooms_.clear();
    addresses_.clear();
    carry_.clear();
}

std::vector<std::string> RelayServer::room_codes() const {
    std::vector<std::string> out;
    for (const auto& [code, room] : rooms_) out.push_back(code);
    std::sort(out.begin(), out.end());
    return out;
}

void RelayServer::poll() {
    server_->poll();
    turn();
}

void RelayServer::run_once(int wait_msec) {
    server_->wait(carry_.empty() ? wait_msec : 0);
    turn();
}

RelayServer::Connection* RelayServer::find(ConnectionId id) {
    auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : &it->second;
}

void RelayServer::turn() {
    for (ConnectionId id : server_->take_accepted()) accept(id);
    std::vector<ConnectionId> work = server_->take_active();
    if (!carry_.empty()) {
        work.insert(work.end(), carry_.begin(), carry_.end());
        carry_.clear();
        std::sort(work.begin(), work.end());
        work.erase(std::unique(work.begin(), work.end()), work.end());
    }
    for (ConnectionId id : work) serve(id);
    const int64_t t = now();
    if (t - last_sweep_ >= 1000) {
        last_sweep_ = t;
        sweep();
    }
}

void RelayServer::accept(ConnectionId id) {
    std::string address = server_->remote_address(id);
    Address& a = addresses_[address];
    if (a.connections >= config_.max_connections_per_address) {
        ++stats_.refused_connections;
        server_->close(id);
        return;
    }
    ++a.connections;
    Connection c;
    c.id = id;
    c.address = std::move(address);
    c.roomless_since = now();
    connections_.emplace(id, std::move(c));
}

void RelayServer::serve(ConnectionId id) {
    if (!find(id)) return;
    const WebSocketState state = server_->state(id);
    if (state == WebSocketState::Closed) {
        drop(id);
        return;
    }
    if (state != WebSocketState::Open) return;
    size_t bytes = 0;
    const int64_t t = now();
    for (int n = 0; n < config_.max_messages_per_turn; ++n) {
        if (bytes >= config_.max_bytes_per_turn) break;
        Connection* c = find(id);
        if (!c) return;
        std::optional<std::string> text = server_->receive(id);
        if (!text) return;
        bytes += text->size();
        std::optional<RelayMessage> message = read_client_message(*text);
        if (!message) continue;
        const auto k = static_cast<size_t>(rate_class_of(message->type));
        if (!c->rates[k].take(t, config_.rate_per_second[k], config_.rate_per_second[k])) {
            ++stats_.rate_limited;
            refuse(*c, "Too many requests.");
            continue;
        }
        handle(*c, *message);
    }
    if (find(id) && server_->pending_messages(id) > 0) carry_.push_back(id);
}

void RelayServer::handle(Connection& c, RelayMessage& message) {
    switch (message.type) {
        case RelayType::Create: create(c); break;
        case RelayType::Join: join(c, message.body["code"].get<std::string>()); break;
        case RelayType::Leave: leave_room(c); break;
        case RelayType::Ready: ready(c, message.body["selection"]); break;
        default: forward(c, message); break;
    }
}

std::string RelayServer::new_code() {
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, ROOM_CODE_ALPHABET.size() - 1);
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string code;
        for (size_t i = 0; i < ROOM_CODE_LENGTH; ++i) code += ROOM_CODE_ALPHABET[pick(random)];
        if (!rooms_.count(code)) return code;
    }
    return "";
}

void RelayServer::create(Connection& c) {
    leave_room(c);
    std::string code = rooms_.size() < config_.max_rooms ? new_code() : std::string();
    if (code.empty()) {
        send(c.id, relay_error("No room is free on this server. Try again later."));
        return;
    }
    Room room;
    room.host = c.id;
    room.unpaired_since = now();
    rooms_.emplace(code, std::move(room));
    c.room = code;
    c.role = OnlineRole::Host;
    ++stats_.rooms_created;
    send(c.id, make_relay_message(RelayType::RoomCreated, code));
}

void RelayServer::join(Connection& c, const std::string& code) {
    leave_room(c);
    // Every attempt counts, found or not: guessing codes costs time.
    if (!addresses_[c.address].joins.take(now(), config_.joins_per_second, config_.join_burst)) {
        ++stats_.rate_limited;
        send(c.id, relay_error("Too many requests."));
        return;
    }
    auto it = rooms_.find(code);
    if (it == rooms_.end()) {
        send(c.id, relay_error("Room not found."));
        return;
    }
    Room& room = it->second;
    if (room.guest != 0) {
        send(c.id, relay_error("This game is full."));
        return;
    }
    room.guest = c.id;
    c.room = code;
    c.role = OnlineRole::Guest;
    send(c.id, make_relay_message(RelayType::RoomJoined, code));
    send(room.host, make_relay_message(RelayType::PeerJoined));
}

void RelayServer::ready(Connection& c, const Value& selection) {
    auto it = rooms_.find(c.room);
    if (it == rooms_.end()) return;
    Room& room = it->second;
    if (c.role == OnlineRole::Host) room.host_pick = selection;
    else if (c.role == OnlineRole::Guest) room.guest_pick = selection;
    if (room.host_pick && room.guest_pick && room.host != 0 && room.guest != 0) {
        const Value start = make_relay_message(
            RelayType::MatchStart, Value{{"host_selection", *room.host_pick}, {"guest_selection", *room.guest_pick}});
        send(room.host, start);
        send(room.guest, start);
        room.host_pick.reset();
        room.guest_pick.reset();
    }
}

void RelayServer::forward(Connection& c, RelayMessage& message) {
    auto it = rooms_.find(c.room);
    if (it == rooms_.end()) return;
    const RelaySender sender = relay_type_info(message.type).sender;
    const Room& room = it->second;
    ConnectionId to = 0;
    if (sender == RelaySender::Guest && c.role == OnlineRole::Guest) to = room.host;
    else if (sender == RelaySender::Host && c.role == OnlineRole::Host) to = room.guest;
    if (to == 0 || server_->state(to) != WebSocketState::Open) return;
    server_->send_text(to, std::move(message.text));
    ++stats_.forwarded;
}

void RelayServer::leave_room(Connection& c) {
    if (c.room.empty()) return;
    auto it = rooms_.find(c.room);
    c.room.clear();
    const OnlineRole role = c.role;
    c.role = OnlineRole::None;
    c.roomless_since = now();
    if (it == rooms_.end()) return;
    Room& room = it->second;
    if (role == OnlineRole::Host) {
        if (Connection* guest = find(room.guest)) {
            send(guest->id, relay_error("Host left the game."));
            guest->room.clear();
            guest->role = OnlineRole::None;
            guest->roomless_since = now();
        }
        rooms_.erase(it);
    } else if (role == OnlineRole::Guest) {
        room.guest = 0;
        room.guest_pick.reset();
        room.unpaired_since = now();
        send(room.host, make_relay_message(RelayType::PeerLeft));
    }
}

void RelayServer::drop(ConnectionId id) {
    Connection* c = find(id);
    if (!c) return;
    leave_room(*c);
    auto a = addresses_.find(c->address);
    if (a != addresses_.end() && a->second.connections > 0) --a->second.connections;
    connections_.erase(id);
    server_->close(id);
}

void RelayServer::sweep() {
    const int64_t t = now();
    std::vector<ConnectionId> expired_hosts;
    for (const auto& [code, room] : rooms_)
        if (room.guest == 0 && t - room.unpaired_since >= config_.unpaired_room_msec) expired_hosts.push_back(room.host);
    for (ConnectionId host : expired_hosts) {
        Connection* c = find(host);
        if (!c) continue;
        send(host, relay_error("The room closed: no guest joined in time."));
        leave_room(*c);
        ++stats_.rooms_expired;
    }
    std::vector<ConnectionId> roomless;
    for (const auto& [id, c] : connections_)
        if (c.room.empty() && t - c.roomless_since >= config_.roomless_msec) roomless.push_back(id);
    for (ConnectionId id : roomless) drop(id);
    // Forget addresses with no connection once their join budget has filled up again.
    std::erase_if(addresses_, [&](auto& entry) {
        const Address& a = entry.second;
        if (a.connections > 0) return false;
        return a.joins.tokens < 0 || a.joins.tokens + double(t - a.joins.last) * config_.joins_per_second / 1000.0 >=
                                          config_.join_burst;
    });
}

void RelayServer::send(ConnectionId to, const Value& message) {
    if (to == 0 || server_->state(to) != WebSocketState::Open) return;
    server_->send_text(to, platform::encode_json(message));
}

void RelayServer::refuse(Connection& c, std::string_view text) {
    // At most one notice a second: a flood is not answered with a flood.
    const int64_t t = now();
    if (t - c.last_refusal_notice < 1000) return;
    c.last_refusal_notice = t;
    send(c.id, relay_error(text));
}

}  // namespace vantrel::relay
