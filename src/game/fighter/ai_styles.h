#pragma once
// The rival's fighting styles: one table for the fighter (its ink and name) and for Main (the pick at
// start-up). Look-ups by an unknown id fall back to the first row.
#include <array>
#include <string_view>

#include <glm/glm.hpp>

namespace vantrel {

struct AiStyle {
    std::string_view id;
    std::string_view display_name;
    glm::vec4 ink;
};

inline constexpr std::array<AiStyle, 3> AI_STYLES{{
    {"duelist", "DUELIST", {0.18f, 0.9f, 0.28f, 1.0f}},
    {"rune_caster", "RUNE CASTER", {0.1f, 0.78f, 0.74f, 1.0f}},
    {"counter", "COUNTER FIGHTER", {0.72f, 0.86f, 0.2f, 1.0f}},
}};

constexpr const AiStyle& ai_style_entry(std::string_view id) {
    for (const AiStyle& s : AI_STYLES)
        if (s.id == id) return s;
    return AI_STYLES[0];
}

}  // namespace vantrel
