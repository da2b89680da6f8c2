#pragma once
// The fighter select's tables and its small rules: the modes it offers, the stat bar widths, the
// stick's hysteresis and the wrapping steps. The screen itself is CharacterSelect (character_select.h).
#include <array>
#include <string_view>

#include "game/rules/game_mode.h"

namespace vantrel::select_screen {

// The order is fixed: training stays last, because local versus cycles over the first four only.
inline constexpr std::array<GameMode, 5> SELECT_MODES{GameMode::Duel, GameMode::Wells, GameMode::Turf,
                                                      GameMode::Splash, GameMode::Training};
inline constexpr std::array<const char*, 5> SELECT_MODE_NAMES{"DUEL", "INK WELLS", "INK TURF", "SPLASH", "TRAINING"};
inline constexpr std::array<const char*, 5> SELECT_MODE_SHORT{"DUEL", "WELLS", "TURF", "SPLASH", "TRAINING"};
inline constexpr int VERSUS_MODE_COUNT = 4;

// The row of a saved mode name; 0 (duel) for a name that is not one of them.
constexpr int mode_index_of(std::string_view name) {
    for (std::size_t i = 0; i < SELECT_MODES.size(); ++i)
        if (game_mode_name(SELECT_MODES[i]) == name) return static_cast<int>(i);
    return 0;
}

// index + step wrapped into 0..count-1 (count > 0).
constexpr int wrap_index(int index, int step, int count) {
    const int r = (index + step) % count;
    return r < 0 ? r + count : r;
}

// A stat bar's width in pixels for a stat factor: 62 at 1.0, 220 px per unit of factor, between 24
// and 106. Rounded to the nearest pixel: 0.15 above 1 is 94.99999999999997 in double.
constexpr int stat_bar_width(double factor) {
    double w = 62.0 + (factor - 1.0) * 220.0;
    w = w < 24.0 ? 24.0 : (w > 106.0 ? 106.0 : w);
    return static_cast<int>(w + 0.5);
}

inline constexpr float STICK_PRESS = 0.6f;    // beyond this the stick is pushed
inline constexpr float STICK_RELEASE = 0.3f;  // under this it is back at rest

// The stick's new state (-1, 0 or 1) after a value; between the two thresholds it keeps its state.
constexpr int stick_state(int previous, float value) {
    if (value > STICK_PRESS) return 1;
    if (value < -STICK_PRESS) return -1;
    if (value < STICK_RELEASE && value > -STICK_RELEASE) return 0;
    return previous;
}

}  // namespace vantrel::select_screen
