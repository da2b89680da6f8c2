/*
 * Draws a fighter's health bar and two ki pips on one billboard and a charge meter on another, all
 * from flat quads under the fighter. _build_status_billboard has to run first, as it makes both
 * roots; until then the updates and visibility setters do nothing. _update_status_values copies
 * health, ink and ink colour onto the parts, while the billboard and meter updates turn their
 * roots to the camera and skip hidden ones. Bar and pip materials come from a cache and are
 * swapped; the meter has its own, which are recoloured in place.
 */
#include "game/fighter/fighter_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_world.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

// Every part is a flat quad facing along its node's z axis; parts of one size share one mesh.
platform::MeshPtr shared_quad(const glm::vec2& size) {
    // The static map keeps each mesh alive for the rest of the program. The key is the exact pair
    // of floats, so sizes that differ at all get separate meshes.
    static std::map<std::pair<float, float>, platform::MeshPtr> quads;
    platform::MeshPtr& q = quads[{size.x, size.y}];
    if (!q) q = platform::quad_mesh(size);
    return q;
}

glm::vec4 with_alpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

platform::MeshInstance3D* make_part(platform::Node3D& parent, const char* name, const glm::vec2& size,
                                    const glm::vec3& pos, std::shared_ptr<platform::StandardMaterial3D> material) {
    auto* part = parent.make_child<platform::MeshInstance3D>(shared_quad(size), std::move(material), name);
    part->set_position(pos);
    part->cast_shadow = false;
    return part;
}

}  // namespace

FighterStatus::~FighterStatus() = default;

std::shared_ptr<platform::StandardMaterial3D> FighterStatus::_flat_material(const glm::vec4& color) {
    auto m = std::make_shared<platform::StandardMaterial3D>();
    m->shading_mode = platform::ShadingMode::Unshaded;
    m->transparency = platform::Transparency::Alpha;
    m->cull_mode = platform::CullMode::Disabled;
    m->fog_enabled = false;
    m->receive_shadows = false;
    m->albedo_color = color;
    return m;
}

// Channels are rounded to bytes, so nearly equal colours share one key: 0.5 and 0.501 both give
// 128, written as 80 in hex. The priority is part of the key because it is stored in the material.
// The longest key, with an 11-character int, still fits the buffer.
std::string FighterStatus::_status_material_key(const glm::vec4& color, int priority) {
    auto byte = [](float c) { return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    char key[32];
    std::snprintf(key, sizeof key, "%02x%02x%02x%02x_%d", byte(color.r), byte(color.g), byte(color.b),
                  byte(color.a), priority);
    return key;
}

std::shared_ptr<platform::StandardMaterial3D> FighterStatus::_status_material(const glm::vec4& color, int priority) {
    // The reference points into the cache, so filling the slot stores the material for later
    // calls. A returned material may be shared by several parts: give a part another one instead
    // of editing it.
    auto& slot = _status_material_cache[_status_material_key(color, priority)];
    if (!slot) {
        slot = _flat_material(color);
        // Without a depth test or depth writes the offsets in z do not decide what covers what;
        // render_priority does, which is why the plate and the parts on it have different ones.
        slot->no_depth_test = true;
        slot->depth_draw_mode = platform::DepthDrawMode::Disabled;
        slot->render_priority = priority;
    }
    return slot;
}

void FighterStatus::_build_status_billboard() {
    if (_status_root) return;
    _status_root = f_.make_child<platform::Node3D>(BILLBOARD_NAME);
    _status_root->set_position(BILLBOARD_OFFSET);
    make_part(*_status_root, "Plate", PLATE_SIZE, {0, 0, 0}, _status_material(PLATE_COLOR, PLATE_PRIORITY));
    _hp_fill = make_part(*_status_root, "HealthBar", BAR_SIZE, {0, 0, 0.006f},
                         _status_material(with_alpha(f_.ink_color, BAR_ALPHA), PART_PRIORITY));
    _ki_pip_a = _make_status_pip({-0.15f, 0.095f, 0.0f});
    _ki_pip_b = _make_status_pip({0.15f, 0.095f, 0.0f});
    _build_charge_meter();
    // Comes last, because it needs the bar and both pips and also recolours the meter's fill and
    // glow.
    _update_status_values();
}

platform::MeshInstance3D* FighterStatus::_make_status_pip(const glm::vec3& pos) {
    return make_part(*_status_root, "KiPip", PIP_SIZE, pos, _flat_material(DARK_PIP_COLOR));
}

void FighterStatus::_build_charge_meter() {
    if (_charge_meter_root) return;
    _charge_meter_root = f_.make_child<platform::Node3D>(METER_NAME);
    _charge_meter_root->set_position(METER_OFFSET);
    // Starts hidden, and _update_charge_meter does nothing until set_charge_meter_visible shows
    // it.
    _charge_meter_root->set_visible(false);
    make_part(*_charge_meter_root, "Back", METER_BACK_SIZE, {0, 0, 0}, _flat_material(METER_BACK_COLOR));
    _charge_meter_fill = make_part(*_charge_meter_root, "Fill", METER_FILL_SIZE, {0, 0, 0.008f},
                                   _flat_material(with_alpha(f_.ink_color, BAR_ALPHA)));
    auto glow = _flat_material(with_alpha(f_.ink_color, GLOW_ALPHA));
    glow->emission_enabled = true;
    glow->emission = glm::vec3(f_.ink_color);
    glow->emission_energy = GLOW_ENERGY;
    _charge_meter_glow = make_part(*_charge_meter_root, "Glow", METER_GLOW_SIZE, {0, 0, -0.005f}, glow);
    for (float y : {-0.3f, 0.0f, 0.3f})
        make_part(*_charge_meter_root, "Tick", METER_TICK_SIZE, {0, y, 0.012f}, _flat_material(TICK_COLOR));
}

void FighterStatus::_update_status_values() {
    if (!_hp_fill || !_ki_pip_a || !_ki_pip_b) return;
    // The floor of 0.001 avoids a division by zero when max_hp is 0. A NaN passes through the
    // clamp, so the next line turns it into MIN_FACTOR before it can reach the node's scale.
    const float factor = std::clamp(f_.hp / std::max(f_.max_hp, 0.001f), MIN_FACTOR, 1.0f);
    const float f = std::isfinite(factor) ? factor : MIN_FACTOR;
    if (f != hp_factor_) {
        hp_factor_ = f;
        _hp_fill->set_scale({f, 1.0f, 1.0f});
        // The quad shrinks about its centre, so it is moved left by half of what it lost. At f =
        // 0.5 the centre moves a quarter of the width and the left edge stays where it was.
        _hp_fill->set_position({-BAR_SIZE.x * 0.5f * (1.0f - f), 0.0f, 0.006f});
    }
    pip_a_lit_ = f_.ink >= PIP_1_KI;
    pip_b_lit_ = f_.ink >= PIP_2_KI;
    // Called on every change of health or ki (and each frame of a hit flash): the cache is asked again
    // only when the colour or a pip's state has changed.
    const bool recolour = f_.ink_color != applied_color_;
    if (recolour) {
        applied_color_ = f_.ink_color;
        _hp_fill->material_override = _status_material(with_alpha(f_.ink_color, BAR_ALPHA), PART_PRIORITY);
        if (_charge_meter_fill)
            if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(_charge_meter_fill->material_override))
                m->albedo_color = with_alpha(f_.ink_color, BAR_ALPHA);
        if (_charge_meter_glow)
            if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(_charge_meter_glow->material_override)) {
                // Edited in place, which is possible because _build_charge_meter made this
                // material for the glow alone.
                m->albedo_color = with_alpha(f_.ink_color, GLOW_ALPHA);
                m->emission = glm::vec3(f_.ink_color);
            }
    }
    auto set_pip = [&](platform::MeshInstance3D* pip, bool lit, int& state) {
        // A new ink colour passes even when the pip's state is unchanged, since a lit pip wears
        // that colour.
        if (!recolour && state == int(lit)) return;
        state = int(lit);
        pip->material_override = _status_material(lit ? f_.ink_color : DARK_PIP_COLOR, PART_PRIORITY);
        pip->cast_shadow = false;
    };
    set_pip(_ki_pip_a, pip_a_lit_, pip_a_state_);
    set_pip(_ki_pip_b, pip_b_lit_, pip_b_state_);
}

// Turns the node so that its front (+z) faces the active camera, keeping it upright.
void FighterStatus::_face_camera(platform::Node3D& node) const {
    platform::SceneTree* tree = f_.tree();
    if (!tree) return;
    auto* world = tree->find_service<platform::RenderWorld>();
    platform::Camera3D* cam = world ? world->main_viewport().camera() : nullptr;
    if (!cam) return;
    const platform::Transform3D current = node.global_transform();
    const glm::vec3 to_cam = cam->global_position() - current.origin;
    const glm::vec3 flat(to_cam.x, 0.0f, to_cam.z);
    // With the camera at the node or straight above or below it, the cross product with the up
    // axis would have no length to normalize; the node then keeps its last orientation.
    if (glm::length(to_cam) < 1e-4f || glm::length(flat) < 1e-4f) return;
    const glm::vec3 z = glm::normalize(to_cam);
    // x is always horizontal, so the node never rolls, while z follows the camera's height and
    // tilts it up or down. The axes have unit length, so the node's scale is multiplied back in
    // below.
    const glm::vec3 x = glm::normalize(glm::cross(glm::vec3(0, 1, 0), z));
    const glm::vec3 y = glm::cross(z, x);
    const glm::vec3 s = node.scale();
    node.set_global_transform({glm::mat3(x * s.x, y * s.y, z * s.z), current.origin});
}

void FighterStatus::_update_status_billboard() {
    if (drawn && _status_root && _status_root->is_visible()) _face_camera(*_status_root);
}

void FighterStatus::_update_charge_meter(double /*delta*/) {
    if (!drawn || !_charge_meter_root || !_charge_meter_root->is_visible()) return;
    _face_camera(*_charge_meter_root);
    const float factor = std::clamp(f_.ink / std::max(f_.max_ink, 0.001f), MIN_FACTOR, 1.0f);
    if (_charge_meter_fill) {
        _charge_meter_fill->set_scale({1.0f, factor, 1.0f});
        // Anchors the bottom edge as the health bar does its left one: at a factor of 0.5 the
        // centre drops by a quarter of the height.
        _charge_meter_fill->set_position({0.0f, -METER_FILL_SIZE.y * 0.5f * (1.0f - factor), 0.008f});
    }
    if (_charge_meter_glow) {
        // The remainder keeps the number below 2^24, where a float still holds every whole
        // millisecond; a large clock value would make the pulse jerky.
        const float p = 1.0f + GLOW_PULSE * std::sin(GLOW_PULSE_RATE * static_cast<float>(f_._now_msec() % 785398));
        _charge_meter_glow->set_scale({p, p, 1.0f});
    }
}

// Covers the plate, the bar and the pips only. The charge meter hangs on the fighter itself and
// keeps its own visibility.
void FighterStatus::set_status_visible(bool visible_value) {
    if (_status_root) _status_root->set_visible(visible_value);
}

void FighterStatus::set_charge_meter_visible(bool visible_value) {
    if (_charge_meter_root && _charge_meter_root->is_visible() != visible_value)
        _charge_meter_root->set_visible(visible_value);
}

}  // namespace vantrel
