#pragma once
// What is printed on a controller's buttons. The family is told from the controller's name; each family
// prints its own labels on the same positions. Names appear only here (the controller's name coming in,
// the labels going out to menus and hints).
#include <array>
#include <cctype>
#include <initializer_list>
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

enum class PadFamily : unsigned char { Xbox, Sony, Nintendo };

// Button positions: the four face buttons, shoulders, triggers, the right stick's press and Start.
enum class PadPosition : unsigned char { Bottom, Right, Left, Top, L1, R1, L2, R2, R3, Start };
inline constexpr std::size_t PAD_POSITION_COUNT = 10;

// Indexed by PadFamily, then by PadPosition.
inline constexpr std::array<std::array<std::string_view, PAD_POSITION_COUNT>, 3> PAD_LABELS{{
    {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "R3", "MENU"},
    {"\u2715", "\u25CB", "\u25A1", "\u25B3", "L1", "R1", "L2", "R2", "R3", "OPTIONS"},
    {"B", "A", "Y", "X", "L", "R", "ZL", "ZR", "R-STICK", "+"},
}};

constexpr std::string_view pad_label(PadFamily family, PadPosition position) {
    return PAD_LABELS[static_cast<std::size_t>(family)][static_cast<std::size_t>(position)];
}

// Nintendo's fragments are tried first (a "Switch" pad that also names "PS4" is Nintendo's); any other
// name, an empty one included, is an Xbox layout.
inline PadFamily pad_family_of_name(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto holds = [&lower](std::initializer_list<std::string_view> fragments) {
        for (std::string_view f : fragments)
            if (lower.find(f) != std::string::npos) return true;
        return false;
    };
    if (holds({"nintendo", "switch", "joy-con", "joycon", "pro controller"})) return PadFamily::Nintendo;
    if (holds({"ps3", "ps4", "ps5", "dualshock", "dualsense", "sony", "playstation"})) return PadFamily::Sony;
    return PadFamily::Xbox;
}

}  // namespace vantrel
