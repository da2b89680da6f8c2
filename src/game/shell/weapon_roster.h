#pragma once
// The melee weapons and the splash guns. Look-ups fall back to the first row; two runes belong to the
// brush alone. build_melee (weapon_fitting.cpp) turns a blade model into a weapon held like the brush.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

struct WeaponEntry {
    std::string id;
    std::string name;
    std::string tagline;
    std::string model;            // empty for the brush
    std::string handle = "max";   // which end of the long axis holds the handle
    float grip = 0.08f;           // fraction of the length from the handle end
    float length = 1.5f;          // m
    float edge = 1.0f;            // side of the wide axis the edge faces
    float roll = 0.0f;            // degrees
    // Multipliers; a row that lacks one reads 1.0.
    std::optional<float> speed, damage, reach, arc, knock, paint, lunge, ribbon, pitch;
    std::optional<glm::vec3> carry;  // [forward, up, side] while carried

    float stat(std::string_view key) const;
};

struct GunEntry {
    std::string id;
    std::string name;
    std::string tagline;
    std::string model;  // the blaster is built from primitives
    std::optional<float> interval, cost, damage, speed, spread, paint;

    // A value the row lacks reads as the default gun's, then 1.0.
    float stat(std::string_view key) const;
};

class WeaponRoster {
public:
    WeaponRoster() = delete;

    static const std::vector<WeaponEntry>& LIST();
    static const std::vector<GunEntry>& GUNS();
    static constexpr const char* DEFAULT_ID = "brush";
    static constexpr const char* DEFAULT_GUN = "blaster";
    static const std::array<std::string, 2>& BRUSH_ONLY_RUNES();
    static constexpr const char* PALETTE = "assets/weapons/cyber/CyberPunk-Color_Pallete.png";
    static constexpr float OUTLINE_WIDTH = 0.011f;

    // The process-wide neon look of the weapons; only the settings store writes it.
    static inline bool neon_look = false;

    static const WeaponEntry& get_entry(std::string_view id);
    static int index_of(std::string_view id);
    static const GunEntry& get_gun(std::string_view id);
    static int gun_index_of(std::string_view id);
    static bool rune_allowed(std::string_view weapon_id, std::string_view rune);
    static std::vector<std::string> locked_runes(std::string_view weapon_id);
    // Grip to tip of a fitted weapon, m.
    static float tip_distance(const WeaponEntry& entry) { return entry.length * (1.0f - entry.grip); }
};

}  // namespace vantrel
