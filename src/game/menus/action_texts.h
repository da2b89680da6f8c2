#pragma once
// What the menus print for each rebindable action: its row label in the controls panel and its word in
// touch mode (the how-to's placeholders become these words on a touch screen). One row per action, in
// the rebindable actions' own order, which the compiler holds the table to.
#include <array>
#include <cstddef>

#include "game/input/input_action.h"

namespace vantrel {

struct ActionText {
    Action action;
    const char* control_label;  // the controls panel's row
    const char* touch_name;     // the action's word in touch mode
};

inline constexpr std::array<ActionText, REBINDABLE_ACTIONS.size()> ACTION_TEXTS{{
    {Action::MoveForward, "Move forward", "UP"},
    {Action::MoveBack, "Move back", "DOWN"},
    {Action::MoveLeft, "Move left", "LEFT"},
    {Action::MoveRight, "Move right", "RIGHT"},
    {Action::Jump, "Jump / hover", "JUMP"},
    {Action::Sneak, "Sneak  (tap twice: dash)", "HOLD STICK"},
    {Action::Charge, "Charge Ki", "HOLD RUNE"},
    {Action::Skill, "Runes", "RUNE"},
    {Action::Attack, "Attack  (hold: charge)", "TAP"},
    {Action::HeavyAttack, "Jump attack", "SPLASH"},
}};
inline constexpr const char* TOUCH_ATTACK_BUTTONS = "ATTACK";  // "attack" in the "buttons" touch layout

constexpr bool action_texts_follow_rebindable_actions() {
    for (std::size_t i = 0; i < REBINDABLE_ACTIONS.size(); ++i)
        if (ACTION_TEXTS[i].action != REBINDABLE_ACTIONS[i]) return false;
    return true;
}
static_assert(action_texts_follow_rebindable_actions(), "one row per rebindable action, in their order");

}  // namespace vantrel
