#pragma once
// The playable characters and the ink colours. Look-ups never fail: an unknown id or an index out of
// range falls back to a valid row.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

struct WorldLooks;

struct CharacterStats {
    float hp = 1.0f;
    float speed = 1.0f;
    float power = 1.0f;
    float jump = 1.0f;   // optional in the table: 1.0 when a row has none
    float hover = 1.0f;  // likewise
};

// The procedural brush's shape; the brush builder reads it with its own defaults.
struct BrushStyle {
    float head = 0.132f;
    float belly = 0.36f;
    float point = 0.85f;
    float handle = 0.029f;
    std::vector<float> nodes{0.05f, 0.42f};
    int wrap = 0;
};

// [pitch degrees, yaw degrees, roll degrees, slide metres]
using GripAdjust = std::array<float, 4>;

struct RosterEntry {
    std::string id;
    std::string ability;
    CharacterStats stats;
    GripAdjust grip{0, 0, 0, 0};
    std::string name;
    std::string tagline;
    std::string fbx;
    std::string dir;
    std::string portrait;
    float brush_scale = 1.0f;
    BrushStyle brush_style;
    // Mesh-part key ("Body", "Face", "Hair", tried in this order) to texture base names by surface index.
    std::vector<std::pair<std::string, std::vector<std::string>>> surfaces;
};

struct InkColorEntry {
    std::string name;
    glm::vec4 color;
};

class CharacterRoster {
public:
    CharacterRoster() = delete;

    static const std::vector<RosterEntry>& LIST();
    static constexpr const char* DEFAULT_ID = "nova";
    static const std::array<InkColorEntry, 3>& INK_COLORS();
    static const std::array<glm::vec4, 4>& ENEMY_FALLBACK_COLORS();
    static const std::array<glm::vec4, 6>& COLORBLIND_INKS();
    static constexpr int INK_COLOR_COUNT = 3;

    static const RosterEntry& get_entry(std::string_view character_id);
    static int index_of(std::string_view character_id);
    static int clamp_ink_index(int index);
    static glm::vec4 ink_color(int index);
    static const std::string& ink_name(int index);
    // The colour to show for `color`: itself, or with the world's colour-blind palette on, the palette
    // entry of nearest hue (the earlier one on ties).
    static glm::vec4 shown_ink(const glm::vec4& color, const WorldLooks& looks);
    static glm::vec4 display_color(int index, const WorldLooks& looks);
    static GripAdjust default_grip(std::string_view character_id);

    // HSV hue on a 0..1 circle (0 for greys), and the distance of two hues round that circle (0 to 0.5).
    static float hue(const glm::vec4& color);
    static float hue_distance(const glm::vec4& a, const glm::vec4& b);
};

}  // namespace vantrel
