/*
 * Keeps one WebSocket connection to a relay, turning game calls into messages and incoming
 * messages into signals. create_room and join_room set the role and hand a first message to
 * _connect_and_send, which sends it on an open connection or leaves it in _pending until process
 * sees the socket open. process also feeds _handle and reports a lost, failed or timed-out
 * connection. joining marks an attempt under way and connected an open one; listeners may change
 * both from inside a signal, so state is settled before signals go out.
 */
#include "game/net/multiplayer_client.h"

#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/net/json_codec.h"
#include "platform/net/websocket_client.h"

#ifndef VANTREL_RELAY_URL
#define VANTREL_RELAY_URL "wss://127.0.0.1:28443/vantrel/ws"
#endif

namespace vantrel {

using platform::Value;
using platform::WebSocketState;

const char* const VantrelMultiplayerClient::DEFAULT_URL = VANTREL_RELAY_URL;

VantrelMultiplayerClient::VantrelMultiplayerClient()
    : platform::Node("MultiplayerClient"), _socket(std::make_unique<platform::WebSocketClient>()) {
    set_process_mode(platform::ProcessMode::Always);
}
VantrelMultiplayerClient::~VantrelMultiplayerClient() = default;

int64_t VantrelMultiplayerClient::_now() const { return tree() ? tree()->ticks_msec() : 0; }

// ---------------------------------------------------------------- rooms

void VantrelMultiplayerClient::set_default_url(const std::string& relay_url) {
    default_url = relay_url.empty() ? std::string(DEFAULT_URL) : relay_url;
    // An idle client takes the new address at once. One in use keeps server_url, because
    // _connect_and_send compares it with _connection_url and would otherwise replace the running
    // connection on the next request.
    if (role == OnlineRole::None && !connected && !joining) server_url = default_url;
}

void VantrelMultiplayerClient::create_room() {
    // The role is set before the request goes out, since _handle ignores a RoomCreated that finds
    // another role.
    role = OnlineRole::Host;
    room_code.clear();
    _connect_and_send(make_relay_message(RelayType::Create));
}

void VantrelMultiplayerClient::join_room(const std::string& code) {
    const std::string cleaned = clean_room_code(code);
    // A code with nothing usable left is refused before role or room_code change.
    if (cleaned.empty()) {
        network_error.emit("Enter a room code.");
        return;
    }
    role = OnlineRole::Guest;
    room_code = cleaned;
    _connect_and_send(make_relay_message(RelayType::Join, cleaned));
}

void VantrelMultiplayerClient::leave_room() {
    // Leave has to go first: _send_message refuses once connected is false. _has_connection stays
    // set, so process keeps polling while the socket closes.
    if (connected) _send(RelayType::Leave);
    connected = false;
    joining = false;
    _pending.reset();
    _socket->close();
    room_code.clear();
    role = OnlineRole::None;
}

void VantrelMultiplayerClient::_connect_and_send(const Value& first_message) {
    // Three outcomes: reuse an open connection to the same URL, swap the pending message of one
    // still connecting, or fall through to a new connection.
    if (_has_connection && _connection_url == server_url) {
        const WebSocketState state = _socket->state();
        if (state == WebSocketState::Open && connected) {
            _send_message(first_message);
            return;
        }
        if (state == WebSocketState::Connecting && joining) {
            _pending = first_message;  // the later request wins
            return;
        }
    }
    // A new connection replaces the old one without a "leave".
    connected = false;
    joining = false;
    _pending.reset();
    platform::WebSocketClientOptions options;
    options.max_message_bytes = MAX_RELAY_MESSAGE_BYTES;
    options.extra_ca_pem = extra_ca_pem;
    options.close_timeout_msec = 1000;
    _connection_url = server_url;
    _has_connection = true;
    platform::NetResult started = _socket->connect(server_url, options);
    if (!started) {
        // The flags are already clear here, so a listener can start another attempt from the
        // signal.
        _has_connection = false;
        network_error.emit(platform::strformat("Could not connect to multiplayer server (%s).", started.error.c_str()));
        return;
    }
    joining = true;
    _pending = first_message;
    _attempt_start = _now();
}

// ---------------------------------------------------------------- sending

void VantrelMultiplayerClient::_send_message(const Value& message) {
    // connected is brought up to date in process, so it may still be true after the socket has
    // closed; hence both tests. A message that cannot go is dropped, not queued.
    if (!connected || _socket->state() != WebSocketState::Open) return;
    if (_socket->send_text(platform::encode_json(message))) {
        ++sent_count_;
        last_sent_ = message;
    }
}

void VantrelMultiplayerClient::_send(RelayType type, const Value& payload) {
    _send_message(make_relay_message(type, payload));
}

void VantrelMultiplayerClient::send_ready(const Value& selection) { _send(RelayType::Ready, selection); }

void VantrelMultiplayerClient::send_input(const Value& state) {
    // From here on each type belongs to one role: the guest sends input, casts and rune failures,
    // the host sends state and events. A call from the other role does nothing.
    if (role == OnlineRole::Guest) _send(RelayType::Input, state);
}
void VantrelMultiplayerClient::send_cast(const std::string& symbol_name, double accuracy) {
    if (role == OnlineRole::Guest) _send(RelayType::Cast, Value{{"symbol", symbol_name}, {"accuracy", accuracy}});
}
void VantrelMultiplayerClient::send_rune_failed() {
    if (role == OnlineRole::Guest) _send(RelayType::RuneFailed);
}
void VantrelMultiplayerClient::send_state(const Value& state) {
    if (role == OnlineRole::Host) _send(RelayType::State, state);
}
void VantrelMultiplayerClient::send_ink_event(const Value& event) {
    if (role == OnlineRole::Host) _send(RelayType::InkEvent, event);
}
void VantrelMultiplayerClient::send_combat_event(const Value& event) {
    if (role == OnlineRole::Host) _send(RelayType::CombatEvent, event);
}

// ---------------------------------------------------------------- every frame

void VantrelMultiplayerClient::process(double) {
    if (!_has_connection) return;
    _socket->poll();

    if (_socket->state() == WebSocketState::Open && !connected && joining) {
        // Set before the send, which needs connected to be true. The pending message is moved out
        // and cleared, so it goes once.
        connected = true;
        joining = false;
        if (_pending) {
            Value first = std::move(*_pending);
            _pending.reset();
            _send_message(first);
        }
        // Raised after the first message, so whatever a listener sends goes out behind the create
        // or join.
        connected_to_server.emit();
    }

    // Listeners may leave, create or join: reading stops once the connection was replaced or both
    // flags are clear.
    const uint64_t generation = _socket->generation();
    size_t bytes = 0;
    for (int n = 0; n < max_messages_per_frame && bytes < max_bytes_per_frame; ++n) {
        if (_socket->generation() != generation || !(connected || joining)) break;
        std::optional<std::string> text = _socket->receive();
        if (!text) break;
        bytes += text->size();
        if (std::optional<RelayMessage> message = read_relay_message(*text)) _handle(*message);
    }
    // A listener opened another connection. The state below would be that one's, so it waits for
    // the next frame.
    if (_socket->generation() != generation) return;

    const WebSocketState state = _socket->state();
    if (state == WebSocketState::Closed && (connected || joining)) {
        // Remembered before the flags are cleared, as it picks the signal. Clearing them after the
        // signal instead would wipe out a new attempt begun by its listener.
        const bool was_open = connected;
        connected = false;
        joining = false;
        _pending.reset();
        if (was_open) {
            server_disconnected.emit();
        } else {
            std::string text = "Connection to multiplayer server failed.";
            const int code = _socket->close_code();
            const std::string reason = clean_text(_socket->close_reason(), MAX_ERROR_TEXT_CHARS);
            // Code 1006 without a reason gives " (1006)"; code 1008 with the reason "full" gives "
            // (1008: full)".
            if (code > 0 || !reason.empty()) {
                text += " (" + std::to_string(code);
                if (!reason.empty()) text += ": " + reason;
                text += ")";
            }
            network_error.emit(text);
        }
    } else if (state == WebSocketState::Connecting && joining && _now() - _attempt_start > CONNECT_TIMEOUT_MSEC) {
        // With joining down, a Closed state seen on later frames is not reported a second time.
        joining = false;
        _pending.reset();
        _socket->close();
        network_error.emit("Connection to multiplayer server timed out.");
    }
}

// Most payload fields are read here without a test, so read_relay_message must have checked their
// presence and type.
void VantrelMultiplayerClient::_handle(const RelayMessage& message) {
    const Value& m = message.body;
    switch (message.type) {
        case RelayType::RoomCreated:
            // An answer that contradicts the request (a guest told it hosts) changes nothing.
            if (role != OnlineRole::Host) return;
            room_code = platform::value::get_string(m, "code", "");
            room_created.emit(room_code);
            break;
        case RelayType::RoomJoined:
            if (role != OnlineRole::Guest) return;
            room_code = platform::value::get_string(m, "code", room_code);
            room_joined.emit(room_code);
            break;
        case RelayType::PeerJoined: peer_joined.emit(); break;
        case RelayType::PeerLeft: peer_left.emit(); break;
        case RelayType::MatchStart: match_start.emit(m["host_selection"], m["guest_selection"]); break;
        case RelayType::Input: remote_input.emit(m["state"]); break;
        case RelayType::State: remote_state.emit(m["state"]); break;
        case RelayType::Cast:
            remote_cast.emit(m["symbol"].get<std::string>(), m["accuracy"].get<double>());
            break;
        case RelayType::RuneFailed: remote_rune_failed.emit(); break;
        case RelayType::InkEvent: remote_ink_event.emit(m["event"]); break;
        case RelayType::CombatEvent: remote_combat_event.emit(m["event"]); break;
        case RelayType::Error: network_error.emit(m["message"].get<std::string>()); break;
        default: break;  // client-to-relay types never reach here (the reader drops them)
    }
}

// ---------------------------------------------------------------- input capture

Value VantrelMultiplayerClient::capture_local_input(glm::vec2 mobile_move, bool mobile_charge,
                                                    bool mobile_sneak, bool mobile_jump,
                                                    glm::vec3 camera_forward, glm::vec3 camera_right,
                                                    glm::vec3 aim_direction, const Value& pad) {
    // Without a tree there is no Input, and touch and pad still count.
    platform::Input* input = tree() ? &platform::Input::of(*tree()) : nullptr;
    const Value* pad_pressed = platform::value::find(pad, "pressed");
    Value pressed = Value::object();
    Value just = Value::object();
    for (const Action action : INPUT_ACTIONS) {
        const std::string& name = action_string(action);
        bool down = input && input->has_action(name) && input->is_action_pressed(name);
        if (pad_pressed && platform::value::get_bool(*pad_pressed, name, false)) down = true;
        if (action == Action::Charge && mobile_charge) down = true;
        if (action == Action::Sneak && mobile_sneak) down = true;
        if (action == Action::Jump && mobile_jump) down = true;
        pressed[name] = down;
        // Compared with the previous call before was_down_ is overwritten. Held over three calls,
        // an action gives true, false, false; a call whose result is thrown away uses up the
        // press.
        just[name] = down && !was_down_[action_index(action)];
        was_down_[action_index(action)] = down;
    }
    glm::vec2 move(0.0f);
    if (input)
        move = input->get_vector(action_string(Action::MoveLeft), action_string(Action::MoveRight),
                                 action_string(Action::MoveForward), action_string(Action::MoveBack));
    // Touch beyond the dead zone replaces the action vector, even a longer one.
    if (glm::length(mobile_move) > 0.08f) move = mobile_move;
    if (const Value* pm = platform::value::find(pad, "move"); pm && pm->is_array() && pm->size() >= 2) {
        const glm::vec2 pv(platform::value::to_double(pm->at(0)), platform::value::to_double(pm->at(1)));
        // The pad wins only when pushed further: 0.7 replaces a touch move of 0.5, and a tie keeps
        // the earlier source.
        if (glm::length(pv) > glm::length(move)) move = pv;
    }
    // Reads the raw touch vector, not the merged move, so a fully pushed pad does not sprint
    // unless its own flag says so.
    const bool sprint = glm::length(mobile_move) > 0.92f || platform::value::get_bool(pad, "sprint", false);
    Value state = Value::object();
    state["move"] = platform::value::from_vec(move);
    state["camera_forward"] = platform::value::from_vec(camera_forward);
    state["camera_right"] = platform::value::from_vec(camera_right);
    state["aim"] = platform::value::from_vec(aim_direction);
    state["pressed"] = pressed;
    state["just"] = just;
    state["sprint"] = sprint;
    state["client_time"] = _now();
    return state;
}

}  // namespace vantrel
