// The client's message reader on any text: it never crashes; what it accepts is a type only a relay
// sends, with usable values (a room code of letters and digits, a player-facing text of at most 200
// characters, a finite accuracy, object payloads), and reading its rebuilt form gives it back.
#include <cctype>
#include <cmath>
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
    std::fprintf(stderr, "client_messages: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<RelayMessage> m = read_relay_message(text);
    if (!m) return 0;
    const RelayTypeInfo& info = relay_type_info(m->type);
    const platform::Value& b = m->body;
    check(info.sender == RelaySender::Relay || info.sender == RelaySender::Host || info.sender == RelaySender::Guest,
          "a client-only type was taken from a relay");
    switch (info.payload) {
        case RelayPayload::Code:
            if (b.contains("code")) {
                const std::string& code = b["code"].get_ref<const std::string&>();
                check(!code.empty() && code.size() <= MAX_ROOM_CODE_CHARS, "a room code of an odd length");
                for (char c : code) check(std::isalnum(static_cast<unsigned char>(c)) != 0, "a room code with odd characters");
            }
            break;
        case RelayPayload::Message: {
            const std::string& message = b["message"].get_ref<const std::string&>();
            check(!message.empty() && message.size() <= MAX_ERROR_TEXT_CHARS * 4, "an odd player-facing text");
            for (unsigned char c : message) check(c >= 0x20 && c != 0x7F, "a control character in a player-facing text");
            break;
        }
        case RelayPayload::Cast:
            check(std::isfinite(b["accuracy"].get<double>()), "an accuracy that is not finite");
            break;
        case RelayPayload::Object: check(b[std::string(info.key)].is_object(), "an object payload that is none"); break;
        case RelayPayload::Selections:
            check(b["host_selection"].is_object() && b["guest_selection"].is_object(), "a selection that is no object");
            break;
        case RelayPayload::None: break;
    }
    std::optional<RelayMessage> again = read_relay_message(platform::encode_json(b));
    check(again.has_value() && again->body == b, "reading a rebuilt message changes it");
    return 0;
}
