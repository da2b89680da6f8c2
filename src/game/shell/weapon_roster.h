#pragma once
// The melee weapons and the splash guns. Look-ups fall back to the first row; two runes belong to the
// brush alone. build_melee (weapon_fitting.cpp) turns a blade model into a weapon held like the brush.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/transform.h"
#include "platform/render/geometry.h"

namespace platform {
class Node;
class MeshInstance3D;
class Material;
}  // namespace platform

namespace vantrel {

struct WorldLooks;

struct WeaponEntry {
    std::string id;
    std::string name;
    std::string tagline;
    std::string model{};          // empty for the brush
    std::string handle = "max";   // which end of the long axis holds the handle
    float grip = 0.08f;           // fraction of the length from the handle end
    float length = 1.5f;          // m
    float edge = 1.0f;            // side of the wide axis the edge faces
    float roll = 0.0f;            // degrees
    // Multipliers; a row that lacks one reads 1.0.
    std::optional<float> speed{}, damage{}, reach{}, arc{}, knock{}, paint{}, lunge{}, ribbon{}, pitch{};
    std::optional<glm::vec3> carry{};  // [forward, up, side] while carried

    // A multiplier by its field (stat(&WeaponEntry::reach)): only a stat that exists can be asked for.
    using Stat = std::optional<float> WeaponEntry::*;
    float stat(Stat field) const { return (this->*field).value_or(1.0f); }
};

// A fitted blade: its root node (owned by the caller), grip-to-tip distance and the materials that
// carry the ink colour.
struct MeleeBuild {
    std::unique_ptr<platform::Node> root;
    float tip_distance = 1.4f;
    std::vector<std::shared_ptr<platform::Material>> ink_materials;
};

// A mesh found below a node, with its placement relative to the node the search started from.
struct FoundMesh {
    platform::MeshInstance3D* instance = nullptr;
    platform::Transform3D transform;
};

struct GunEntry {
    std::string id;
    std::string name;
    std::string tagline;
    std::string model{};  // the blaster is built from primitives
    std::optional<float> interval{}, cost{}, damage{}, speed{}, spread{}, paint{};

    // A value by its field (stat(&GunEntry::spread)); one the row lacks reads as the default gun's,
    // then 1.0.
    using Stat = std::optional<float> GunEntry::*;
    float stat(Stat field) const;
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

    static const WeaponEntry& get_entry(std::string_view id);
    static int index_of(std::string_view id);
    static const GunEntry& get_gun(std::string_view id);
    static int gun_index_of(std::string_view id);
    static bool rune_allowed(std::string_view weapon_id, std::string_view rune);
    static std::vector<std::string> locked_runes(std::string_view weapon_id);
    // Grip to tip of a fitted weapon, m.
    static float tip_distance(const WeaponEntry& entry) { return entry.length * (1.0f - entry.grip); }

    // ---- fitting a blade model to the hand
    static void find_meshes(platform::Node* node, const platform::Transform3D& parent_xf, std::vector<FoundMesh>& out);
    static platform::AABB mesh_bounds(const std::vector<FoundMesh>& meshes);
    // The blade's model comes through the world's model reader and takes the world's neon look.
    static MeleeBuild build_melee(const WeaponEntry& entry, const glm::vec4& ink, const WorldLooks& looks);
    // Moves the grip point across the long axis to the middle of the vertices near its cross-section.
    static glm::vec3 _shaft_centre(const std::vector<FoundMesh>& meshes, const glm::vec3& grip_point, int long_axis,
                                   float half_band);
    // The model-to-weapon placement: the grip at the origin, +x toward the tip, +z toward the edge.
    struct Fit {
        int long_axis = 0, thin_axis = 0, wide_axis = 0;
        float scale = 1.0f;
        platform::Transform3D placement;
    };
    static Fit fit_model(const WeaponEntry& entry, const std::vector<FoundMesh>& meshes);
};

}  // namespace vantrel
