/*
 * Turns a generated list of arena pieces into scene nodes and lights them for day or night.
 * _build_world runs once: it loads the textures, makes the environment and sun, creates the
 * layout, makes one node per piece in list order and merges their drawing into a batch. Later
 * calls change the standing scene: a theme swaps colours and shows or hides the night dressing,
 * which is made on first need, and the quality level thins its lights and rain. Materials,
 * collision shapes and box and cylinder meshes are cached, so altering a cached one alters every
 * piece that uses it.
 */
#include "game/world/arena_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/world/rain_emitter.h"
#include "platform/assets/image.h"
#include "platform/core/node.h"
#include "platform/core/node3d.h"
#include "platform/physics/collision_object.h"
#include "platform/render/light3d.h"
#include "platform/render/static_batch.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

using glm::vec3;
using glm::vec4;

constexpr float DEG = glm::pi<float>() / 180.0f;

// Both themes below fill this by position, so a field added or moved here must be added or moved
// in each of them.
struct ThemeColors {
    vec3 sky_top, sky_horizon, ground_horizon, ground_bottom;
    vec3 ambient;
    float ambient_energy;
    vec3 sun;
    float sun_energy;
};

constexpr ThemeColors kDay{{0.21f, 0.5f, 0.92f},
                           {0.84f, 0.9f, 0.98f},
                           {0.84f, 0.86f, 0.9f},
                           {0.78f, 0.8f, 0.84f},
                           {0.86f, 0.88f, 0.94f},
                           0.6f,
                           {1, 1, 1},
                           1.5f};
// The sun stays on at night as a dim bluish light, energy 0.35 against 1.5 by day; its shadows are
// switched on once in _build_world and stay on.
constexpr ThemeColors kNight{{0.02f, 0.03f, 0.09f}, {0.13f, 0.07f, 0.24f},
                             {0.07f, 0.05f, 0.13f}, {0.03f, 0.03f, 0.06f},
                             {0.3f, 0.32f, 0.55f},  0.22f,
                             {0.62f, 0.72f, 1.0f},  0.35f};

// `face` is a point on the wall and `normal` points away from it; halo, tubes and light are all
// set off from `face` along `normal`.
struct NightSign {
    vec3 face;
    vec3 normal;
    vec3 color;
    float length;  // m
};

// Each normal lies along x or z, which the choice of yaw in build_night_dressing relies on. Order
// matters too: at the lowest quality only the lights at even positions stay lit.
const NightSign kNightSigns[] = {
    {{-4.8f, 3.15f, -11.8f}, {0, 0, 1}, {0.1f, 0.9f, 1.0f}, 2.6f},
    {{11.74f, 3.56f, 7.9f}, {-1, 0, 0}, {1.0f, 0.2f, 0.8f}, 3.2f},
    {{-11.74f, 3.86f, -8.25f}, {1, 0, 0}, {0.6f, 0.3f, 1.0f}, 2.8f},
    {{15.3f, 3.45f, 3.2f}, {-1, 0, 0}, {0.1f, 1.0f, 0.7f}, 2.4f},
    {{5.0f, 3.35f, -17.84f}, {0, 0, 1}, {1.0f, 0.25f, 0.6f}, 2.4f},
    {{-17.0f, 3.05f, 17.84f}, {0, 0, -1}, {0.2f, 0.6f, 1.0f}, 2.6f},
};

// Pitch then turn: the sun shines along (0.362, -0.809, -0.463).
constexpr vec3 SUN_ROTATION_DEG{-54.0f, -38.0f, 0.0f};
constexpr float MANGA_ROUGHNESS = 0.98f;
constexpr float RAIN_HEIGHT = 9.0f;  // m above the camera

}  // namespace

const std::vector<std::string>& ArenaBuilder::DECOR_DETAIL_NAMES() {
    static const std::vector<std::string> names = {"PowerCable",   "GrateBar", "DrainGrate", "Manhole",
                                                   "ManholeInner", "InkDrip",  "AntennaBar", "SkylineTank"};
    return names;
}

ArenaBuilder::ArenaBuilder(platform::Random& rng) : rng_(rng) {}
ArenaBuilder::~ArenaBuilder() = default;

// ---------------------------------------------------------------- materials

platform::MaterialPtr ArenaBuilder::_manga_material(vec4 color, bool use_halftone) const {
    auto m = std::make_shared<platform::StandardMaterial3D>();
    m->albedo_color = color;
    m->roughness = MANGA_ROUGHNESS;
    m->diffuse_mode = platform::DiffuseMode::Toon;
    // Matte: the renderer's highlight at this roughness would still grey the black roof slabs.
    m->specular_mode = platform::SpecularMode::Disabled;
    // Dark colours, judged by red alone, stay plain. The texture must be loaded before the first
    // material is made, since a cached material is not revisited when `halftone_` changes.
    if (use_halftone && halftone_ && color.r > ArenaLayout::OUTLINE_RED_MIN) {
        m->albedo_texture = halftone_;
        m->uv1_scale = vec3(HALFTONE_UV_SCALE);
    }
    return m;
}

platform::MaterialPtr ArenaBuilder::_outline_world_material() const {
    auto m = platform::StandardMaterial3D::unshaded_color(vec4(OUTLINE_COLOR, 1.0f));
    // With front faces culled, only the far inside of the enlarged hull is drawn, so it shows as a
    // rim around the piece instead of covering it.
    m->cull_mode = platform::CullMode::Front;
    m->receive_shadows = false;
    return m;
}

platform::MaterialPtr ArenaBuilder::_decor_material(vec4 color, const platform::TexturePtr& texture,
                                                    float triplanar_scale, bool unshaded) const {
    auto m = std::make_shared<platform::StandardMaterial3D>();
    m->albedo_color = color;
    m->roughness = 1.0f;
    if (texture) {
        m->albedo_texture = texture;
        // Triplanar mapping needs both a texture and a positive scale; with zero the texture uses
        // the mesh's own coordinates.
        if (triplanar_scale > 0.0f) {
            m->uv1_triplanar = true;
            m->uv1_scale = vec3(triplanar_scale);
        }
    }
    if (unshaded)
        m->shading_mode = platform::ShadingMode::Unshaded;
    else
        m->diffuse_mode = platform::DiffuseMode::Toon;
    m->specular_mode = platform::SpecularMode::Disabled;
    return m;
}

platform::MaterialPtr ArenaBuilder::_facade_material() const {
    // A scale of 0.25 spreads one repeat of the facade over 4 units, whatever the size of the
    // block.
    return _decor_material(ArenaLayout::WHITE, facade_, 0.25f, false);
}

// A Manga description is read for its colour and halftone flag alone, and a Facade one for nothing
// but its kind; the remaining fields count only for Decor.
platform::MaterialPtr ArenaBuilder::material_for(const ArenaMaterialDesc& desc) const {
    switch (desc.kind) {
        case ArenaMaterialKind::Manga:
            return _manga_material(desc.color, desc.halftone);
        case ArenaMaterialKind::Facade:
            return _facade_material();
        case ArenaMaterialKind::Decor:
            break;
    }
    platform::TexturePtr texture;
    // A slot wins over a path and wraps around the textures that loaded: with five of them, slot 7
    // picks index 2. When none loaded, the path is tried instead.
    if (desc.texture_slot >= 0 && !splats_.empty())
        texture = splats_[static_cast<size_t>(desc.texture_slot) % splats_.size()];
    else if (!desc.texture.empty())
        texture = load(desc.texture);
    auto base = _decor_material(desc.color, texture, desc.triplanar_scale, desc.unshaded);
    // The cast is unchecked and holds because _decor_material always makes a StandardMaterial3D.
    auto* m = static_cast<platform::StandardMaterial3D*>(base.get());
    // Any threshold from 0 up turns the cut-out on, and it takes precedence over blending even
    // when the colour is translucent; a negative threshold means no cut-out.
    if (desc.alpha_scissor >= 0.0f) {
        m->transparency = platform::Transparency::AlphaScissor;
        m->alpha_scissor_threshold = desc.alpha_scissor;
    } else if (desc.color.a < 1.0f) {
        m->transparency = platform::Transparency::Alpha;
    }
    if (desc.double_sided) m->cull_mode = platform::CullMode::Disabled;
    return base;
}

platform::MaterialPtr ArenaBuilder::shared_material(const ArenaMaterialDesc& desc) const {
    // The key has to contain every field material_for reads. One left out would hand a piece the
    // material of another that differs only in that field. Floats are compared exactly, so nearly
    // equal colours get separate materials.
    const auto key = std::make_tuple(static_cast<int>(desc.kind), desc.color.r, desc.color.g, desc.color.b,
                                     desc.color.a, desc.halftone, desc.texture, desc.texture_slot,
                                     desc.triplanar_scale, desc.unshaded, desc.alpha_scissor, desc.double_sided);
    auto it = materials_.find(key);
    if (it != materials_.end()) return it->second;
    return materials_[key] = material_for(desc);
}

const platform::MaterialPtr& ArenaBuilder::shared_outline_material() const {
    if (!outline_material_) outline_material_ = _outline_world_material();
    return outline_material_;
}

// Replaces the look of one body through the override, leaving the shared material alone for other
// pieces. Hulls are told apart by the name make_piece gives them under a body, so that name must
// stay the same in both places. Only direct children are visited.
void ArenaBuilder::_set_body_material(platform::Node& body, const platform::MaterialPtr& material) {
    for (const auto& child : body.children()) {
        if (child->name() == "Outline") continue;
        if (auto* mesh = dynamic_cast<platform::MeshInstance3D*>(child.get()))
            mesh->material_override = material;
    }
}

// ---------------------------------------------------------------- meshes

platform::MeshPtr ArenaBuilder::_box(vec3 size) {
    auto key = std::make_tuple(size.x, size.y, size.z);
    auto it = boxes_.find(key);
    if (it != boxes_.end()) return it->second;
    return boxes_[key] = platform::box_mesh(size);
}

platform::MeshPtr ArenaBuilder::_cylinder(float top_radius, float bottom_radius, float height) {
    auto key = std::make_tuple(top_radius, bottom_radius, height);
    auto it = cylinders_.find(key);
    if (it != cylinders_.end()) return it->second;
    return cylinders_[key] = platform::cylinder_mesh(top_radius, bottom_radius, height, 16);
}

// The meaning of `mesh_size` depends on the shape: side lengths for a box; top radius, bottom
// radius and height for a cylinder; width and height for a quad. Quads are not cached, so each
// call makes a new one.
platform::MeshPtr ArenaBuilder::mesh_for(const ArenaPiece& piece) {
    switch (piece.mesh) {
        case ArenaMeshShape::Box:
            return _box(piece.mesh_size);
        case ArenaMeshShape::Cylinder:
            return _cylinder(piece.mesh_size.x, piece.mesh_size.y, piece.mesh_size.z);
        case ArenaMeshShape::Quad:
            return platform::quad_mesh({piece.mesh_size.x, piece.mesh_size.y});
        case ArenaMeshShape::None:
            break;
    }
    return nullptr;
}

platform::ShapePtr ArenaBuilder::shape_for(const ArenaPiece& piece) {
    const bool cylinder = piece.shape == ArenaShapeKind::Cylinder;
    // Boxes and cylinders share one map. The -1 in first place marks a cylinder, which no box with
    // sizes of zero or more can match: a cylinder with x 0.5 and y 2 has the key (-1, 2, 0.5),
    // while a box of 1 by 2 by 0.5 has (1, 2, 0.5).
    auto key = std::make_tuple(cylinder ? -1.0f : piece.shape_size.x, piece.shape_size.y,
                               cylinder ? piece.shape_size.x : piece.shape_size.z);
    auto it = shapes_.find(key);
    if (it != shapes_.end()) return it->second;
    return shapes_[key] = cylinder ? platform::Shape3D::cylinder(piece.shape_size.x, piece.shape_size.y)
                                   : platform::Shape3D::box(piece.shape_size);
}

// ---------------------------------------------------------------- nodes

platform::Node3D* ArenaBuilder::make_piece(const ArenaPiece& piece, platform::Node& parent) {
    auto add_mesh = [&](platform::Node& holder, const std::string& name) -> platform::MeshInstance3D* {
        auto* mi =
            holder.make_child<platform::MeshInstance3D>(mesh_for(piece), shared_material(piece.material), name);
        mi->cast_shadow = piece.cast_shadow;
        return mi;
    };
    auto add_outline = [&](platform::Node& holder, const std::string& name) {
        auto* hull =
            holder.make_child<platform::MeshInstance3D>(mesh_for(piece), shared_outline_material(), name);
        // The hull uses the same mesh as the piece and differs only in its scale, so the cached
        // mesh serves both.
        hull->set_scale(vec3(piece.outline_scale));
        hull->cast_shadow = false;
    };

    platform::Node3D* node = nullptr;
    // Each kind must set `node`, because the lines after the switch use it unchecked; a new kind
    // needs its own case here.
    switch (piece.kind) {
        case ArenaPieceKind::Body:
        case ArenaPieceKind::ShapeOnly: {
            // On the world layer and detecting nothing itself.
            auto* body = parent.make_child<platform::StaticBody3D>(piece.name);
            body->set_collision_layer(WORLD_LAYER);
            body->set_collision_mask(0);
            if (piece.mesh != ArenaMeshShape::None) {
                add_mesh(*body, piece.name + "Mesh");
                if (piece.outline) add_outline(*body, "Outline");
            }
            body->make_child<platform::CollisionShape3D>(shape_for(piece), "CollisionShape3D");
            node = body;
            break;
        }
        case ArenaPieceKind::VisualBox: {
            node = parent.make_child<platform::Node3D>(piece.name);
            add_mesh(*node, "MeshInstance3D");
            if (piece.outline) add_outline(*node, "MeshInstance3D");
            break;
        }
        case ArenaPieceKind::Decor: {
            // The mesh itself is the piece's node, with no holder around it as a VisualBox has, so
            // the outline hangs below the mesh and follows its transform.
            node = add_mesh(parent, piece.name);
            if (piece.outline) add_outline(*node, "MeshInstance3D");
            break;
        }
    }
    node->set_transform(piece.transform);
    if (piece.climbable) node->add_to_group(CLIMBABLE_GROUP);
    return node;
}

platform::TexturePtr ArenaBuilder::load(const std::string& path) const {
    return loader_ ? loader_(path) : platform::load_texture(path);
}

void ArenaBuilder::load_textures() {
    // Halftone and facade tile across whole blocks.
    halftone_ = load(ArenaLayout::HALFTONE_TEXTURE);
    if (halftone_) halftone_->wrap = platform::TextureWrap::Repeat;
    facade_ = load(ArenaLayout::FACADE_TEXTURE);
    if (facade_) facade_->wrap = platform::TextureWrap::Repeat;
    // Emptied first, so that loading again does not double the list. A texture that fails to load
    // is skipped and later ones move up, so an index here need not match the number in the file
    // name.
    splats_.clear();
    for (int i = 1; i <= ArenaLayout::SPLAT_TEXTURE_COUNT; ++i)
        if (auto t = load(std::string(ArenaLayout::INK_FOLDER) + "splat_" + std::to_string(i) + ".png"))
            splats_.push_back(t);
}

void ArenaBuilder::_build_world(platform::Node& parent) {
    // `layout_` doubles as the mark that the arena is built; a second call changes nothing.
    if (layout_) return;
    // Has to come first: the materials made below pick up these textures, and the layout is told
    // how many splats were loaded.
    load_textures();

    // Sky and ambient light, then the sun.
    parent_ = &parent;
    auto* env_node = parent.make_child<platform::WorldEnvironment>("WorldEnvironment");
    env_node->environment->background = platform::Environment::Background::Sky;
    env_node->environment->ambient_source = platform::Environment::AmbientSource::Color;
    env_node->environment->tonemap = platform::Environment::ToneMap::Filmic;
    environment_node_ = env_node;

    auto* sun = parent.make_child<platform::DirectionalLight3D>("Sun");
    sun->set_rotation(SUN_ROTATION_DEG * DEG);
    sun->shadow_enabled = true;
    sun->shadow_fit_box = platform::AABB::from_min_max(SHADOW_BOX_MIN, SHADOW_BOX_MAX);
    sun_ = sun;
    // Needs the environment and sun handles set just above, since it writes the colours through
    // them. Starting with day also means no night dressing is made yet.
    set_arena_theme("day");

    layout_ = std::make_unique<ArenaLayout>(rng_, static_cast<int>(splats_.size()));
    const auto& pieces = layout_->pieces();
    nodes_.clear();
    nodes_.reserve(pieces.size());
    for (const ArenaPiece& piece : pieces) {
        platform::Node* holder = &parent;
        // A piece may only name a parent that comes earlier in the list, because `nodes_` grows as
        // the loop runs. Entry i stays the node of piece i, which node_of and
        // set_decor_details_visible rely on.
        if (piece.parent >= 0) holder = nodes_[static_cast<size_t>(piece.parent)].get();
        nodes_.emplace_back(make_piece(piece, *holder));
    }
    // The pieces never move: their drawing is merged (they stay for collision, queries and visibility).
    auto* batch = parent.make_child<platform::StaticBatch3D>("ArenaBatch");
    batch->cell_size = BATCH_CELL_SIZE;
    // Only pieces without a parent are handed over; the others hang below one of these and belong
    // to its tree, so adding them as well would enter them twice.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].parent < 0 && nodes_[i]) batch->add_tree(*nodes_[i]);
    batch->build();
    batch_ = batch;
}

platform::StaticBatch3D* ArenaBuilder::_static_batch() const {
    return batch_.get();
}

// Accepts any index: a negative one or one past the end gives null, as does every index before the
// arena is built.
platform::Node3D* ArenaBuilder::node_of(int piece) const {
    if (piece < 0 || static_cast<size_t>(piece) >= nodes_.size()) return nullptr;
    return nodes_[static_cast<size_t>(piece)].get();
}

// Several pieces may share a name, so this returns a list, in the order the layout reports them;
// it is empty before the arena is built.
std::vector<platform::Node3D*> ArenaBuilder::nodes_named(const std::string& name) const {
    std::vector<platform::Node3D*> out;
    if (!layout_) return out;
    for (int i : layout_->find_all(name))
        if (auto* n = node_of(i)) out.push_back(n);
    return out;
}

// ---------------------------------------------------------------- theme and quality

std::string ArenaBuilder::resolve_theme(const std::string& theme) {
    // The match is exact: "Night" or an empty name gives "day".
    return theme == "night" ? "night" : "day";
}

// Stores the resolved name first, because apply_night_quality reads it at the end. Without an
// environment or sun those steps are skipped, and the name is still stored and returned.
std::string ArenaBuilder::set_arena_theme(const std::string& theme) {
    arena_theme_ = resolve_theme(theme);
    const ThemeColors& c = arena_theme_ == "night" ? kNight : kDay;
    if (platform::Environment* env = _environment()) {
        env->sky.top_color = c.sky_top;
        env->sky.horizon_color = c.sky_horizon;
        env->sky.ground_horizon_color = c.ground_horizon;
        env->sky.ground_bottom_color = c.ground_bottom;
        env->ambient_color = c.ambient;
        env->ambient_energy = c.ambient_energy;
    }
    if (platform::DirectionalLight3D* sun = _sun()) {
        sun->color = c.sun;
        sun->energy = c.sun_energy;
    }
    const bool night = arena_theme_ == "night";
    // The dressing is made once, on the first night, then only hidden and shown. If it could not
    // be made for want of a parent, the list stays empty and the next night tries again.
    if (night && night_nodes_.empty()) build_night_dressing();
    for (auto& n : night_nodes_)
        if (n) n->set_visible(night);
    // Must follow the loop above, which shows every night node, lights included; this call then
    // hides the lights the quality level leaves out and starts or stops the rain.
    apply_night_quality(night_quality_);
    return arena_theme_;
}

void ArenaBuilder::apply_night_quality(int quality) {
    // Values outside 0 to 2 are pulled to the nearest end, so 5 acts as 2. The level is stored by
    // day as well and takes effect when night comes.
    night_quality_ = std::clamp(quality, 0, 2);
    const bool night = arena_theme_ == "night";
    // At level 0 every second light goes dark: of the six signs, 0, 2 and 4 keep theirs. Halos and
    // tubes are untouched, so each sign still shows.
    for (size_t i = 0; i < sign_lights_.size(); ++i)
        if (auto* light = sign_lights_[i].get())
            light->set_visible(night && (night_quality_ > 0 || i % 2 == 0));
    if (RainEmitter* rain = _rain()) {
        rain->emitting = night && night_quality_ > 0;
        const int full = mobile_platform ? RainEmitter::MOBILE_AMOUNT : RainEmitter::DESKTOP_AMOUNT;
        // Level 2 has the platform's full amount and level 1 the reduced one; level 0 also sets
        // the reduced amount, but the emitter is off.
        rain->set_amount(night_quality_ == 2 ? full : RainEmitter::REDUCED_AMOUNT);
    }
}

void ArenaBuilder::_update_rain_position(const glm::vec3& camera_position) {
    RainEmitter* rain = _rain();
    // The emitter travels with the camera, so rain falls around the view without covering the
    // whole arena: a camera at height 2 puts it at 11. When it is not emitting, the move is
    // skipped.
    if (rain && rain->emitting) rain->set_emitter_position(camera_position + vec3(0, RAIN_HEIGHT, 0));
}

void ArenaBuilder::build_night_dressing() {
    if (!parent_) return;
    // One white texture serves all the halos, fading from opaque at the centre to clear at the
    // rim; each sign's colour comes from its own material.
    auto halo = platform::make_texture(platform::make_gradient_image(
        256, 64, {{0.0f, {1, 1, 1, 1}}, {0.35f, {1, 1, 1, 0.55f}}, {1.0f, {1, 1, 1, 0}}},
        platform::GradientFill::Radial, {0.5f, 0.5f}, {0.5f, 0.0f}));
    for (const NightSign& sign : kNightSigns) {
        const vec3 n = glm::normalize(sign.normal);
        // Yaw turns a quad that faces +z toward the sign's normal: none for +z, half a turn for
        // -z, a quarter turn for +x and the opposite quarter for -x.
        float yaw = 0.0f;
        if (n.z < -0.5f)
            yaw = glm::pi<float>();
        else if (n.x > 0.5f)
            yaw = glm::half_pi<float>();
        else if (n.x < -0.5f)
            yaw = -glm::half_pi<float>();

        auto glow = std::make_shared<platform::StandardMaterial3D>();
        glow->shading_mode = platform::ShadingMode::Unshaded;
        glow->transparency = platform::Transparency::Alpha;
        glow->blend_mode = platform::BlendMode::Add;
        glow->albedo_texture = halo;
        glow->albedo_color = vec4(sign.color, 0.7f);
        // The halo reaches 0.7 past each end of the tube: a sign 2.6 long gets a quad 4.0 wide.
        auto* quad = parent_->make_child<platform::MeshInstance3D>(
            platform::quad_mesh({sign.length + 1.4f, 1.1f}), glow, "NightSignHalo");
        quad->cast_shadow = false;
        // Lifted 0.02 off the wall so the two surfaces do not fight for the same depth.
        quad->set_transform({platform::basis_from_euler({0, yaw, 0}), sign.face + 0.02f * n});
        night_nodes_.emplace_back(quad);

        // Capsules stand along y: a quarter turn about the depth axis lays them along the wall.
        const glm::mat3 lay = platform::basis_from_euler({0, yaw, glm::half_pi<float>()});
        auto outer_mat = platform::StandardMaterial3D::unshaded_color(vec4(sign.color, 0.85f));
        // Moves the colour three quarters of the way to white, so (0.1, 0.9, 1.0) becomes (0.775,
        // 0.975, 1.0).
        const vec3 core_color = glm::mix(sign.color, vec3(1.0f), 0.75f);
        auto inner_mat = platform::StandardMaterial3D::unshaded_color(vec4(core_color, 1.0f));
        for (auto [radius, material, name] : {std::tuple{0.075f, outer_mat, "NightSignTube"},
                                              std::tuple{0.04f, inner_mat, "NightSignCore"}}) {
            auto* tube = parent_->make_child<platform::MeshInstance3D>(
                platform::capsule_mesh(radius, sign.length, 12, 2), material, name);
            tube->cast_shadow = false;
            // The centre sits 0.1 from the wall, more than the outer radius of 0.075, which leaves
            // a gap of 0.025 behind the tube.
            tube->set_transform({lay, sign.face + 0.1f * n});
            night_nodes_.emplace_back(tube);
        }

        auto* light = parent_->make_child<platform::OmniLight3D>("NightSignLight");
        light->color = sign.color;
        light->energy = 1.5f;
        light->range = 7.0f;
        light->attenuation = 1.4f;
        light->shadow_enabled = false;
        light->set_position(sign.face + 0.7f * n - vec3(0, 0.3f, 0));
        night_nodes_.emplace_back(light);
        // The light goes into both lists: `night_nodes_` switches it with the theme, and
        // `sign_lights_` lets the quality level pick among the lights by position.
        sign_lights_.emplace_back(light);
    }
    // Starts with the full amount; apply_night_quality, which set_arena_theme calls afterwards,
    // brings it to the stored level.
    auto* rain = parent_->make_child<RainEmitter>(mobile_platform ? RainEmitter::MOBILE_AMOUNT
                                                                  : RainEmitter::DESKTOP_AMOUNT);
    rain_ = rain;
    night_nodes_.emplace_back(rain);
}

void ArenaBuilder::set_decor_details_visible(bool visible) {
    if (!layout_) return;
    const auto& kinds = DECOR_DETAIL_NAMES();
    const auto& pieces = layout_->pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Only what is drawn: a tank's collision body is a piece of its own with another name.
        if (pieces[i].mesh == ArenaMeshShape::None) continue;
        // Names are compared whole, so a piece renamed in the layout drops out of this switch
        // unless DECOR_DETAIL_NAMES changes with it.
        if (std::find(kinds.begin(), kinds.end(), pieces[i].name) == kinds.end()) continue;
        if (auto* n = node_of(static_cast<int>(i))) n->set_visible(visible);
    }
}

// Null before the arena is built or when the node behind the handle is gone, so callers test the
// result.
platform::Environment* ArenaBuilder::_environment() const {
    auto* n = environment_node_.get();
    return n ? n->environment.get() : nullptr;
}

// Points into the environment, which owns the sky, so the pointer must not be kept longer than the
// environment lives.
platform::ProceduralSky* ArenaBuilder::_sky_material() const {
    platform::Environment* env = _environment();
    return env ? &env->sky : nullptr;
}

platform::DirectionalLight3D* ArenaBuilder::_sun() const {
    return sun_.get();
}

}  // namespace vantrel
