#pragma once
// JSON text from outside the game: decoding with limits on size, nesting and object width, so a
// hostile message can neither exhaust memory nor stall the frame; encoding that survives invalid UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace platform {

struct JsonLimits {
    size_t max_bytes = 64 * 1024;   // longest text accepted
    int max_depth = 32;             // arrays and objects nested deeper are refused
    size_t max_object_members = 256;  // members of one object (lookup in an ordered map is linear)
    size_t max_values = 16384;      // values in the whole document
};

enum class JsonError { None, TooLarge, TooDeep, TooWide, TooManyValues, Malformed };

const char* to_string(JsonError error);

struct JsonDecoded {
    std::optional<Value> value;
    JsonError error = JsonError::None;

    explicit operator bool() const { return value.has_value(); }
};

// Never throws. Malformed text, invalid UTF-8 and numbers out of range are Malformed.
JsonDecoded decode_json(std::string_view text, const JsonLimits& limits = {});

// Convenience for message handlers: the decoded value only when it is an object.
std::optional<Value> decode_json_object(std::string_view text, const JsonLimits& limits = {});

// Compact text; invalid UTF-8 inside strings is replaced (U+FFFD) instead of failing.
std::string encode_json(const Value& value);

}  // namespace platform
