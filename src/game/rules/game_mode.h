#pragma once
// The game modes. Inside the game a mode is this enum; its name is used only in the settings file and
// in network messages.
#include <array>
#include <optional>
#include <string_view>

namespace vantrel {

enum class GameMode : unsigned char { Duel, Turf, Splash, Wells, Training };

inline constexpr std::array<std::string_view, 5> GAME_MODE_NAMES{"duel", "turf", "splash", "wells", "training"};

constexpr std::string_view game_mode_name(GameMode m) { return GAME_MODE_NAMES[static_cast<std::size_t>(m)]; }

constexpr std::optional<GameMode> game_mode_from_name(std::string_view name) {
    for (std::size_t i = 0; i < GAME_MODE_NAMES.size(); ++i)
        if (GAME_MODE_NAMES[i] == name) return static_cast<GameMode>(i);
    return std::nullopt;
}

// Turf and splash score painted floor.
constexpr bool is_paint_mode(GameMode m) { return m == GameMode::Turf || m == GameMode::Splash; }

}  // namespace vantrel
