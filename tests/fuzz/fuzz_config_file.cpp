// The sectioned config reader on any text: parsing never crashes, a refused text leaves the object
// empty, and whatever was read writes out as text that reads back to the same text (both strict and
// skipping readers). One value on its own goes through encode_value/decode_value the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/os/config_file.h"

using platform::ConfigFile;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "config_file: %s\n", what);
    std::abort();
}

// Written text reads back (strictly) to an object that writes the same text.
void check_round_trip(const ConfigFile& file) {
    const std::string text = file.to_text();
    ConfigFile again;
    check(static_cast<bool>(again.parse(text)), "written text is refused when read back");
    check(again.to_text() == text, "written text reads back differently");
    check(again.sections() == file.sections(), "sections differ after a round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ConfigFile strict;
    if (strict.parse(text)) {
        check_round_trip(strict);
    } else {
        check(strict.sections().empty(), "a refused text left sections behind");
    }

    ConfigFile lenient;
    std::vector<std::string> skipped;
    check(static_cast<bool>(lenient.parse(text, ConfigFile::BadLines::Skip, &skipped)),
          "the skipping reader refused a text");
    check_round_trip(lenient);

    // The text as one value after '='.
    platform::Value v;
    if (ConfigFile::decode_value(text, &v)) {
        const std::string encoded = ConfigFile::encode_value(v);
        platform::Value back;
        check(ConfigFile::decode_value(encoded, &back), "an encoded value is refused when decoded");
        check(ConfigFile::encode_value(back) == encoded, "an encoded value decodes differently");
    }
    return 0;
}
