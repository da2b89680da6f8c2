#pragma once
// ArenaLayout: the whole urban block as data, in build order: floor and walls, the fighting space
// (cover, ramps, roofs, towers, skybridges, steps), the presentation boxes and the art pass (skyline,
// backdrop facades, murals, graffiti, ladders, rooftop props, poles and cables, floor details).
// Making the list touches no node, so it can be checked without a renderer or a physics world.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/world/arena_piece.h"

namespace platform {
class Random;
}

namespace vantrel {

class ArenaLayout {
public:
    // ---- palette (RGB, alpha 1)
    static constexpr glm::vec4 FLOOR{0.95f, 0.95f, 0.94f, 1.0f};
    static constexpr glm::vec4 WALL{0.91f, 0.91f, 0.9f, 1.0f};
    static constexpr glm::vec4 WHITE{0.92f, 0.92f, 0.91f, 1.0f};
    static constexpr glm::vec4 PALE{0.82f, 0.82f, 0.81f, 1.0f};
    static constexpr glm::vec4 BLACK{0.055f, 0.055f, 0.065f, 1.0f};
    static constexpr glm::vec4 CONCRETE{0.86f, 0.86f, 0.85f, 1.0f};
    static constexpr glm::vec4 DARK{0.06f, 0.06f, 0.07f, 1.0f};
    static constexpr glm::vec4 STEEL{0.55f, 0.56f, 0.58f, 1.0f};
    static constexpr glm::vec4 DETAIL_BLACK{0.05f, 0.05f, 0.06f, 1.0f};
    static constexpr glm::vec4 DETAIL_PALE{0.94f, 0.94f, 0.93f, 1.0f};
    static constexpr glm::vec4 DETAIL_MID{0.84f, 0.84f, 0.83f, 1.0f};
    static constexpr glm::vec4 INK_DARK{0.03f, 0.03f, 0.035f, 1.0f};
    static constexpr glm::vec4 LADDER{0.07f, 0.07f, 0.08f, 1.0f};
    static constexpr glm::vec4 AC_BODY{0.66f, 0.66f, 0.68f, 1.0f};
    static constexpr glm::vec4 AC_DETAIL{0.06f, 0.06f, 0.07f, 1.0f};
    static constexpr glm::vec4 CABLE{0.04f, 0.04f, 0.05f, 1.0f};
    static constexpr glm::vec4 MANHOLE_INNER{0.32f, 0.32f, 0.34f, 1.0f};

    // A block gets an outline hull (and may take halftone) only when its red is above this.
    static constexpr float OUTLINE_RED_MIN = 0.2f;
    static constexpr float BOX_OUTLINE_SCALE = 1.012f;
    static constexpr float DECOR_OUTLINE_SCALE = 1.02f;
    static constexpr float WALL_QUAD_LIFT = 0.03f;    // m off the surface
    static constexpr float LADDER_RUNG_STEP = 0.32f;  // m
    static constexpr int CABLE_SEGMENTS = 14;

    static constexpr const char* WORLD_FOLDER = "assets/world/";
    static constexpr const char* HALFTONE_TEXTURE = "assets/world/halftone.png";
    static constexpr const char* FACADE_TEXTURE = "assets/world/facade.png";
    static constexpr const char* INK_FOLDER = "assets/ink/";
    static constexpr int SPLAT_TEXTURE_COUNT = 8;  // "splat_1.png" .. "splat_8.png"

    // Builds the list. splat_textures is how many graffiti textures loaded (none: no graffiti and no
    // drips); rng draws the graffiti rolls and the drips.
    ArenaLayout(platform::Random& rng, int splat_textures);

    const std::vector<ArenaPiece>& pieces() const { return pieces_; }
    // The world transform of a piece (through its parents).
    platform::Transform3D world_transform(int index) const;
    // The first piece with this name, or -1.
    int find(const std::string& name) const;
    std::vector<int> find_all(const std::string& name) const;

    // ---- the pieces' makers (each appends and returns the new piece's index)
    int _add_box_world(const std::string& node_name, glm::vec3 pos, glm::vec3 box_size, glm::vec4 color,
                       bool use_halftone = false);
    int _add_ramp_world(const std::string& node_name, glm::vec3 pos, glm::vec3 box_size,
                        glm::vec3 rotation_deg, glm::vec4 color);
    int _add_visual_box(const std::string& node_name, glm::vec3 pos, glm::vec3 box_size, glm::vec4 color,
                        bool use_halftone = false, glm::vec3 rotation_deg = glm::vec3(0.0f));
    int _add_decor_mesh(const std::string& node_name, ArenaMeshShape mesh, glm::vec3 mesh_size, glm::vec3 pos,
                        const ArenaMaterialDesc& material, bool outline = false,
                        glm::vec3 rotation_deg = glm::vec3(0.0f));
    void _add_solid_cylinder(const std::string& node_name, glm::vec3 pos, float radius, float height,
                             const ArenaMaterialDesc& material);
    int _add_wall_quad(const std::string& node_name, glm::vec3 pos, glm::vec3 normal, glm::vec2 size,
                       const ArenaMaterialDesc& material, float roll_deg = 0.0f);
    void _add_ladder(glm::vec3 base, glm::vec3 normal, float height);
    void _add_ac_unit(glm::vec3 center);
    void _add_cable(glm::vec3 a, glm::vec3 b, float sag);

    // ---- materials as data
    static ArenaMaterialDesc manga(glm::vec4 color, bool use_halftone = false);
    static ArenaMaterialDesc decor(glm::vec4 color, bool unshaded = false);
    static ArenaMaterialDesc facade();

    // The basis of a quad lying on a surface with this normal: columns (right, up, normal).
    static glm::mat3 wall_quad_basis(glm::vec3 normal);
    // A point of a hanging cable at t in 0..1.
    static glm::vec3 cable_point(glm::vec3 a, glm::vec3 b, float sag, float t);
    // Heights above the ladder's base of its rungs.
    static std::vector<float> ladder_rung_heights(float height);
    static glm::mat3 basis_from_degrees(glm::vec3 rotation_deg);

private:
    void _build_world();
    void _build_cover_layout();
    void _add_presentation_details();
    void _add_art_pass();
    void add_skyline();
    void add_backdrops();
    void add_murals();
    void add_graffiti();
    void add_rooftop_props();
    void add_poles_and_cables();
    void add_floor_details();
    int push(ArenaPiece piece);

    platform::Random& rng_;
    int splat_textures_ = 0;
    std::vector<ArenaPiece> pieces_;
};

}  // namespace vantrel
