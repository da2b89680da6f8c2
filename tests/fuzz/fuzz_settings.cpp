// The settings store's load on any file: every value it keeps is of its default's kind, finite and
// inside its range; saving what was loaded and loading that again gives the same values; and loading
// never changes the player's file.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/shell/settings_manager.h"
#include "platform/core/log.h"

using platform::Value;
using vantrel::VantrelSettings;

namespace {

void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "settings: %s\n", what.c_str());
    std::abort();
}

// One folder per fuzzing process, removed when it exits; in memory, where saving need not wait for
// the disk.
const std::string& folder() {
    // Made on the first call and kept for the process, so later inputs reuse the folder. mkdtemp
    // writes the final name over the XXXXXX, hence the writable array.
    static const std::string path = [] {
        char tmpl[] = "/dev/shm/vantrel_fuzz_settings_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) std::abort();
        std::string p = made;
        // The exit handler is a plain function pointer and cannot capture p. This copy is complete
        // before the handler is registered, so it is destroyed after the handler runs; path is
        // completed later and would already be gone.
        static std::string to_remove = p;
        std::atexit([] { std::filesystem::remove_all(to_remove); });
        return p;
    }();
    return path;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Goes down through nested arrays and objects; values that are neither floats nor containers pass.
bool all_finite(const Value& v) {
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    if (v.is_structured())
        for (const auto& item : v)
            if (!all_finite(item)) return false;
    return true;
}

void check_values(const VantrelSettings& s) {
    const Value& defaults = VantrelSettings::DEFAULTS();
    for (const auto& [name, def] : defaults.items()) {
        const Value* v = platform::value::find(s.values, name);
        check(v != nullptr, "a setting is missing after load: " + name);
        // A whole number may stand where the default is a float (1 for 1.0), but a float for a
        // whole-number default fails.
        const bool same_kind = v->type() == def.type() || (v->is_number() && def.is_number_float());
        check(same_kind, "a setting changed its kind: " + name);
        check(all_finite(*v), "a setting holds a number that is not finite: " + name);
    }
    for (const auto& [name, v] : s.values.items()) {
        // The loop above covered the defaults, so only extra names remain, and those must be grips
        // of four finite numbers.
        if (defaults.contains(name)) continue;
        check(VantrelSettings::is_grip_name(name), "an unknown setting was kept: " + name);
        check(v.is_array() && v.size() == 4 && all_finite(v), "a malformed grip was kept: " + name);
    }
    for (const auto& r : VantrelSettings::RANGES()) {
        const double d = s.values[r.name].get<double>();
        // Both ends are allowed; a NaN would fail either comparison.
        check(d >= r.min && d <= r.max, std::string("a setting is out of its range: ") + r.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    const std::string path = folder() + "/vantrel_settings.cfg";
    // The folder outlives each run, so a temporary file from an earlier input must not reach this
    // one.
    std::filesystem::remove(path + ".tmp");
    write_file(path, data, size);
    const std::string original = read_file(path);

    VantrelSettings first(path);
    first.load_settings();
    // Has to come before save_settings, which writes to the same path.
    check(read_file(path) == original, "loading changed the settings file");
    check_values(first);
    check(first.save_settings(), "the loaded settings could not be saved");

    VantrelSettings second(path);
    second.load_settings();
    // Compares values and not file text, since saving may lay the file out differently from the
    // input.
    check(second.values == first.values, "saved settings load back differently");
    return 0;
}
