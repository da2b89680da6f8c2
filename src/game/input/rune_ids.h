#pragma once
// The six runes a fighter can cast, in the order the drawing pad tries them (which is also the order
// of its tie-breaks). Inside the game a rune is an enum value; its name is used where it crosses a
// boundary (casts sent online, the fighter's skill names, effects that take a symbol name).
#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vantrel {

enum class RuneId : unsigned char { Slash, Lightning, Circle, Bind, Wave, Projectile };

inline constexpr std::size_t RUNE_COUNT = 6;
using RuneSet = std::bitset<RUNE_COUNT>;

struct RuneRow {
    RuneId id;
    std::string_view name;
    int cost;                      // ki
    std::string_view prompt;       // the pad's card title and the start of its messages
    std::string_view description;  // the card's line under the title
};

// The one table of runes, indexed by the enum.
inline constexpr std::array<RuneRow, RUNE_COUNT> RUNE_ROWS{{
    {RuneId::Slash, "slash", 100, "ULT CANNON", "4 cannon runes + final blast"},
    {RuneId::Lightning, "lightning", 70, "LIGHTNING", "Dash-strike through your path"},
    {RuneId::Circle, "circle", 50, "RUNE SHIELD", "Rune shield - parries 1st hit"},
    {RuneId::Bind, "bind", 60, "BIND", "Ink rings lock the target"},
    {RuneId::Wave, "wave", 65, "WAVE", "Rolling ink wave, knocks down"},
    {RuneId::Projectile, "projectile", 45, "RUNE SHOTS", "2-4 aimed rune shots"},
}};

constexpr std::size_t rune_index(RuneId r) {
    return static_cast<std::size_t>(r);
}
constexpr const RuneRow& rune_row(RuneId r) {
    return RUNE_ROWS[rune_index(r)];
}
constexpr std::string_view rune_name(RuneId r) {
    return rune_row(r).name;
}

constexpr std::optional<RuneId> rune_from_name(std::string_view name) {
    for (const RuneRow& row : RUNE_ROWS)
        if (row.name == name) return row.id;
    return std::nullopt;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < RUNE_COUNT; ++i)
            if (rune_index(RUNE_ROWS[i].id) != i) return false;
        return true;
    }(),
    "RUNE_ROWS is indexed by RuneId");

}  // namespace vantrel
