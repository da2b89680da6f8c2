#include "game/shell/key_bindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/input/input_action.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"

namespace vantrel {

using platform::Value;
namespace key = platform::key;

namespace {

struct DefaultAction {
    Action action;
    enum Kind { None, Key, Mouse } kind;
    int code;
};

// Every action, in creation order, with its default event.
constexpr DefaultAction DEFAULT_ACTIONS[] = {
    {Action::MoveForward, DefaultAction::Key, key::W},
    {Action::MoveBack, DefaultAction::Key, key::S},
    {Action::MoveLeft, DefaultAction::Key, key::A},
    {Action::MoveRight, DefaultAction::Key, key::D},
    {Action::Dash, DefaultAction::None, 0},
    {Action::Jump, DefaultAction::Key, key::SPACE},
    {Action::Skill, DefaultAction::Key, key::R},
    {Action::Charge, DefaultAction::Key, key::LEFT_CTRL},
    {Action::Sneak, DefaultAction::Key, key::LEFT_SHIFT},
    {Action::Attack, DefaultAction::Mouse, platform::MOUSE_LEFT},
    {Action::HeavyAttack, DefaultAction::Mouse, platform::MOUSE_RIGHT},
};
static_assert(std::size(DEFAULT_ACTIONS) == ACTION_COUNT, "every action has its default");

// Ctrl and Shift have a key on each side and the player may reach for either: a binding names the
// left one and holds both. (Alt stays one-sided: on many layouts the right one is AltGr.)
constexpr struct {
    int left;
    int right;
    const char* text;
} TWO_SIDED_KEYS[] = {
    {key::LEFT_CTRL, key::RIGHT_CTRL, "CTRL"},
    {key::LEFT_SHIFT, key::RIGHT_SHIFT, "SHIFT"},
};

// The code a binding stores for a physical key: the left side of a two-sided key.
int binding_key_code(int physical_key) {
    for (const auto& k : TWO_SIDED_KEYS)
        if (physical_key == k.right) return k.left;
    return physical_key;
}

// Mouse buttons the input platform can report (the bits of its button mask).
constexpr int MOUSE_BUTTON_LIMIT = 32;

bool is_rebindable(const std::string& action) {
    const auto a = action_from_name(action);
    return a && vantrel::is_rebindable(*a);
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
            v.push_back(action_string(a.action));
        return v;
    }();
    return list;
}

const std::vector<std::string>& KeyBindings::REBINDABLE_ACTIONS() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (Action a : vantrel::REBINDABLE_ACTIONS)
            v.push_back(action_string(a));
        return v;
    }();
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
    // A code past what the platform numbers could never be pressed, and would wrap into another key
    // on its way to an int.
    const double code = std::trunc(b[1].get<double>());
    const double limit = kind == "key" ? double(key::COUNT) : double(MOUSE_BUTTON_LIMIT);
    return code > 0.0 && code < limit;
}

void KeyBindings::add_binding_events(const std::string& action, const std::string& kind, int code) {
    if (kind == "mouse") {
        platform::MouseButtonEvent e;
        e.button = code;
        input_.action_add_event(action, e);
        return;
    }
    platform::KeyEvent e;
    e.physical_key = code;
    input_.action_add_event(action, e);
    for (const auto& k : TWO_SIDED_KEYS) {
        if (code != k.left) continue;
        e.physical_key = k.right;
        input_.action_add_event(action, e);
    }
}

void KeyBindings::setup_input() {
    for (const auto& a : DEFAULT_ACTIONS) {
        const std::string& name = action_string(a.action);
        if (input_.has_action(name)) continue;
        input_.add_action(name);
        if (a.kind == DefaultAction::Key)
            add_binding_events(name, "key", a.code);
        else if (a.kind == DefaultAction::Mouse)
            add_binding_events(name, "mouse", a.code);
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
            return key_binding(k->physical_key != 0 ? binding_key_code(k->physical_key)
                                                    : static_cast<int>(k->keycode));
        if (auto* m = platform::event_as<platform::MouseButtonEvent>(*e)) return mouse_binding(m->button);
    }
    return Value::array();
}

void KeyBindings::set_action_binding(const std::string& action, const Value& binding) {
    // The old events go only when the new ones can be made: a binding that cannot be honoured never
    // leaves the action without a key.
    if (!is_valid_binding(binding) || !input_.has_action(action)) return;
    input_.action_erase_events(action);
    add_binding_events(action, binding[0].get<std::string>(),
                       static_cast<int>(platform::value::to_int(binding[1])));
}

Value KeyBindings::normalized(const Value& binding) {
    const int code = static_cast<int>(platform::value::to_int(binding[1]));
    const bool mouse = binding[0] == "mouse";
    return mouse ? mouse_binding(code) : key_binding(binding_key_code(code));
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
    for (const auto& k : TWO_SIDED_KEYS)
        if (code == k.left || code == k.right) return k.text;
    // The name of what the current layout produces at that position.
    std::string name = platform::Input::physical_key_name(code);
    if (name.empty()) name = platform::Input::keycode_name(code);
    return name.empty() ? "-" : upper(name);
}

void KeyBindings::set_keybind(const std::string& action, const Value& binding) {
    // Only the player's own actions: any other name would take the key from one of them and leave
    // that action with nothing.
    if (!is_rebindable(action) || !input_.has_action(action) || !is_valid_binding(binding)) return;
    take_binding(action, normalized(binding));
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

Value KeyBindings::custom_keybinds() const {
    Value custom = Value::object();
    for (const auto& a : REBINDABLE_ACTIONS()) {
        const Value current = get_binding(a);
        auto it = default_binds_.find(a);
        const Value def = it != default_binds_.end() ? it->second : Value::array();
        if (current != def) custom[a] = current;
    }
    return custom;
}

void KeyBindings::save_keybinds() {
    if (!set_value) return;
    set_value("keybinds", custom_keybinds());
}

void KeyBindings::apply_saved_keybinds() {
    if (!get_value) return;
    const Value saved = get_value("keybinds", Value::object());
    if (!saved.is_object()) return;
    for (const auto& [name, binding] : saved.items()) {
        if (!is_rebindable(name)) continue;
        if (binding.is_array() && binding.empty()) {
            // Saved unbound (a swap took its key): it stays so, or two actions would share one key.
            input_.action_erase_events(name);
        } else if (is_valid_binding(binding)) {
            // A saved key another action holds moves that action to this one's key, as rebinding in
            // the menu does: two actions on one key would let a later rebinding leave one unbound.
            take_binding(name, normalized(binding));
        } else {
            auto it = default_binds_.find(name);
            if (it != default_binds_.end() && is_valid_binding(it->second)) take_binding(name, it->second);
        }
    }
    // A saved binding that could not be honoured as it stands (a key code no key has, an action that
    // is not the player's) is written back as what the game now uses, not kept in the file for ever.
    if (set_value && custom_keybinds() != saved) save_keybinds();
}

}  // namespace vantrel
