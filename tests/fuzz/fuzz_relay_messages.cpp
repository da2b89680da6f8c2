// The relays' message reader on any text: it never crashes; what it accepts is a type a client may
// send, rebuilt with only that type's keys, and reading the rebuilt message again gives it back
// unchanged (what a relay forwards is already in its final form).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/net/relay_protocol.h"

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
    check(m->body.is_object() && m->body.begin().key() == "type", "the rebuilt message does not start with its type");
    check(m->body["type"] == info.name, "the rebuilt type is not the one read");
    const size_t keys = info.payload == RelayPayload::None ? 1 : info.payload == RelayPayload::Cast ? 3 : 2;
    check(m->body.size() == keys, "the rebuilt message has keys its type does not have");
    if (info.payload == RelayPayload::Cast) {
        const double a = m->body["accuracy"].get<double>();
        check(a >= 0.0 && a <= 1.0, "an accuracy outside 0..1 went on");
        check(m->body["symbol"].is_string(), "a symbol that is not text went on");
    }
    const std::string again_text = platform::encode_json(m->body);
    std::optional<RelayMessage> again = read_client_message(again_text);
    check(again.has_value(), "a rebuilt message does not read back");
    check(again->body == m->body, "reading a rebuilt message changes it");
    return 0;
}
