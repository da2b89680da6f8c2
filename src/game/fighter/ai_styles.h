#pragma once
// The rival's fighting styles. Inside the game a style is an enum value; its name is used only where it
// crosses a boundary (the headless runner's options and reports). One table gives each style its name,
// its display name, its ink and its contour; Main rolls the rival's style from the same table.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace vantrel {

enum class AiStyle : unsigned char {
    Duelist,
    RuneCaster,
    Counter,
};

inline constexpr std::size_t AI_STYLE_COUNT = 3;

struct AiStyleEntry {
    AiStyle style;
    std::string_view id;
    std::string_view display_name;
    glm::vec4 ink;
    float outline;  // m: the contour's width on the rival's body
};

// The one table, indexed by the enum; also the roll list for a new rival.
inline constexpr std::array<AiStyleEntry, AI_STYLE_COUNT> AI_STYLES{{
    {AiStyle::Duelist, "duelist", "DUELIST", {0.18f, 0.9f, 0.28f, 1.0f}, 0.018f},
    {AiStyle::RuneCaster, "rune_caster", "RUNE CASTER", {0.1f, 0.78f, 0.74f, 1.0f}, 0.013f},
    {AiStyle::Counter, "counter", "COUNTER FIGHTER", {0.72f, 0.86f, 0.2f, 1.0f}, 0.021f},
}};

constexpr std::size_t ai_style_index(AiStyle s) { return static_cast<std::size_t>(s); }

static_assert([] {
    for (std::size_t i = 0; i < AI_STYLE_COUNT; ++i)
        if (ai_style_index(AI_STYLES[i].style) != i) return false;
    return true;
}(), "AI_STYLES lists the styles in the enum's order");

constexpr const AiStyleEntry& ai_style_entry(AiStyle s) { return AI_STYLES[ai_style_index(s)]; }

constexpr std::string_view ai_style_name(AiStyle s) { return ai_style_entry(s).id; }

constexpr std::optional<AiStyle> ai_style_from_name(std::string_view name) {
    for (const AiStyleEntry& e : AI_STYLES)
        if (e.id == name) return e.style;
    return std::nullopt;
}

// A name from outside: anything but the three ids is the duelist.
constexpr AiStyle ai_style_or_duelist(std::string_view name) {
    return ai_style_from_name(name).value_or(AiStyle::Duelist);
}

}  // namespace vantrel
