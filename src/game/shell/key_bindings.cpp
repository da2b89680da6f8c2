#include "game/shell/key_bindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"

namespace vantrel {

using platform::Value;
namespace key = platform::key;

namespace {

struct DefaultAction {
    const char* name;
    enum Kind { None, Key, Mouse } kind;
    int code;
};

constexpr DefaultAction DEFAULT_ACTIONS[] = {
    {"move_forward", DefaultAction::Key, key::W},
    {"move_back", DefaultAction::Key, key::S},
    {"move_left", DefaultAction::Key, key::A},
    {"move_right", DefaultAction::Key, key::D},
    {"dash", DefaultAction::None, 0},
    {"jump", DefaultAction::Key, key::SPACE},
    {"skill", DefaultAction::Key, key::R},
    {"charge", DefaultAction::Key, key::LEFT_CTRL},
    {"sneak", DefaultAction::Key, key::LEFT_SHIFT},
    {"attack", DefaultAction::Mouse, platform::MOUSE_LEFT},
    {"heavy_attack", DefaultAction::Mouse, platform::MOUSE_RIGHT},
};

bool is_rebindable(const std::string& action) {
    const auto& list = KeyBindings::REBINDABLE_ACTIONS();
    return std::find(list.begin(), list.end(), action) != list.end();
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const std::vector<std::string>& KeyBindings::ACTIONS() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (const auto& a : DEFAULT_ACTIONS)
            v.emplace_back(a.name);
        return v;
    }();
    return list;
}

const std::vector<std::string>& KeyBindings::REBINDABLE_ACTIONS() {
    static const std::vector<std::string> list = {"move_forward", "move_back",   "move_left", "move_right",
                                                  "jump",         "sneak",       "charge",    "skill",
                                                  "attack",       "heavy_attack"};
    return list;
}

Value KeyBindings::key_binding(int physical_key) {
    return Value::array({"key", physical_key});
}
Value KeyBindings::mouse_binding(int button) {
    return Value::array({"mouse", button});
}

bool KeyBindings::is_valid_binding(const Value& b) {
    if (!b.is_array() || b.size() < 2) return false;
    if (!b[0].is_string()) return false;
    const std::string kind = b[0].get<std::string>();
    if (kind != "key" && kind != "mouse") return false;
    if (!platform::value::is_finite_number(b[1])) return false;
    return std::trunc(b[1].get<double>()) > 0.0;
}

void KeyBindings::setup_input() {
    for (const auto& a : DEFAULT_ACTIONS) {
        if (input_.has_action(a.name)) continue;
        input_.add_action(a.name);
        if (a.kind == DefaultAction::Key) {
            platform::KeyEvent e;
            e.physical_key = a.code;
            input_.action_add_event(a.name, e);
        } else if (a.kind == DefaultAction::Mouse) {
            platform::MouseButtonEvent e;
            e.button = a.code;
            input_.action_add_event(a.name, e);
        }
    }
}

void KeyBindings::capture_default_binds() {
    default_binds_.clear();
    for (const auto& a : REBINDABLE_ACTIONS())
        default_binds_[a] = get_binding(a);
}

Value KeyBindings::get_binding(const std::string& action) const {
    if (!input_.has_action(action)) return Value::array();
    for (const auto& e : input_.action_events(action)) {
        if (auto* k = platform::event_as<platform::KeyEvent>(*e))
            return key_binding(k->physical_key != 0 ? k->physical_key : static_cast<int>(k->keycode));
        if (auto* m = platform::event_as<platform::MouseButtonEvent>(*e)) return mouse_binding(m->button);
    }
    return Value::array();
}

void KeyBindings::set_action_binding(const std::string& action, const Value& binding) {
    if (!binding.is_array() || binding.size() < 2 || !input_.has_action(action)) return;
    input_.action_erase_events(action);
    const int code = static_cast<int>(platform::value::to_int(binding[1]));
    if (platform::value::to_string(binding[0]) == "mouse") {
        platform::MouseButtonEvent e;
        e.button = code;
        input_.action_add_event(action, e);
    } else {
        platform::KeyEvent e;
        e.physical_key = code;
        input_.action_add_event(action, e);
    }
}

std::string KeyBindings::binding_text(const Value& b) {
    if (!b.is_array() || b.size() < 2) return "-";
    const int code = static_cast<int>(platform::value::to_int(b[1]));
    if (platform::value::to_string(b[0]) == "mouse") {
        switch (code) {
            case platform::MOUSE_LEFT:
                return "LMB";
            case platform::MOUSE_RIGHT:
                return "RMB";
            case platform::MOUSE_MIDDLE:
                return "MMB";
            case platform::MOUSE_EXTRA1:
                return "MOUSE 4";
            case platform::MOUSE_EXTRA2:
                return "MOUSE 5";
            default:
                return platform::strformat("MOUSE %d", code);
        }
    }
    // The name of what the current layout produces at that position.
    std::string name = platform::Input::physical_key_name(code);
    if (name.empty()) name = platform::Input::keycode_name(code);
    return name.empty() ? "-" : upper(name);
}

void KeyBindings::set_keybind(const std::string& action, const Value& binding) {
    // Only the player's own actions: any other name would take the key from one of them and leave
    // that action with nothing.
    if (!is_valid_binding(binding) || !is_rebindable(action)) return;
    take_binding(action, Value::array({binding[0], platform::value::to_int(binding[1])}));
    save_keybinds();
}

void KeyBindings::take_binding(const std::string& action, const Value& wanted) {
    const Value previous = get_binding(action);
    for (const auto& other : REBINDABLE_ACTIONS()) {
        if (other == action || get_binding(other) != wanted) continue;
        Value replacement = is_valid_binding(previous) ? previous : default_binds_[other];
        if (!is_valid_binding(replacement) || replacement == wanted) {
            input_.action_erase_events(other);
        } else {
            set_action_binding(other, replacement);
        }
    }
    set_action_binding(action, wanted);
}

void KeyBindings::reset_keybinds() {
    for (const auto& a : REBINDABLE_ACTIONS()) {
        auto it = default_binds_.find(a);
        if (it != default_binds_.end()) set_action_binding(a, it->second);
    }
    save_keybinds();
}

void KeyBindings::save_keybinds() {
    if (!set_value) return;
    Value custom = Value::object();
    for (const auto& a : REBINDABLE_ACTIONS()) {
        const Value current = get_binding(a);
        auto it = default_binds_.find(a);
        const Value def = it != default_binds_.end() ? it->second : Value::array();
        if (current != def) custom[a] = current;
    }
    set_value("keybinds", custom);
}

void KeyBindings::apply_saved_keybinds() {
    if (!get_value) return;
    const Value saved = get_value("keybinds", Value::object());
    if (!saved.is_object()) return;
    for (const auto& [name, binding] : saved.items()) {
        if (!is_rebindable(name)) continue;
        if (is_valid_binding(binding)) {
            // A saved key another action holds moves that action to this one's key, as rebinding in
            // the menu does: two actions on one key would let a later rebinding leave one unbound.
            take_binding(name, Value::array({binding[0], platform::value::to_int(binding[1])}));
        } else {
            auto it = default_binds_.find(name);
            if (it != default_binds_.end() && is_valid_binding(it->second)) take_binding(name, it->second);
        }
    }
}

}  // namespace vantrel
