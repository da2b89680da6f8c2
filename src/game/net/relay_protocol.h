#pragma once
// The relay protocol: JSON objects with a "type", one per WebSocket text message, between a client
// and a relay (the online relay server or the LAN relay one player's game runs). The client, the LAN
// relay and the standalone relay read and build messages only through this file, so the types, who
// may send each, their payload keys and the checks on them are written once.
//
// Every message read here is rebuilt from its type and its checked payload: what goes on is never the
// text that came in, and keys a type does not have are left behind.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/net/json_codec.h"

namespace vantrel {

enum class RelayType : unsigned char {
    // client -> relay
    Create, Join, Leave, Ready,
    Input, Cast, RuneFailed,          // guest -> host
    State, InkEvent, CombatEvent,     // host -> guest
    // relay -> client
    RoomCreated, RoomJoined, PeerJoined, PeerLeft, MatchStart, Error,
};

// Who may send a type: anyone in or out of a room, only a room's host or guest, or only the relay.
enum class RelaySender : unsigned char { Anyone, Host, Guest, Relay };

// The payload a type carries beside "type".
enum class RelayPayload : unsigned char {
    None,
    Object,      // `key` holds an object; an empty one when absent
    Code,        // "code": a room code
    Cast,        // "symbol" (text) and "accuracy" (number)
    Selections,  // "host_selection" and "guest_selection", objects
    Message,     // "message": a text for the player
};

struct RelayTypeInfo {
    RelayType type;
    std::string_view name;
    RelaySender sender;
    RelayPayload payload;
    std::string_view key;  // for RelayPayload::Object
};

inline constexpr std::array<RelayTypeInfo, 16> RELAY_TYPES{{
    {RelayType::Create, "create", RelaySender::Anyone, RelayPayload::None, ""},
    {RelayType::Join, "join", RelaySender::Anyone, RelayPayload::Code, ""},
    {RelayType::Leave, "leave", RelaySender::Anyone, RelayPayload::None, ""},
    {RelayType::Ready, "ready", RelaySender::Anyone, RelayPayload::Object, "selection"},
    {RelayType::Input, "input", RelaySender::Guest, RelayPayload::Object, "state"},
    {RelayType::Cast, "cast", RelaySender::Guest, RelayPayload::Cast, ""},
    {RelayType::RuneFailed, "rune_failed", RelaySender::Guest, RelayPayload::None, ""},
    {RelayType::State, "state", RelaySender::Host, RelayPayload::Object, "state"},
    {RelayType::InkEvent, "ink_event", RelaySender::Host, RelayPayload::Object, "event"},
    {RelayType::CombatEvent, "combat_event", RelaySender::Host, RelayPayload::Object, "event"},
    {RelayType::RoomCreated, "room_created", RelaySender::Relay, RelayPayload::Code, ""},
    {RelayType::RoomJoined, "room_joined", RelaySender::Relay, RelayPayload::Code, ""},
    {RelayType::PeerJoined, "peer_joined", RelaySender::Relay, RelayPayload::None, ""},
    {RelayType::PeerLeft, "peer_left", RelaySender::Relay, RelayPayload::None, ""},
    {RelayType::MatchStart, "match_start", RelaySender::Relay, RelayPayload::Selections, ""},
    {RelayType::Error, "error", RelaySender::Relay, RelayPayload::Message, ""},
}};

const RelayTypeInfo& relay_type_info(RelayType type);
std::optional<RelayType> relay_type_from_name(std::string_view name);

// Every inbound message, at the client and at both relays: at most this long and nested this deep.
constexpr size_t MAX_RELAY_MESSAGE_BYTES = 64 * 1024;
constexpr int MAX_RELAY_NESTING = 32;
platform::JsonLimits relay_json_limits();

// Longest room code kept from a message; room codes are short.
constexpr size_t MAX_ROOM_CODE_CHARS = 16;
// Longest rune name and player-facing text kept from a message.
constexpr size_t MAX_SYMBOL_CHARS = 32;
constexpr size_t MAX_ERROR_TEXT_CHARS = 200;

// One message, checked: `body` is the rebuilt object ("type" first, then only the type's payload).
// Read by a relay, `text` is that message as it goes on. The side types a relay passes on every frame
// (input, state, ink and combat events, rune_failed) are checked as text and carry their payload in
// `text` only; `body` is then null.
struct RelayMessage {
    RelayType type;
    platform::Value body;
    std::string text;
};

// What a relay reads from a client: only the types a client sends, their payload of the right kind
// (an object key holding anything but an object drops the message), "cast" with its accuracy read
// as `read_accuracy` does and its symbol as text.
std::optional<RelayMessage> read_client_message(std::string_view text);

// What a client reads from a relay: only the types a relay sends; "code" kept when it is a usable
// text (absent otherwise), "message" a text or "Multiplayer error.", "accuracy" a number or the
// message is dropped (1.0 when absent), "symbol" a text ("" otherwise).
std::optional<RelayMessage> read_relay_message(std::string_view text);

// A message built by our own code, with its payload as given (`payload` is the object key's value,
// the code, the message text; for Cast and Selections an object holding the keys).
platform::Value make_relay_message(RelayType type, const platform::Value& payload = platform::Value::object());
std::string encode_relay_message(RelayType type, const platform::Value& payload = platform::Value::object());
platform::Value relay_error(std::string_view message);

// A cast's accuracy: absent or null 1.0; a number, or a text that reads as a number, clamped to
// 0..1; anything else, or a value that is not finite, 0.0.
double read_accuracy(const platform::Value* accuracy);

// A value as text: texts as they are, numbers and bools as written; anything else "".
std::string value_as_text(const platform::Value& v);

// At most max_chars characters of UTF-8 text (invalid bytes become U+FFFD, control characters a
// space), never splitting a character.
std::string clean_text(std::string_view text, size_t max_chars);

// A typed room code as the relays compare it: blanks trimmed, upper case.
std::string clean_room_code(std::string_view code);

}  // namespace vantrel
