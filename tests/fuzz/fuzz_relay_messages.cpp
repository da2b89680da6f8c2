// The relays' message reader on any text: it never crashes; what it accepts is a type a client may
// send, rebuilt with only that type's keys, and reading the rebuilt message again gives it back
// unchanged (what a relay forwards is already in its final form).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/net/relay_protocol.h"
#include "platform/net/json_codec.h"

using namespace vantrel;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "relay_messages: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<RelayMessage> m = read_client_message(text);
    if (!m) return 0;
    const RelayTypeInfo& info = relay_type_info(m->type);
    check(info.sender != RelaySender::Relay, "a relay-only type was taken from a client");
    // What goes on is JSON within the message limits, starting with its type, with only its type's keys.
    std::optional<platform::Value> out = platform::decode_json_object(m->text, relay_json_limits());
    check(out.has_value(), "what a relay would pass on is not JSON it can read");
    check(out->begin().key() == "type" && (*out)["type"] == info.name, "the rebuilt message does not start with its type");
    const size_t keys = info.payload == RelayPayload::None ? 1 : info.payload == RelayPayload::Cast ? 3 : 2;
    check(out->size() == keys, "the rebuilt message has keys its type does not have");
    if (info.payload == RelayPayload::Object) check((*out)[std::string(info.key)].is_object(), "a payload that is no object");
    if (info.payload == RelayPayload::Cast) {
        const double a = (*out)["accuracy"].get<double>();
        check(a >= 0.0 && a <= 1.0, "an accuracy outside 0..1 went on");
        check((*out)["symbol"].is_string(), "a symbol that is not text went on");
    }
    // Whatever the scan passes, the full reader would take too (the scan is never the laxer one).
    check(platform::decode_json_object(text, relay_json_limits()).has_value(), "the scan took text the decoder refuses");
    std::optional<RelayMessage> again = read_client_message(m->text);
    check(again.has_value(), "a rebuilt message does not read back");
    check(again->text == m->text, "reading a rebuilt message changes it");
    return 0;
}
