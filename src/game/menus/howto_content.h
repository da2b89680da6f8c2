#pragma once
// The data of the information panels over the main menu: the how-to tabs and rows, the credit lines,
// and the key expansion (the words each action stands for in touch mode are in action_texts.h).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/action_texts.h"

namespace vantrel {

// One how-to row: the key strip's text on desktop and in touch mode, the explanation on desktop and
// (when there is one) in touch mode. Any text may hold action placeholders such as "{jump}".
struct HowtoEntry {
    std::string desktop_key;
    std::string touch_key;
    std::string desktop_text;
    std::string touch_text;  // empty: touch mode shows the desktop text
    bool has_touch_text() const { return !touch_text.empty(); }
};

struct HowtoTab {
    std::string title;
    std::vector<HowtoEntry> entries;
};

// The five tabs in order: BASICS, MOVE, COMBAT, RUNES, HUD.
const std::vector<HowtoTab>& howto_content();


// The credit lines, row 1 first.
inline constexpr std::array<const char*, 12> CREDIT_ROWS{
    "Name: Vantrel",
    "Version: 0.0.16",
    "Release Type: Prototype",
    "Developer: Orbisk (Oren Bisk)",
    "Engine: Vantrel Platform 0.1.0 (MIT License)",
    "Brush, Ink FX & UI Art: Orbisk",
    "Music & Sound: Orbisk",
    "Character Models: VRoid Studio",
    "Character Animations: Mixamo",
    "Extra Animations: Orbisk",
    "Weapon Models: Orbisk (designs: Orbisk)",
    "Fonts: DejaVu Sans, Kaushan Script",
};
inline constexpr std::array<float, 12> CREDIT_OFFSETS{0, 8, -4, 6, -6, 4, -2, 7, -5, 3, -3, 5};  // px
inline constexpr std::array<float, 12> CREDIT_ANGLES{-0.6f, 0.5f, -0.4f, 0.7f, -0.5f, 0.4f,
                                                     -0.7f, 0.5f, -0.4f, 0.6f, -0.5f, 0.4f};  // degrees

// Replaces every action placeholder and, with the "buttons" touch layout, the tap phrases. binding_text
// gives an action's desktop key text; touch selects the touch words.
template <class BindingText>
std::string expand_action_keys(std::string text, bool touch, bool buttons_layout, const BindingText& binding_text) {
    auto replace_all = [&text](std::string_view from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    for (const ActionText& t : ACTION_TEXTS) {
        const std::string placeholder = "{" + std::string(action_name(t.action)) + "}";
        if (text.find(placeholder) == std::string::npos) continue;
        std::string with;
        if (touch)
            with = buttons_layout && t.action == Action::Attack ? TOUCH_ATTACK_BUTTONS : t.touch_name;
        else
            with = binding_text(t.action);
        replace_all(placeholder, with);
    }
    if (touch && buttons_layout) {
        replace_all("TAP RIGHT", "ATTACK");
        replace_all("HOLD RIGHT", "hold ATTACK");
        replace_all("tap the right side to fire", "press ATTACK to fire");
    }
    return text;
}

}  // namespace vantrel
