/*
 * Turns text from the relay connection into checked messages, and builds the messages that go out,
 * with the row of RELAY_TYPES for a type deciding which fields it carries. Text from a client is
 * first tried on a scan that builds no tree; whatever the scan path declines is decoded in full
 * and rebuilt field by field. Text from a relay takes the full path directly. Both paths copy only
 * fields the table's row calls for, so extra top-level members do not survive. A message that
 * cannot be accepted comes back as nullopt, while the building functions replace unfit payloads
 * with defaults. Nothing is remembered between calls.
 */
#include "game/net/relay_protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vantrel {

using platform::Value;

// The index is not range checked, so the type must be a real enumerator, as relay_type_from_name
// returns, and not a number cast from elsewhere.
const RelayTypeInfo& relay_type_info(RelayType type) {
    return RELAY_TYPES[static_cast<size_t>(type)];
}

// The match is exact and case-sensitive. Both readers treat nullopt as a reason not to accept the
// message.
std::optional<RelayType> relay_type_from_name(std::string_view name) {
    for (const RelayTypeInfo& info : RELAY_TYPES)
        if (info.name == name) return info.type;
    return std::nullopt;
}

// These limits steer the full decoder only. JsonScan compares against the same two constants
// itself, so a limit added here has to be added there as well.
platform::JsonLimits relay_json_limits() {
    platform::JsonLimits limits;
    limits.max_bytes = MAX_RELAY_MESSAGE_BYTES;
    limits.max_depth = MAX_RELAY_NESTING;
    return limits;
}

namespace {

// Each row is checked against its place in the table once, here, so relay_type_info can index it.
constexpr bool table_in_order() {
    for (size_t i = 0; i < RELAY_TYPES.size(); ++i)
        if (static_cast<size_t>(RELAY_TYPES[i].type) != i) return false;
    return true;
}
static_assert(table_in_order(), "RELAY_TYPES rows must follow the order of RelayType");

// The text scan below notes only these payload keys of the side types.
constexpr bool side_keys_scanned() {
    // read_forwarded looks under "event" for every key that is not "state". A side type with a
    // third key would therefore seem to have no payload and be passed on with an empty object;
    // this check stops the build instead.
    for (const RelayTypeInfo& info : RELAY_TYPES) {
        const bool side = info.sender == RelaySender::Host || info.sender == RelaySender::Guest;
        if (side && info.payload == RelayPayload::Object && info.key != "state" && info.key != "event") return false;
    }
    return true;
}
static_assert(side_keys_scanned(), "a side type's payload key must be one the text scan notes");

// Expects a real code point, which is what next_char returns. U+20AC takes the three-byte branch:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text, U+FFFD for a byte that starts no valid sequence.
char32_t next_char(std::string_view text, size_t& i) {
    // The caller must make sure that i is inside the text, since the first byte is read unchecked.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    // The high bits of the first byte give the sequence length: 0xE2 >> 4 is 0xE, so three bytes.
    // A continuation byte, or 0xF8 and above, gives 0.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        // Only one byte is skipped on a failure, here and below, so the bytes after it get their
        // own chance to start a character, and a caller's loop still moves forward.
        ++i;
        return 0xFFFD;
    }
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length. C0 AF decodes to 0x2F,
    // below the 0x80 that two bytes need, so this overlong form is refused.
    static constexpr char32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < LEAST[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return c;
}

const Value* member(const Value& obj, std::string_view key) { return platform::value::find(obj, key); }

// An object payload: absent gives an empty object, anything but an object drops the message.
bool take_object(const Value& in, std::string_view key, Value& out) {
    const Value* v = member(in, key);
    if (!v) {
        out[std::string(key)] = Value::object();
        return true;
    }
    if (!v->is_object()) return false;
    out[std::string(key)] = *v;
    return true;
}


// A strict reader of JSON text that checks it whole (grammar, UTF-8, surrogate pairs, the limits of
// relay_json_limits) without building anything, and notes where the values of the top-level members
// a forwarded message is made of ("type", "state", "event") lie, and how often each key came. The
// relays use it for the messages they pass on every frame, so that a state message costs a pass over
// its bytes instead of a tree built and written out again, and no allocation.
class JsonScan {
public:
    // KeyCount is both the size of `found` and the answer "none of these keys" in note().
    enum Key : unsigned char { Type, State, Event, KeyCount };
    struct Found {
        // A view into the scanned text, quotes or braces included, so it is valid only as long as
        // that text is.
        std::string_view value;  // the last one
        int count = 0;
    };

    explicit JsonScan(std::string_view text) : s_(text) {}

    // The text is one object within the limits; `found` holds its members of interest.
    bool object_members() {
        if (s_.size() > MAX_RELAY_MESSAGE_BYTES) return false;
        skip_ws();
        // Only this call passes top = true, so a "type" or "state" nested deeper is never noted.
        if (!object(0, true)) return false;
        skip_ws();
        // Anything but blanks after the closing brace refuses the text.
        return i_ == s_.size();
    }
    std::array<Found, KeyCount> found{};
    // A top-level key written with an escape: only the full decoder can tell which key it is.
    bool escaped_key = false;

private:
    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    // Gives 0 at the end of the text, which matches no token, so callers need no separate end
    // check before they compare.
    unsigned char peek() const { return i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : 0; }
    void skip_ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Counts containers and plain values at every depth, but not keys. The running total belongs
    // to the scan, so one JsonScan serves one pass.
    bool count() { return ++values_ <= MAX_VALUES; }

    // `depth` is the number of containers already open around this value; object() and array() add
    // their own level.
    bool value(int depth) {
        if (!count()) return false;
        switch (peek()) {
            case '{': return object(depth, false);
            case '[': return array(depth);
            case '"': return string();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }
    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool digits() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }
    // After a leading 0 no further digit is taken. In "[01]" the number ends after the 0, and
    // array() then refuses the 1 because it is neither a comma nor a bracket.
    bool number() {
        const size_t start = i_;
        if (at('-')) ++i_;
        if (at('0')) {
            ++i_;
        } else if (peek() >= '1' && peek() <= '9') {
            digits();
        } else {
            return false;
        }
        if (at('.')) {
            ++i_;
            if (!digits()) return false;
        }
        bool exponent = false;
        if (at('e') || at('E')) {
            ++i_;
            if (at('+') || at('-')) ++i_;
            if (!digits()) return false;
            exponent = true;
        }
        // Only an exponent or some 309 digits can leave a double's range, which the decoder refuses.
        if (exponent || i_ - start > 300) {
            // A number such as 1e400 is valid grammar but sets ec to result_out_of_range, so it is
            // refused.
            double d = 0.0;
            const auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
            if (ec != std::errc() || end != s_.data() + i_ || !std::isfinite(d)) return false;
        }
        return true;
    }
    // Returns -1 for fewer than four characters or a non-hex one, and moves on only when all four
    // are good. "20AC" builds up as 2, 32, 522, 8364.
    int hex4() {
        if (i_ + 4 > s_.size()) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_ + size_t(k)];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        i_ += 4;
        return v;
    }
    // Must be called on an opening quote. On success i_ is just past the closing quote, which
    // object() relies on to cut out the key.
    bool string() {
        ++i_;  // the opening quote
        while (i_ < s_.size()) {
            const unsigned char c = peek();
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++i_;
                const unsigned char e = peek();
                // When the text ends after the backslash, this steps past the end; e is then 0 and
                // the string is refused before anything else is read.
                ++i_;
                if (e == 'u') {
                    const int u = hex4();
                    if (u < 0 || (u >= 0xDC00 && u <= 0xDFFF)) return false;
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        if (!(at('\\') && i_ + 1 < s_.size() && s_[i_ + 1] == 'u')) return false;
                        i_ += 2;
                        const int low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) == std::string_view::npos || e == 0) {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++i_;
                continue;
            }
            size_t k = i_;
            // next_char answers U+FFFD both for a bad byte and for that character properly
            // written. They differ in that the real one advances three bytes and is exactly EF BF
            // BD.
            if (next_char(s_, k) == 0xFFFD && !(k - i_ == 3 && s_.substr(i_, 3) == "\xEF\xBF\xBD")) return false;
            i_ = k;
        }
        return false;
    }
    bool array(int depth) {
        // The limit is tested before going deeper, which also bounds the recursion between
        // value(), array() and object(). `depth` is a copy, so sibling values start from the same
        // level.
        if (++depth > MAX_RELAY_NESTING) return false;
        ++i_;
        skip_ws();
        if (at(']')) {
            ++i_;
            return true;
        }
        while (true) {
            skip_ws();
            // After a comma a value is required, so "[1,]" fails here: the bracket reaches
            // number(), which refuses it.
            if (!value(depth)) return false;
            skip_ws();
            if (at(']')) {
                ++i_;
                return true;
            }
            if (!at(',')) return false;
            ++i_;
        }
    }
    bool object(int depth, bool top) {
        if (!at('{')) return false;
        // Nested objects were counted by value(); the outermost one is entered directly and has to
        // count itself.
        if (top && !count()) return false;
        if (++depth > MAX_RELAY_NESTING) return false;
        ++i_;
        skip_ws();
        if (at('}')) {
            ++i_;
            return true;
        }
        size_t n = 0;
        while (true) {
            skip_ws();
            // Repeated keys count towards the member limit too.
            if (!at('"') || ++n > MAX_MEMBERS) return false;
            const size_t key_start = i_ + 1;
            if (!string()) return false;
            // The raw text between the quotes, with escapes left undecoded. In {"type":1}
            // key_start is 2 and i_ is 7 after the string, so the length is 7 - 1 - 2 = 4.
            const std::string_view key = s_.substr(key_start, i_ - 1 - key_start);
            skip_ws();
            if (!at(':')) return false;
            ++i_;
            skip_ws();
            const size_t value_start = i_;
            if (!value(depth)) return false;
            // Blanks were skipped before value_start and the value ends at its last character, so
            // the first character of the slice tells its kind.
            if (top) note(key, s_.substr(value_start, i_ - value_start));
            skip_ws();
            if (at('}')) {
                ++i_;
                return true;
            }
            if (!at(',')) return false;
            ++i_;
        }
    }

    void note(std::string_view key, std::string_view value) {
        if (key.find('\\') != std::string_view::npos) escaped_key = true;
        const Key k = key == "type" ? Type : key == "state" ? State : key == "event" ? Event : KeyCount;
        if (k == KeyCount) return;
        found[k].value = value;
        ++found[k].count;
    }

    static constexpr size_t MAX_MEMBERS = 256;
    static constexpr size_t MAX_VALUES = 16384;
    std::string_view s_;
    size_t i_ = 0;
    size_t values_ = 0;
};

// The messages a relay passes on every frame (a side's object payload, or none): checked by the scan
// and rebuilt as text from the type and the payload's checked text. Nothing when the text is no such
// message (the caller then reads it the long way, which also refuses what the scan refused).
std::optional<RelayMessage> read_forwarded(std::string_view text) {
    JsonScan scan(text);
    if (!scan.object_members() || scan.escaped_key) return std::nullopt;
    // A repeated key: the long way decides what it means.
    const JsonScan::Found& type_member = scan.found[JsonScan::Type];
    // The value still has its quotes, which the next step strips. A type name written with escapes
    // matches no table entry and so goes the long way.
    if (type_member.count != 1 || type_member.value.size() < 2 || type_member.value.front() != '"') return std::nullopt;
    std::optional<RelayType> type = relay_type_from_name(type_member.value.substr(1, type_member.value.size() - 2));
    if (!type) return std::nullopt;
    const RelayTypeInfo& info = relay_type_info(*type);
    const bool side = info.sender == RelaySender::Host || info.sender == RelaySender::Guest;
    // The other payload kinds have fields that must be cleaned or given defaults, which needs the
    // decoded tree.
    if (!side || (info.payload != RelayPayload::Object && info.payload != RelayPayload::None)) return std::nullopt;
    // A missing payload becomes an empty object, the same result take_object gives on the full
    // path.
    std::string_view payload = "{}";
    if (info.payload == RelayPayload::Object) {
        const JsonScan::Found& found = scan.found[info.key == "state" ? JsonScan::State : JsonScan::Event];
        if (found.count > 1) return std::nullopt;
        if (found.count == 1) {
            if (found.value.front() != '{') return std::nullopt;  // a payload of the wrong kind
            payload = found.value;
        }
    }
    // Only `type` and `text` are filled on this path; `body` stays a default Value, whereas the
    // full path for client messages fills both.
    RelayMessage msg{*type, Value(), {}};
    // The fixed punctuation takes 15 characters, so the 40 extra leave 25 for the type name and
    // key before the string has to grow.
    msg.text.reserve(payload.size() + 40);
    msg.text += "{\"type\":\"";
    // The name and key come from the table and not from the sender, so they are written without
    // escaping.
    msg.text += info.name;
    msg.text += '"';
    if (info.payload == RelayPayload::Object) {
        msg.text += ",\"";
        msg.text += info.key;
        msg.text += "\":";
        msg.text += payload;
    }
    msg.text += '}';
    return msg;
}

// Builds a new body from the fields it recognises instead of editing the decoded one. A partly
// filled body is discarded whenever a later field refuses the message.
std::optional<RelayMessage> read_message(std::string_view text, bool from_client) {
    std::optional<Value> in = platform::decode_json_object(text, relay_json_limits());
    if (!in) return std::nullopt;
    const Value* type_value = member(*in, "type");
    if (!type_value || !type_value->is_string()) return std::nullopt;
    std::optional<RelayType> type = relay_type_from_name(type_value->get_ref<const std::string&>());
    if (!type) return std::nullopt;
    const RelayTypeInfo& info = relay_type_info(*type);
    // A relay takes every type but its own; a client takes the relay's own and the forwarded ones.
    if (from_client ? info.sender == RelaySender::Relay : info.sender == RelaySender::Anyone) return std::nullopt;

    RelayMessage msg{*type, Value::object(), {}};
    Value& out = msg.body;
    out["type"] = std::string(info.name);
    switch (info.payload) {
        case RelayPayload::None: break;
        case RelayPayload::Object:
            if (!take_object(*in, info.key, out)) return std::nullopt;
            break;
        case RelayPayload::Code: {
            const Value* code = member(*in, "code");
            // A client's code that is missing or not text becomes an empty string, and the message
            // is still accepted.
            if (from_client) {
                // Control characters become blanks before the trim, and the cut is trimmed again, so
                // a code read twice stays the same.
                out["code"] = code && code->is_string()
                                  ? clean_room_code(clean_text(
                                        clean_room_code(clean_text(code->get_ref<const std::string&>(), 64)),
                                        MAX_ROOM_CODE_CHARS))
                                  : std::string();
            } else if (code && code->is_string()) {
                std::string cleaned = clean_room_code(code->get_ref<const std::string&>());
                // A relay's code that is empty, too long or not purely alphanumeric is left out,
                // but the message is kept, so users of the body must allow for no "code".
                if (!cleaned.empty() && cleaned.size() <= MAX_ROOM_CODE_CHARS &&
                    std::all_of(cleaned.begin(), cleaned.end(), [](unsigned char c) { return std::isalnum(c); }))
                    out["code"] = cleaned;
            }
            break;
        }
        case RelayPayload::Cast: {
            const Value* symbol = member(*in, "symbol");
            // A number or boolean is accepted as its text, so 7 becomes "7"; an object, array or
            // null becomes an empty symbol.
            out["symbol"] = symbol ? clean_text(value_as_text(*symbol), MAX_SYMBOL_CHARS) : std::string();
            const Value* accuracy = member(*in, "accuracy");
            if (from_client) {
                // A client's accuracy is always brought into 0 to 1 and never refuses the message.
                // From a relay, a value that is present must be a finite number, and it is taken
                // without clamping.
                out["accuracy"] = read_accuracy(accuracy);
            } else if (!accuracy) {
                out["accuracy"] = 1.0;
            } else if (platform::value::is_finite_number(*accuracy)) {
                out["accuracy"] = accuracy->get<double>();
            } else {
                return std::nullopt;
            }
            break;
        }
        case RelayPayload::Selections:
            if (!take_object(*in, "host_selection", out) || !take_object(*in, "guest_selection", out))
                return std::nullopt;
            break;
        case RelayPayload::Message: {
            const Value* message = member(*in, "message");
            std::string text_out = message && message->is_string()
                                       ? clean_text(message->get_ref<const std::string&>(), MAX_ERROR_TEXT_CHARS)
                                       : std::string();
            out["message"] = text_out.empty() ? std::string("Multiplayer error.") : text_out;
            break;
        }
    }
    return msg;
}

}  // namespace

std::optional<RelayMessage> read_client_message(std::string_view text) {
    // The scan path comes first because it saves the decode; its refusal is not final. Either way
    // `text` is filled on success.
    if (std::optional<RelayMessage> forwarded = read_forwarded(text)) return forwarded;
    std::optional<RelayMessage> msg = read_message(text, true);
    // Encoded from the cleaned body, so the text carries the corrected fields and not the sender's
    // own bytes.
    if (msg) msg->text = platform::encode_json(msg->body);
    return msg;
}

// Leaves `text` empty; the result is read through `type` and `body`.
std::optional<RelayMessage> read_relay_message(std::string_view text) { return read_message(text, false); }

// What `payload` must be depends on the type: the object itself for Object, a bare string for Code
// and Message, and an object with named members for Cast and Selections. A wrong kind gives a
// default, not a failure.
Value make_relay_message(RelayType type, const Value& payload) {
    const RelayTypeInfo& info = relay_type_info(type);
    Value out = Value::object();
    out["type"] = std::string(info.name);
    switch (info.payload) {
        case RelayPayload::None: break;
        case RelayPayload::Object: out[std::string(info.key)] = payload.is_object() ? payload : Value::object(); break;
        case RelayPayload::Code: out["code"] = payload.is_string() ? payload : Value(""); break;
        case RelayPayload::Cast:
            out["symbol"] = platform::value::get_string(payload, "symbol");
            // The value is not clamped here; read_accuracy does that when a relay reads the
            // message.
            out["accuracy"] = platform::value::get_double(payload, "accuracy", 1.0);
            break;
        case RelayPayload::Selections: {
            const Value* host = member(payload, "host_selection");
            const Value* guest = member(payload, "guest_selection");
            out["host_selection"] = host && host->is_object() ? *host : Value::object();
            out["guest_selection"] = guest && guest->is_object() ? *guest : Value::object();
            break;
        }
        case RelayPayload::Message: out["message"] = payload.is_string() ? payload : Value("Multiplayer error."); break;
    }
    return out;
}

std::string encode_relay_message(RelayType type, const Value& payload) {
    return platform::encode_json(make_relay_message(type, payload));
}

// The text goes in at full length; the client's reader cuts it to MAX_ERROR_TEXT_CHARS.
Value relay_error(std::string_view message) { return make_relay_message(RelayType::Error, std::string(message)); }

// Absent or null means full accuracy, while a value that is present but unreadable means none. 3
// gives 1.0, " +0.75 " gives 0.75 and "0.5x" gives 0.0.
double read_accuracy(const Value* accuracy) {
    if (!accuracy || accuracy->is_null()) return 1.0;
    std::optional<double> number;
    if (platform::value::is_number(*accuracy)) {
        number = accuracy->get<double>();
    } else if (accuracy->is_string()) {
        const std::string& s = accuracy->get_ref<const std::string&>();
        // The whole text must be the number (blanks around it aside).
        size_t b = s.find_first_not_of(" \t");
        // This is npos exactly when b is, so the one check on b covers both.
        size_t e = s.find_last_not_of(" \t");
        if (b != std::string::npos) {
            double d = 0.0;
            const char* first = s.data() + b;
            const char* last = s.data() + e + 1;
            // from_chars does not accept a leading plus. A lone "+" leaves an empty range, which
            // fails to parse and ends as 0.0.
            if (*first == '+') ++first;
            auto [ptr, ec] = std::from_chars(first, last, d);
            if (ec == std::errc() && ptr == last) number = d;
        }
    }
    // from_chars also reads "inf" and "nan", so a successful parse can still be not finite;
    // clamping a NaN would not remove it.
    if (!number || !std::isfinite(*number)) return 0.0;
    return std::clamp(*number, 0.0, 1.0);
}

std::string value_as_text(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (platform::value::is_number(v) || v.is_boolean() || v.is_number_unsigned()) return platform::encode_json(v);
    return "";
}

// The limit counts characters, not bytes, so a multi-byte character is never cut in half. Each
// invalid byte becomes one U+FFFD and counts as one character, which makes the result valid UTF-8.
std::string clean_text(std::string_view text, size_t max_chars) {
    std::string out;
    // Four bytes is the longest UTF-8 character. This is only an estimate, since an invalid byte
    // grows to three in the output.
    out.reserve(std::min(text.size(), max_chars * 4));
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < max_chars; ++n) {
        char32_t c = next_char(text, i);
        if (c < 0x20 || c == 0x7F) c = ' ';
        append_utf8(out, c);
    }
    return out;
}

// Trims the ends only: " ab 12\n" becomes "AB 12", with the inner blank kept. Text of nothing but
// blanks gives an empty string.
std::string clean_room_code(std::string_view code) {
    size_t b = code.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    size_t e = code.find_last_not_of(" \t\r\n");
    std::string out(code.substr(b, e - b + 1));
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace vantrel
