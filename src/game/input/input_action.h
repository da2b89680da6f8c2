#pragma once
// The game's input actions. Inside the game an action is an enum value and a set of them a bitset;
// the names below are used only where an action crosses a boundary: the platform's action map, the
// settings file's key bindings and the online input messages.
#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// In the order the game creates them in the action map.
enum class Action : unsigned char {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    Dash,
    Jump,
    Skill,
    Charge,
    Sneak,
    Attack,
    HeavyAttack,
};

inline constexpr std::size_t ACTION_COUNT = 11;
using ActionSet = std::bitset<ACTION_COUNT>;

// The one table of names, indexed by the enum.
inline constexpr std::array<std::string_view, ACTION_COUNT> ACTION_NAMES{
    "move_forward", "move_back", "move_left", "move_right", "dash",         "jump",
    "skill",        "charge",    "sneak",     "attack",     "heavy_attack",
};

// The actions a fighter asks its input sources about, in the order the online input message lists them.
inline constexpr std::array<Action, 10> FIGHTER_ACTIONS{
    Action::MoveForward, Action::MoveBack, Action::MoveLeft, Action::MoveRight, Action::Jump,
    Action::Sneak,       Action::Charge,   Action::Attack,   Action::HeavyAttack, Action::Dash,
};

// The actions the player may rebind, in the controls menu's order.
inline constexpr std::array<Action, 10> REBINDABLE_ACTIONS{
    Action::MoveForward, Action::MoveBack, Action::MoveLeft, Action::MoveRight, Action::Jump,
    Action::Sneak,       Action::Charge,   Action::Skill,    Action::Attack,    Action::HeavyAttack,
};

constexpr std::size_t action_index(Action a) { return static_cast<std::size_t>(a); }

constexpr std::string_view action_name(Action a) { return ACTION_NAMES[action_index(a)]; }

// The name as a string, for the platform's action map (which looks actions up by string).
inline const std::string& action_string(Action a) {
    static const std::array<std::string, ACTION_COUNT> names = [] {
        std::array<std::string, ACTION_COUNT> out;
        for (std::size_t i = 0; i < ACTION_COUNT; ++i) out[i] = std::string(ACTION_NAMES[i]);
        return out;
    }();
    return names[action_index(a)];
}

constexpr std::optional<Action> action_from_name(std::string_view name) {
    for (std::size_t i = 0; i < ACTION_COUNT; ++i)
        if (ACTION_NAMES[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

constexpr bool is_fighter_action(Action a) {
    for (Action f : FIGHTER_ACTIONS)
        if (f == a) return true;
    return false;
}

constexpr bool is_rebindable(Action a) {
    for (Action r : REBINDABLE_ACTIONS)
        if (r == a) return true;
    return false;
}

}  // namespace vantrel
