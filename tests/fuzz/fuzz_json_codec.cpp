// The bounded JSON codec on any text: decoding never throws or crashes, what it accepts keeps inside
// its limits, and what it accepts encodes to text that decodes to the same value and the same text.
// The text is decoded twice: with the message limits and with small ones, so every limit is reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/json_codec.h"

using platform::JsonLimits;
using platform::Value;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "json_codec: %s\n", what);
    std::abort();
}

struct Shape {
    int depth = 0;
    size_t widest = 0;
    size_t values = 0;
};

void measure(const Value& v, int depth, Shape* s) {
    ++s->values;
    if (!v.is_structured()) return;
    s->depth = std::max(s->depth, depth + 1);
    if (v.is_object()) s->widest = std::max(s->widest, v.size());
    for (const auto& item : v) measure(item, depth + 1, s);
}

void check_decoded(std::string_view text, const JsonLimits& limits) {
    const platform::JsonDecoded d = platform::decode_json(text, limits);
    check(d.value.has_value() == (d.error == platform::JsonError::None), "a result and its error disagree");
    if (!d) return;
    check(text.size() <= limits.max_bytes, "a text longer than the limit was accepted");
    Shape s;
    measure(*d.value, 0, &s);
    check(s.depth <= limits.max_depth, "a value nested past the limit was accepted");
    check(s.widest <= limits.max_object_members, "an object wider than the limit was accepted");
    check(s.values <= limits.max_values, "more values than the limit were accepted");

    const std::string encoded = platform::encode_json(*d.value);
    JsonLimits roomy = limits;
    roomy.max_bytes = SIZE_MAX;  // compact text can still be longer than the input (escapes)
    const platform::JsonDecoded again = platform::decode_json(encoded, roomy);
    check(again.value.has_value(), "encoded text is refused when decoded");
    check(*again.value == *d.value, "encoded text decodes to another value");
    check(platform::encode_json(*again.value) == encoded, "encoding is not stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_decoded(text, JsonLimits{});
    JsonLimits small;
    small.max_bytes = 512;
    small.max_depth = 4;
    small.max_object_members = 3;
    small.max_values = 24;
    check_decoded(text, small);
    return 0;
}
