// Fitting an arbitrary blade model so that it is held exactly like the brush.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"
#include "platform/assets/image.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

using platform::AABB;
using platform::Transform3D;

// Walks the tree depth first, carrying the placement built up so far. A node that is not a Node3D
// passes its parent's placement on unchanged, and the starting node's own transform is included.
// The pointers in `out` own nothing, so the tree must outlive the list.
void WeaponRoster::find_meshes(platform::Node* node, const Transform3D& parent_xf,
                               std::vector<FoundMesh>& out) {
    if (!node) return;
    Transform3D xf = parent_xf;
    if (auto* n3 = dynamic_cast<platform::Node3D*>(node)) xf = parent_xf * n3->transform();
    if (auto* mi = dynamic_cast<platform::MeshInstance3D*>(node)) out.push_back({mi, xf});
    for (const auto& c : node->children())
        find_meshes(c.get(), xf, out);
}

// Merges the boxes of all the meshes in the search root's space. The `first` flag keeps the
// default-constructed box out of the merge, where it could stretch the result; an empty list
// returns that default box.
AABB WeaponRoster::mesh_bounds(const std::vector<FoundMesh>& meshes) {
    AABB box;
    bool first = true;
    for (const auto& m : meshes) {
        const AABB b = m.instance->local_aabb().transformed(m.transform);
        box = first ? b : box.merged(b);
        first = false;
    }
    return box;
}

glm::vec3 WeaponRoster::_shaft_centre(const std::vector<FoundMesh>& meshes, const glm::vec3& grip_point,
                                      int long_axis, float half_band) {
    glm::dvec3 sum(0.0);
    int count = 0;
    // The band widens until six vertices have been counted. With the half band fit_model passes,
    // 0.03 of the length, the tries reach 0.03, 0.09 and 0.24 of it to either side. The totals
    // carry over between tries, so vertices nearest the grip weigh more.
    for (float band : {half_band, 3.0f * half_band, 8.0f * half_band}) {
        for (const auto& m : meshes) {
            if (!m.instance->mesh) continue;
            const auto& mesh = *m.instance->mesh;
            for (int s = 0; s < mesh.surface_count(); ++s) {
                for (const auto& v : mesh.surface(s).arrays.positions) {
                    const glm::vec3 p = m.transform.xform(v);
                    if (std::abs(p[long_axis] - grip_point[long_axis]) <= band) {
                        sum += glm::dvec3(p);
                        ++count;
                    }
                }
            }
        }
        if (count >= 6) break;
    }
    if (count == 0) return grip_point;
    glm::vec3 centre = glm::vec3(sum / double(count));
    // Only the two cross axes may move; putting the long coordinate back keeps the grip at the
    // fraction of the length the entry asked for.
    centre[long_axis] = grip_point[long_axis];
    return centre;
}

// Takes the axes from the bounding box, places the grip, then builds the placement. Example: a
// model spanning 0 to 3 on its long axis, handle "max", grip 0.17 and length 1.5 has its grip at 3
// - 0.51 = 2.49 and its scale at 0.5.
WeaponRoster::Fit WeaponRoster::fit_model(const WeaponEntry& entry, const std::vector<FoundMesh>& meshes) {
    Fit fit;
    const AABB bounds = mesh_bounds(meshes);
    const glm::vec3 size = bounds.size;
    for (int a = 1; a < 3; ++a) {
        if (size[a] > size[fit.long_axis]) fit.long_axis = a;
        if (size[a] < size[fit.thin_axis]) fit.thin_axis = a;
    }
    // The axis numbers 0, 1 and 2 add up to 3, so the remaining one follows: long 2 and thin 0
    // leave 1.
    fit.wide_axis = 3 - fit.long_axis - fit.thin_axis;
    if (fit.wide_axis == fit.long_axis || fit.wide_axis == fit.thin_axis || fit.wide_axis < 0 ||
        fit.wide_axis > 2) {
        // A box with equal sides has no distinct axes: take the first axis that is neither.
        for (int a = 0; a < 3; ++a)
            if (a != fit.long_axis && a != fit.thin_axis) fit.wide_axis = a;
        // Both searches end on axis 0 only when all three sides are equal; thin then becomes 1 and
        // wide 2.
        if (fit.thin_axis == fit.long_axis) {
            fit.thin_axis = (fit.long_axis + 1) % 3;
            fit.wide_axis = (fit.long_axis + 2) % 3;
        }
    }
    const bool handle_at_max = entry.handle == "max";
    glm::vec3 along(0.0f), across(0.0f);
    along[fit.long_axis] = handle_at_max ? -1.0f : 1.0f;
    across[fit.wide_axis] = entry.edge;

    glm::vec3 handle_point = bounds.position + size * 0.5f;
    handle_point[fit.long_axis] =
        handle_at_max ? bounds.end()[fit.long_axis] : bounds.position[fit.long_axis];
    glm::vec3 grip_point = handle_point + along * size[fit.long_axis] * entry.grip;
    grip_point = _shaft_centre(meshes, grip_point, fit.long_axis, 0.03f * size[fit.long_axis]);

    const float long_size = size[fit.long_axis];
    fit.scale = long_size > 1e-6f ? entry.length / long_size : 1.0f;

    const glm::vec3 x_axis = along;
    // Normalising leaves only the sign of `edge`, which must not be zero, or the axis has no
    // direction.
    const glm::vec3 z_axis = glm::normalize(across);
    const glm::vec3 y_axis = glm::cross(z_axis, x_axis);
    const glm::mat3 frame(x_axis, y_axis, z_axis);
    // The columns of `frame` are unit vectors at right angles, so its transpose is its inverse: it
    // turns `along` into +x and `across` into +z. Taking y as z cross x keeps the frame
    // right-handed, so the blade is never mirrored.
    glm::mat3 rotation = glm::transpose(frame) * fit.scale;
    if (entry.roll != 0.0f) {
        const glm::mat3 roll =
            glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(entry.roll), glm::vec3(1, 0, 0)));
        rotation = roll * rotation;
    }
    fit.placement = Transform3D(rotation, -(rotation * grip_point));
    return fit;
}

// Without a reader, a model path, a loaded model or a mesh in it, the result is a bare root with
// the default tip distance and no ink materials. `model` has to live to the end, because `meshes`
// points into it.
MeleeBuild WeaponRoster::build_melee(const WeaponEntry& entry, const glm::vec4& ink, const WorldLooks& looks) {
    MeleeBuild out;
    out.root = std::make_unique<platform::Node3D>("Weapon_" + entry.id);
    std::unique_ptr<platform::Node> model =
        looks.model_loader && !entry.model.empty() ? looks.model_loader(entry.model) : nullptr;
    if (!model) return out;
    std::vector<FoundMesh> meshes;
    find_meshes(model.get(), Transform3D::identity(), meshes);
    if (meshes.empty()) return out;

    const Fit fit = fit_model(entry, meshes);

    auto body = std::make_shared<platform::ShaderMaterial>(platform::load_shader("shaders/cyber_weapon"));
    body->set_shader_parameter("palette", platform::load_texture(PALETTE));
    body->set_shader_parameter("ink_color", ink);
    body->set_shader_parameter("ink_look", looks.neon_look ? 0.0f : 1.0f);
    auto outline = std::make_shared<platform::ShaderMaterial>(platform::load_shader("shaders/brush_outline"));
    // The hull inherits the scale of the placement, so the width is divided by it beforehand: at
    // scale 0.5 the shader gets 0.022.
    outline->set_shader_parameter("width", OUTLINE_WIDTH / fit.scale);

    for (const auto& m : meshes) {
        auto* inst =
            out.root->make_child<platform::MeshInstance3D>(m.instance->mesh, body, m.instance->name());
        inst->set_transform(fit.placement * m.transform);
        inst->cast_shadow = true;
        auto* hull = inst->make_child<platform::MeshInstance3D>(m.instance->mesh, outline,
                                                                m.instance->name() + "_outline");
        hull->cast_shadow = false;
    }
    out.tip_distance = tip_distance(entry);
    out.ink_materials.push_back(body);
    return out;
}

}  // namespace vantrel
