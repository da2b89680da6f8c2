// The saved key bindings on their way in: the input is the text after "keybinds=" in a settings file.
// The settings store filters it on load and the bindings apply what is left. Afterwards every
// rebindable action has a binding the game can use and show, or is unbound because the file says so
// (a swap in the controls menu can leave an action unbound, and it stays so); no two actions share a
// key, before or after rebinding to each saved entry; and what rebinding saved restores the same
// bindings in a fresh start.
#include <unistd.h>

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

// Every action has a usable binding or none at all; an unbound one only where `may_be_unbound` allows.
template <class MayBeUnbound>
void check_usable(const Wired& w, MayBeUnbound&& may_be_unbound) {
    std::map<Value, std::string> holder;
    for (const auto& a : KeyBindings::REBINDABLE_ACTIONS()) {
        const Value b = w.bindings.get_binding(a);
        check(!w.bindings.get_binding_text(a).empty(), "a binding has no text: " + a);
        if (b == Value::array()) {
            check(may_be_unbound(a), "an action was left without a binding: " + a);
            continue;
        }
        check(KeyBindings::is_valid_binding(b), "an action has a binding the game cannot use: " + a + " " +
                                                    platform::value::dump(b));
        auto [it, fresh] = holder.emplace(b, a);
        check(fresh, "two actions share one binding: " + it->second + " and " + a + " on " + platform::value::dump(b));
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
    auto saved_unbound = [&saved](const std::string& a) {
        return saved.contains(a) && saved[a].is_array() && saved[a].empty();
    };

    Wired first(store);
    check_usable(first, saved_unbound);

    // Rebinding to each saved entry in turn, as a player would in the controls menu.
    for (const auto& [action, binding] : saved.items()) {
        const auto before = first.current();
        first.bindings.set_keybind(action, binding);
        // A swap may leave unbound an action whose key the rebound one takes, when nothing else is free
        // for it; an action bound before stays bound otherwise.
        const Value taken = first.bindings.get_binding(action);
        check_usable(first, [&](const std::string& a) { return before.at(a) == Value::array() || before.at(a) == taken; });
    }

    // What rebinding saved brings the same bindings back in a fresh start.
    Wired restored(store);
    check(restored.current() == first.current(), "saved bindings restore differently");
    return 0;
}
