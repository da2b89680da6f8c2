// The body's look: the toon look of a roster model (a shader material per surface, textured from the
// character's folder, with a textured outline pass), the shadow warrior look of the rival and the plain
// look of the shared model; the hit flash over them, the manga switch and the brush's size factor.
#include <algorithm>
#include <cctype>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/shell/character_roster.h"
#include "platform/assets/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr const char* TOON_SHADER = "shaders/character_toon";
constexpr const char* OUTLINE_SHADER = "shaders/character_outline";
constexpr glm::vec3 ARMOUR_COLOR{0.045f, 0.047f, 0.055f};
constexpr glm::vec3 PLAIN_JOINT_COLOR{0.025f, 0.027f, 0.033f};
constexpr glm::vec3 PLAIN_SURFACE_COLOR{0.975f, 0.975f, 0.965f};
constexpr glm::vec3 PLAIN_BODY_COLOR{0.69f, 0.7f, 0.72f};
constexpr float CONTOUR_GROW = 0.016f;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty resolved path counts as missing, which is what sends the surface lookup on to its next
// source.
bool file_exists(const std::string& path) { return !platform::resolve_resource_path(path).empty(); }

// Visits the node itself before its children, depth first, so a root that is a mesh gets styled
// too.
template <class F>
void each_mesh(platform::Node& n, F&& fn) {
    if (auto* m = dynamic_cast<platform::MeshInstance3D*>(&n)) fn(*m);
    for (const auto& c : n.children()) each_mesh(*c, fn);
}

glm::vec4 with_alpha(const glm::vec3& c) { return {c, 1.0f}; }

}  // namespace

// An ink line by inverted hull: the copy is grown by `amount` and its front faces are culled, so
// its back faces show just as a dark rim around the silhouette. A larger amount gives a thicker
// line.
std::shared_ptr<platform::StandardMaterial3D> FighterPresentation::_outline_material(float amount) {
    auto m = platform::StandardMaterial3D::unshaded_color({0.008f, 0.008f, 0.012f, 1.0f});
    m->cull_mode = platform::CullMode::Front;
    m->grow = true;
    m->grow_amount = amount;
    return m;
}

// Builds a new material and a new outline on each call, so recolouring one mesh for the hit flash
// leaves the others alone. The line is 0.017 wide unless a local AI drives the fighter, whose
// style entry then sets it.
std::shared_ptr<platform::StandardMaterial3D> FighterPresentation::_toon_material(const glm::vec4& color) const {
    auto m = std::make_shared<platform::ToonMaterial>();
    m->albedo_color = color;
    m->roughness = 0.96f;
    float outline = 0.017f;
    if (f_.is_local_ai()) outline = ai_style_entry(f_.ai_style).outline;
    m->next_pass = _outline_material(outline);
    return m;
}

// Turns a material's name into a texture file stem: outer spaces go, then one instance suffix,
// then what is not an ASCII letter, digit or underscore becomes an underscore. " Face 01
// (Instance)" gives "Face_01".
std::string FighterPresentation::_sanitize_material_name(std::string_view raw) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    std::string_view s = trim(raw);
    // The loop stops at the first match, so a doubled suffix loses one copy: "A (Instance)
    // (Instance)" ends as "A__Instance_".
    for (std::string_view suffix : {" (Instance)", "(Instance)", " (Instance", "(Instance"}) {
        if (s.ends_with(suffix)) {
            s.remove_suffix(suffix.size());
            s = trim(s);
            break;
        }
    }
    std::string out(s);
    // Works byte by byte, so a UTF-8 letter of two bytes turns into two underscores.
    for (char& c : out) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) c = '_';
    }
    return out;
}

// Texture files are looked up by exact name: the asset folders are written in the case the roster and
// the models use, and a name differing only in case is another file on the systems the game runs on.
platform::TexturePtr FighterPresentation::_vroid_surface_texture(const platform::MeshInstance3D& mesh_part,
                                                                 int surface_index) {
    // Three sources are tried in order: the material's own name, the roster's table for the mesh
    // part, then one albedo for the whole face or body. A name counts just when its file exists.
    const RosterEntry& entry = CharacterRoster::get_entry(f_.character_id);
    const std::string tex_dir = entry.dir + "tex/";
    std::string key;
    if (mesh_part.mesh && surface_index < mesh_part.mesh->surface_count())
        if (platform::MaterialPtr m = mesh_part.mesh->surface_material(surface_index))
            key = _sanitize_material_name(m->resource_name);
    if (key.empty() || !file_exists(tex_dir + key + ".png")) {
        key.clear();
        // The first part whose name occurs in the mesh's name decides, with case respected. If its
        // list is too short for this surface the key stays empty and the fallback below applies,
        // without trying later parts.
        for (const auto& [part, names] : entry.surfaces) {
            if (mesh_part.name().find(part) == std::string::npos) continue;
            if (surface_index >= 0 && surface_index < static_cast<int>(names.size()))
                key = names[static_cast<size_t>(surface_index)];
            break;
        }
    }
    if (key.empty() || !file_exists(tex_dir + key + ".png")) {
        // Unlike the part match above, the face test ignores case. When the fallback file is
        // missing too the result is null, and the caller then leaves the texture unset.
        const std::string fallback =
            entry.dir + (lower(mesh_part.name()).find("face") != std::string::npos ? "face_albedo.png" : "body_albedo.png");
        return file_exists(fallback) ? platform::load_texture(fallback) : nullptr;
    }
    const std::string path = tex_dir + key + ".png";
    // Keyed by the full path, so equal file names in two characters' folders stay apart. The
    // result of the load is stored as it comes, so even a null one is not loaded again.
    auto it = vroid_texture_cache_.find(path);
    if (it != vroid_texture_cache_.end()) return it->second;
    platform::TexturePtr t = platform::load_texture(path);
    vroid_texture_cache_.emplace(path, t);
    return t;
}

// The list is emptied first because styling appends to it; otherwise the flash and manga setters
// would keep writing to materials that are no longer worn.
void FighterPresentation::_restyle_vroid() {
    character_materials.clear();
    if (body_root) _style_vroid_asset(*body_root);
}

void FighterPresentation::_style_vroid_asset(platform::Node& root) {
    platform::ShaderPtr toon_shader = platform::load_shader(TOON_SHADER);
    platform::ShaderPtr outline_shader = platform::load_shader(OUTLINE_SHADER);
    each_mesh(root, [&](platform::MeshInstance3D& m) {
        if (!m.mesh) return;
        // Drops a whole-mesh material left by another look, as this look is set surface by
        // surface.
        m.material_override = nullptr;
        for (int s = 0; s < m.mesh->surface_count(); ++s) {
            platform::TexturePtr tex = _vroid_surface_texture(m, s);
            // This branch skips character_materials, which holds shader materials, so the flash
            // and manga parameters do not reach these surfaces.
            if (!toon_shader) {
                // Without the program the surface keeps a plain toon look in its own colour.
                platform::MaterialPtr own = m.mesh->surface_material(s);
                auto* std_own = dynamic_cast<platform::StandardMaterial3D*>(own.get());
                // A surface with no material, or one of another kind, falls back to light grey,
                // since the cast then gives null.
                auto plain = _toon_material(std_own ? std_own->albedo_color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
                if (tex) plain->albedo_texture = tex;
                m.set_surface_override_material(s, plain);
                continue;
            }
            auto mat = std::make_shared<platform::ShaderMaterial>(toon_shader);
            if (tex) mat->set_shader_parameter("albedo_tex", tex);
            mat->set_shader_parameter("hue_shift", 0.0f);
            // Starts from the current manga flag, so a body restyled while the mode is on keeps
            // it.
            mat->set_shader_parameter("manga", manga_mode ? 1.0f : 0.0f);
            mat->set_shader_parameter("flash", 0.0f);
            character_materials.push_back(mat);
            // The outline shares the surface's texture but is not listed in character_materials,
            // so flash and manga act on the inner pass alone.
            if (outline_shader) {
                auto outline = std::make_shared<platform::ShaderMaterial>(outline_shader);
                if (tex) outline->set_shader_parameter("albedo_tex", tex);
                mat->next_pass = outline;
            }
            m.set_surface_override_material(s, mat);
        }
    });
}

// Meshes named as joints glow in the fighter's ink colour; the rest become dark armour with a
// glowing rim.
void FighterPresentation::_style_shadow_warrior(platform::Node& root) {
    const glm::vec4 glow{glm::vec3(f_.ink_color), 1.0f};
    each_mesh(root, [&](platform::MeshInstance3D& m) {
        if (lower(m.name()).find("joint") != std::string::npos) {
            m.material_override = platform::StandardMaterial3D::unshaded_color(glow);
            return;
        }
        auto armour = _toon_material(with_alpha(ARMOUR_COLOR));
        // Keeps the unlit base colour beside the material, because the flash overwrites
        // albedo_color and needs the original to return to.
        armour->metadata["flash_base"] = platform::Value::array({ARMOUR_COLOR.x, ARMOUR_COLOR.y, ARMOUR_COLOR.z, 1.0});
        auto contour = platform::StandardMaterial3D::unshaded_color(glow);
        contour->cull_mode = platform::CullMode::Front;
        contour->grow = true;
        contour->grow_amount = CONTOUR_GROW;
        // Replaces the dark outline that _toon_material attached, so the width chosen there has no
        // effect on this look.
        armour->next_pass = contour;
        m.material_override = armour;
    });
}

void FighterPresentation::_style_character_asset(platform::Node& root) {
    each_mesh(root, [&](platform::MeshInstance3D& m) {
        const std::string n = lower(m.name());
        // Joint is tested before surface, so a name holding both words takes the joint colour.
        const glm::vec3 c = n.find("joint") != std::string::npos     ? PLAIN_JOINT_COLOR
                            : n.find("surface") != std::string::npos ? PLAIN_SURFACE_COLOR
                                                                      : PLAIN_BODY_COLOR;
        m.material_override = _toon_material(with_alpha(c));
    });
}

// The order sets the priority: a roster model keeps its toon look even on an enemy, and the shadow
// look goes to an enemy on the shared model. An emergency body is left as it is.
void FighterPresentation::_style_body() {
    if (!body_root || is_emergency_body()) return;
    if (f_._is_vroid_body)
        _restyle_vroid();
    else if (f_.is_enemy)
        _style_shadow_warrior(*body_root);
    else
        _style_character_asset(*body_root);
}

// ---------------------------------------------------------------- flash, manga, brush size

void FighterPresentation::_set_hit_flash(float value) {
    // Two routes carry the flash: a shader parameter for roster materials, and a colour blend over
    // the node tree for the other bodies.
    hit_flash = value;
    for (const auto& m : character_materials) m->set_shader_parameter("flash", value);
    if (body_root && !f_._is_vroid_body) _flash_standard_materials(*body_root, value);
}

void FighterPresentation::_flash_standard_materials(platform::Node& node, float value) {
    each_mesh(node, [&](platform::MeshInstance3D& m) {
        auto* mat = dynamic_cast<platform::StandardMaterial3D*>(m.material_override.get());
        if (!mat) return;
        if (!mat->metadata.is_object()) return;
        // Materials without a stored base colour, such as the glowing joints, are passed over.
        auto found = mat->metadata.find("flash_base");
        if (found == mat->metadata.end()) return;
        const platform::Value* base = &*found;
        if (!base->is_array() || base->size() < 3) return;
        const glm::vec4 from{(*base)[0].get<float>(), (*base)[1].get<float>(), (*base)[2].get<float>(), 1.0f};
        // Blends from the stored base rather than the current colour, so repeated calls do not
        // drift and 0 restores the original. Armour red 0.045 at value 0.5 becomes 0.5225.
        mat->albedo_color = glm::mix(from, glm::vec4(1.0f), value);
    });
}

void FighterPresentation::set_manga_mode(bool enabled) {
    // The flag is kept as well as sent out, because materials built later read it.
    manga_mode = enabled;
    for (const auto& m : character_materials) m->set_shader_parameter("manga", enabled ? 1.0f : 0.0f);
}

float FighterPresentation::_brush_scale() const {
    // A local AI or a body that is not a roster model uses the neutral factor 1, without reading
    // the roster.
    if (f_.is_local_ai() || !f_._is_vroid_body) return 1.0f;
    return CharacterRoster::get_entry(f_.character_id).brush_scale;
}

}  // namespace vantrel
