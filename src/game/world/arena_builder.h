#pragma once
// ArenaBuilder: builds the arena under a parent node (Main) once at start-up: the sky and ambient light,
// the sun, and every piece of ArenaLayout as meshes, outline hulls and static collision bodies on the
// world layer, with the climbable pieces in the "climbable" group. It keeps the handles that the day
// and night themes and the graphics quality change later, and knows the fighters' spawn points.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "game/world/arena_layout.h"
#include "game/world/collision_layers.h"
#include "platform/core/maths.h"
#include "platform/core/ref.h"
#include "platform/physics/shape.h"
#include "platform/render/environment.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {
class Node;
class Node3D;
class Random;
class DirectionalLight3D;
class StaticBatch3D;
class WorldEnvironment;
}  // namespace platform

namespace vantrel {

class RainEmitter;

class ArenaBuilder {
public:
    // The collision layers are in collision_layers.h.
    static constexpr const char* CLIMBABLE_GROUP = "climbable";

    // ---- where the round puts the fighters, feet on the floor
    // The player's point sits 0.25 m east of (-11.5, 0, 13.2): there a fighter's 0.31 m capsule would
    // start 0.18 m deep in the west alley wall, whose east face is at x = -11.63.
    static constexpr glm::vec3 PLAYER_SPAWN{-11.25f, 0.0f, 13.2f};
    static constexpr glm::vec3 ENEMY_SPAWN{11.5f, 0.0f, -13.2f};
    // The player's camera starts this high above its fighter, turned by CAMERA_START_YAW (looking toward +z).
    static constexpr float CAMERA_START_HEIGHT = 1.7f;  // m
    static constexpr float CAMERA_START_YAW = platform::PI;

    // The kinds of small decor hidden at the lowest graphics quality.
    static const std::vector<std::string>& DECOR_DETAIL_NAMES();

    // rng draws the graffiti rolls and drips (differing between runs unless seeded).
    explicit ArenaBuilder(platform::Random& rng);
    ~ArenaBuilder();
    ArenaBuilder(const ArenaBuilder&) = delete;
    ArenaBuilder& operator=(const ArenaBuilder&) = delete;

    // How textures are found by resource path (null when missing); the shared texture cache by default.
    using TextureLoader = std::function<platform::TexturePtr(const std::string& path)>;
    void set_texture_loader(TextureLoader loader) { loader_ = std::move(loader); }

    // Builds everything as children of parent, in build order. Builds once; later calls do nothing.
    void _build_world(platform::Node& parent);
    bool is_built() const { return layout_ != nullptr; }

    // The layout that was built (null before _build_world) and the node made for each of its pieces.
    const ArenaLayout* layout() const { return layout_.get(); }
    platform::Node3D* node_of(int piece) const;
    // Every node made for pieces of this name.
    std::vector<platform::Node3D*> nodes_named(const std::string& name) const;

    // ---- theme: "night" exactly gives the night colours, any other text the day ones
    static std::string resolve_theme(const std::string& theme);
    // Sets the sky, the ambient light and the sun for the theme; returns the theme applied.
    std::string set_arena_theme(const std::string& theme);
    const std::string& arena_theme() const { return arena_theme_; }

    // The night's neon signs: per sign a halo, an outer and an inner tube and a light, in that order.
    // Built on the first switch to night, shown at night and hidden by day; empty before.
    const std::vector<platform::Ref<platform::Node3D>>& _night_nodes() const { return night_nodes_; }
    // Graphics level 0..2: at 0 only every other sign light (the 1st, 3rd, 5th) stays lit at night and
    // no rain falls; the rain has its full count of drops at 2 and 200 at 1.
    void apply_night_quality(int quality);
    // The night's rain (null before the first night) and the per-frame move that keeps it 9 m above
    // the camera while it falls.
    RainEmitter* _rain() const { return rain_.get(); }
    void _update_rain_position(const glm::vec3& camera_position);
    // Mobile platforms get half the rain.
    bool mobile_platform = false;

    // Shows or hides the visible pieces of the DECOR_DETAIL_NAMES kinds (collision stays).
    void set_decor_details_visible(bool visible);

    // ---- the handles the theme switch edits
    platform::Environment* _environment() const;
    platform::ProceduralSky* _sky_material() const;
    platform::DirectionalLight3D* _sun() const;

    // ---- materials (each call makes a new one)
    platform::MaterialPtr _manga_material(glm::vec4 color, bool use_halftone = true) const;
    platform::MaterialPtr _outline_world_material() const;
    platform::MaterialPtr _decor_material(glm::vec4 color, const platform::TexturePtr& texture = nullptr,
                                          float triplanar_scale = 0.0f, bool unshaded = false) const;
    platform::MaterialPtr _facade_material() const;
    // Sets the material of every mesh child of the body except its "Outline" hull.
    static void _set_body_material(platform::Node& body, const platform::MaterialPtr& material);

    // ---- meshes (shared between pieces of the same size)
    platform::MeshPtr _box(glm::vec3 size);
    platform::MeshPtr _cylinder(float top_radius, float bottom_radius, float height);

    // The area the fighters can reach (the walled square with its roofs and the climbable backdrops
    // behind the walls): the sun's shadow map covers it, whatever the camera does.
    static constexpr glm::vec3 SHADOW_BOX_MIN{-27.5f, -0.5f, -23.8f};
    static constexpr glm::vec3 SHADOW_BOX_MAX{27.5f, 22.6f, 18.4f};
    // The drawing of every static piece is merged per material and per square of this side (m): the
    // arena falls into four quarters (the squares meet at its centre), each with its ring of skyline.
    static constexpr float BATCH_CELL_SIZE = 48.0f;
    // The node that draws the static pieces merged (null before _build_world).
    platform::StaticBatch3D* _static_batch() const;

    static constexpr float HALFTONE_UV_SCALE = 12.0f;
    static constexpr glm::vec3 OUTLINE_COLOR{0.018f, 0.018f, 0.022f};

private:
    platform::Node3D* make_piece(const ArenaPiece& piece, platform::Node& parent);
    platform::MaterialPtr material_for(const ArenaMaterialDesc& desc) const;
    platform::MeshPtr mesh_for(const ArenaPiece& piece);
    platform::ShapePtr shape_for(const ArenaPiece& piece);
    void load_textures();
    void build_night_dressing();

    platform::TexturePtr load(const std::string& path) const;
    // The pieces' materials: one object per distinct setting, shared by every piece that has it.
    platform::MaterialPtr shared_material(const ArenaMaterialDesc& desc) const;
    const platform::MaterialPtr& shared_outline_material() const;

    platform::Random& rng_;
    TextureLoader loader_;
    std::unique_ptr<ArenaLayout> layout_;
    std::vector<platform::Ref<platform::Node3D>> nodes_;
    platform::Ref<platform::WorldEnvironment> environment_node_;
    platform::Ref<platform::DirectionalLight3D> sun_;
    std::string arena_theme_ = "day";
    platform::Node* parent_ = nullptr;
    std::vector<platform::Ref<platform::Node3D>> night_nodes_;
    std::vector<platform::Ref<platform::Node3D>> sign_lights_;
    platform::Ref<RainEmitter> rain_;
    int night_quality_ = 2;

    platform::TexturePtr halftone_, facade_;
    std::vector<platform::TexturePtr> splats_;
    std::map<std::tuple<float, float, float>, platform::MeshPtr> boxes_, cylinders_;
    std::map<std::tuple<float, float, float>, platform::ShapePtr> shapes_;
    mutable std::map<std::tuple<int, float, float, float, float, bool, std::string, int, float, bool, float, bool>,
                     platform::MaterialPtr>
        materials_;
    mutable platform::MaterialPtr outline_material_;
    platform::Ref<platform::StaticBatch3D> batch_;
};

}  // namespace vantrel
