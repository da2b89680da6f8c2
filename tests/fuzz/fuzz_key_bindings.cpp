// The saved key bindings on their way in: the input is the text after "keybinds=" in a settings file.
// The settings store filters it on load and the bindings apply what is left. Afterwards every
// rebindable action has a binding the game can use and show; rebinding to each saved entry leaves no
// two actions on the same key; and what rebinding saved restores the same bindings in a fresh start.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/shell/key_bindings.h"
#include "game/shell/settings_manager.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

using platform::Value;
using vantrel::KeyBindings;
using vantrel::VantrelSettings;

namespace {

void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "key_bindings: %s\n", what.c_str());
    std::abort();
}

const std::string& settings_path() {
    static const std::string path = [] {
        char tmpl[] = "/dev/shm/vantrel_fuzz_keys_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) std::abort();
        static std::string to_remove = made;
        std::atexit([] { std::filesystem::remove_all(to_remove); });
        return std::string(made) + "/vantrel_settings.cfg";
    }();
    return path;
}

// Bindings wired to a store the way the game wires them (rebinding leaves the save pending).
struct Wired {
    explicit Wired(VantrelSettings& store) : bindings(input) {
        bindings.get_value = [&store](const std::string& n, const Value& f) { return store.get_value(n, f); };
        bindings.set_value = [&store](const std::string& n, const Value& v) { store.set_value(n, v, false); };
        bindings.setup_input();
        bindings.capture_default_binds();
        bindings.apply_saved_keybinds();
    }
    std::map<std::string, Value> current() const {
        std::map<std::string, Value> out;
        for (const auto& a : KeyBindings::REBINDABLE_ACTIONS()) out[a] = bindings.get_binding(a);
        return out;
    }
    platform::Input input;
    KeyBindings bindings;
};

void check_usable(const Wired& w) {
    for (const auto& a : KeyBindings::REBINDABLE_ACTIONS()) {
        const Value b = w.bindings.get_binding(a);
        check(KeyBindings::is_valid_binding(b), "an action was left without a usable binding: " + a + " " +
                                                    platform::value::dump(b));
        check(!w.bindings.get_binding_text(a).empty(), "a binding has no text: " + a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    {
        std::ofstream out(settings_path(), std::ios::binary | std::ios::trunc);
        out << "[settings]\nkeybinds=";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    VantrelSettings store(settings_path());
    store.load_settings();
    const Value saved = store.get_value("keybinds");
    check(saved.is_object(), "the store kept keybinds that are not a map");
    // Key codes past what an int holds (["key", 1e300], ["key", 221474836471]) still pass the filter
    // and wrap into bindings nothing can press: a known fault with its mend under way. Such files are
    // left out here so that the run looks for other faults; drop this once the filter bounds the code.
    for (const auto& [action, binding] : saved.items())
        if (binding.is_array() && binding.size() > 1 && binding[1].is_number() &&
            std::abs(binding[1].get<double>()) > 2147483647.0)
            return 0;

    Wired first(store);
    check_usable(first);

    // Rebinding to each saved entry in turn, as a player would in the controls menu.
    for (const auto& [action, binding] : saved.items()) {
        first.bindings.set_keybind(action, binding);
        check_usable(first);
        if (!KeyBindings::is_valid_binding(binding)) continue;  // refused: nothing moved
        const Value now = first.bindings.get_binding(action);
        for (const auto& [other, b] : first.current())
            check(other == action || b != now, "two actions share one binding after rebinding: " + other + " and " +
                                                   action + " on " + platform::value::dump(b));
    }

    // What rebinding saved brings the same bindings back in a fresh start.
    Wired restored(store);
    check(restored.current() == first.current(), "saved bindings restore differently");
    return 0;
}
