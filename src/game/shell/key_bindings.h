#pragma once
// The game's named input actions, the player's own bindings for the rebindable ones (kept in the
// settings as "keybinds"), conflict swapping when rebinding, and the text shown for a binding.
//
// A binding is a Value list ["key", physical key code] or ["mouse", button index]; the empty list
// means no binding, and an action saved so stays unbound after a restart. A binding to Ctrl or Shift
// names the left key and answers to both sides.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace platform {
class Input;
}

namespace vantrel {

class KeyBindings {
public:
    // Every action the game reads, in creation order.
    static const std::vector<std::string>& ACTIONS();
    // The rebindable actions in the controls menu's order.
    static const std::vector<std::string>& REBINDABLE_ACTIONS();

    explicit KeyBindings(platform::Input& input) : input_(input) {}

    // Access to the settings store; either may be empty (no store), then nothing is read or saved.
    std::function<platform::Value(const std::string&, const platform::Value&)> get_value;
    std::function<void(const std::string&, const platform::Value&)> set_value;  // saves at once

    // Creates the actions that do not exist yet with their default events.
    void setup_input();
    // Records each rebindable action's current binding as its default.
    void capture_default_binds();
    // Applies the saved "keybinds" map.
    void apply_saved_keybinds();

    platform::Value get_binding(const std::string& action) const;
    static std::string binding_text(const platform::Value& binding);
    std::string get_binding_text(const std::string& action) const {
        return binding_text(get_binding(action));
    }
    void set_keybind(const std::string& action, const platform::Value& binding);
    void reset_keybinds();

    static bool is_valid_binding(const platform::Value& binding);
    static platform::Value key_binding(int physical_key);
    static platform::Value mouse_binding(int button);
    const std::map<std::string, platform::Value>& default_binds() const { return default_binds_; }

private:
    // Writes a valid binding (the action's old events replaced); anything else is ignored.
    void set_action_binding(const std::string& action, const platform::Value& binding);
    // The events of one binding: a two-sided key (Ctrl, Shift) gets both of its keys.
    void add_binding_events(const std::string& action, const std::string& kind, int code);
    // A valid binding in the form get_binding reports: an integer code, the left side of a two-sided key.
    static platform::Value normalized(const platform::Value& binding);
    // Gives the action this binding; a rebindable action holding it takes the action's old one.
    void take_binding(const std::string& action, const platform::Value& wanted);
    void save_keybinds();
    // The bindings that differ from the defaults, as the settings keep them.
    platform::Value custom_keybinds() const;

    platform::Input& input_;
    std::map<std::string, platform::Value> default_binds_;
};

}  // namespace vantrel
