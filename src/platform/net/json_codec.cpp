#include "platform/net/json_codec.h"

#include <exception>
#include <vector>

namespace platform {

namespace {

using DomBuilder = nlohmann::detail::json_sax_dom_parser<Value>;

// Builds the document like the library's own parser, but stops at the first limit crossed. The
// parser keeps its own explicit stack, so deep input cannot overflow ours before we refuse it.
class LimitedBuilder {
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;

    LimitedBuilder(Value& out, const JsonLimits& limits) : dom_(out, false), limits_(limits) {}

    JsonError error() const { return error_; }

    bool null() { return count() && dom_.null(); }
    bool boolean(bool v) { return count() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return count() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return count() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return count() && dom_.number_float(v, s); }
    bool string(string_t& v) { return count() && dom_.string(v); }
    bool binary(binary_t& v) { return count() && dom_.binary(v); }

    bool start_object(std::size_t n) {
        if (!count() || !enter()) return false;
        members_.push_back(0);
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        if (!members_.empty() && ++members_.back() > limits_.max_object_members) return fail(JsonError::TooWide);
        return dom_.key(k);
    }
    bool end_object() {
        if (!members_.empty()) members_.pop_back();
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!count() || !enter()) return false;
        return dom_.start_array(n);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
        if (error_ == JsonError::None) error_ = JsonError::Malformed;
        return dom_.parse_error(pos, token, ex);
    }

private:
    bool fail(JsonError e) {
        if (error_ == JsonError::None) error_ = e;
        return false;
    }
    bool count() { return ++values_ <= limits_.max_values || fail(JsonError::TooManyValues); }
    bool enter() { return ++depth_ <= limits_.max_depth || fail(JsonError::TooDeep); }

    DomBuilder dom_;
    const JsonLimits& limits_;
    std::vector<size_t> members_;
    size_t values_ = 0;
    int depth_ = 0;
    JsonError error_ = JsonError::None;
};

}  // namespace

const char* to_string(JsonError error) {
    switch (error) {
        case JsonError::None: return "none";
        case JsonError::TooLarge: return "text too large";
        case JsonError::TooDeep: return "nested too deep";
        case JsonError::TooWide: return "object has too many members";
        case JsonError::TooManyValues: return "too many values";
        case JsonError::Malformed: return "malformed";
    }
    return "unknown";
}

JsonDecoded decode_json(std::string_view text, const JsonLimits& limits) {
    JsonDecoded out;
    if (text.size() > limits.max_bytes) {
        out.error = JsonError::TooLarge;
        return out;
    }
    try {
        Value doc;
        LimitedBuilder builder(doc, limits);
        bool ok = Value::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false);
        if (ok && builder.error() == JsonError::None) {
            out.value = std::move(doc);
        } else {
            out.error = builder.error() == JsonError::None ? JsonError::Malformed : builder.error();
        }
    } catch (const std::exception&) {
        // Only allocation failures can get here; the text is refused like any other bad input.
        out.value.reset();
        out.error = JsonError::Malformed;
    }
    return out;
}

std::optional<Value> decode_json_object(std::string_view text, const JsonLimits& limits) {
    JsonDecoded decoded = decode_json(text, limits);
    if (!decoded.value || !decoded.value->is_object()) return std::nullopt;
    return std::move(decoded.value);
}

std::string encode_json(const Value& value) {
    try {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

}  // namespace platform
