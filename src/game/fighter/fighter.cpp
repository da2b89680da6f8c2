#include "game/fighter/fighter.h"

#include <array>

#include "game/shell/character_roster.h"
#include "platform/physics/shape.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

const std::array<Fighter::AiStyle, 3>& Fighter::AI_STYLES() {
    static const std::array<AiStyle, 3> v{{
        {"duelist", "DUELIST", {0.18f, 0.9f, 0.28f, 1.0f}},
        {"rune_caster", "RUNE CASTER", {0.1f, 0.78f, 0.74f, 1.0f}},
        {"counter", "COUNTER FIGHTER", {0.72f, 0.86f, 0.2f, 1.0f}},
    }};
    return v;
}

const Fighter::AiStyle& Fighter::ai_style_entry(const std::string& id) {
    for (const auto& s : AI_STYLES())
        if (id == s.id) return s;
    return AI_STYLES()[0];
}

Fighter::Fighter(std::string name) : platform::CharacterBody3D(std::move(name)) {
    up_direction = {0, 1, 0};
    safe_margin = 0.024f;
    floor_snap_length = 0.28f;
    floor_stop_on_slope = false;
    floor_max_angle = glm::radians(55.0f);
    max_slides = 8;
}

Fighter::~Fighter() = default;

void Fighter::enter_tree() {
    hp = max_hp;
    if (!_body_root) _build_visuals();
}

void Fighter::_build_visuals() {
    _build_emergency_character();
    if (!_capsule_built) {
        add_shape(platform::Shape3D::capsule(CAPSULE_RADIUS, CAPSULE_HEIGHT),
                  platform::Transform3D::from_position({0, CAPSULE_CENTRE, 0}));
        _capsule_built = true;
    }
}

void Fighter::_build_emergency_character() {
    auto root = std::make_unique<platform::Node3D>("EmergencyFighter");
    _body_rest_scale = root->scale();
    auto material = std::make_shared<platform::ToonMaterial>();
    material->albedo_color = {0.92f, 0.92f, 0.92f, 1.0f};
    material->set_outline(0.02f);
    auto* mesh = root->make_child<platform::MeshInstance3D>(platform::capsule_mesh(0.28f, 1.45f), material, "Body");
    mesh->set_position({0, 0.82f, 0});
    _body_root = add_child(std::move(root));
}

void Fighter::set_input_enabled(bool enabled) {
    input_enabled = enabled;
    if (!enabled) ++_action_serial;
}

void Fighter::set_ink_color(const glm::vec4& color) {
    ink_color = CharacterRoster::shown_ink(color);
    _apply_ink_color();
}

void Fighter::set_ai_style(const std::string& style) {
    const AiStyle& s = ai_style_entry(style);
    ai_style = s.id;
    set_ink_color(s.ink);
}

void Fighter::set_network_input(const platform::Value& state) {
    if (!network_controlled || !state.is_object()) return;
    network_input_ = state;
}

}  // namespace vantrel
