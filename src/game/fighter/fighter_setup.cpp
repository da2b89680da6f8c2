// Character setup: which body a fighter shows, the roster's stats, the collision capsule and the
// recolouring of everything ink-coloured.
#include <memory>

#include "game/fighter/fighter.h"
#include "game/shell/character_roster.h"
#include "platform/physics/shape.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr glm::vec4 EMERGENCY_BODY_COLOR{0.92f, 0.92f, 0.92f, 1.0f};

std::shared_ptr<platform::ToonMaterial> toon(const glm::vec4& color) {
    auto m = std::make_shared<platform::ToonMaterial>();
    m->albedo_color = color;
    m->set_outline(0.02f);
    return m;
}

}  // namespace

void Fighter::_build_visuals() {
    if (!_body_root) _build_body();
    if (!_capsule_built) {
        add_shape(platform::Shape3D::capsule(CAPSULE_RADIUS, CAPSULE_HEIGHT),
                  platform::Transform3D::from_position({0, CAPSULE_CENTRE, 0}));
        _capsule_built = true;
    }
}

void Fighter::_build_body() {
    const RosterEntry& entry = CharacterRoster::get_entry(character_id);
    _is_vroid_body = false;
    bool loaded = false;
    if (wants_roster_body() && !entry.fbx.empty()) loaded = _load_body_model(entry.fbx, true);
    if (!loaded) loaded = _load_body_model(CHARACTER_PATH, false);
    if (!loaded) _build_emergency_character();
}

// Model files need the platform's model importer, which the game does not have yet: every fighter
// takes the emergency body until it does.
bool Fighter::_load_body_model(const std::string& /*path*/, bool /*roster_body*/) {
    return false;
}

void Fighter::_build_emergency_character() {
    auto root = std::make_unique<platform::Node3D>("EmergencyFighter");
    _body_rest_scale = root->scale();
    auto* body = root->make_child<platform::MeshInstance3D>(platform::capsule_mesh(0.28f, 1.45f),
                                                            toon(EMERGENCY_BODY_COLOR), "Body");
    body->set_position({0, 0.82f, 0});
    // A visor on the +Z side and a band in the fighter's ink colour: front and back are easy to tell
    // apart even on a plain capsule.
    auto* visor = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.34f, 0.12f, 0.14f}),
                                                             toon({0.05f, 0.05f, 0.07f, 1.0f}), "Visor");
    visor->set_position({0, 1.34f, 0.22f});
    auto* band = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.14f, 0.42f, 0.1f}),
                                                            toon(ink_color), "InkBand");
    band->set_position({0, 0.95f, 0.25f});
    // An ink pack on the back, so that from the camera behind it the fighter shows its colour too.
    auto* pack = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.3f, 0.4f, 0.14f}),
                                                            toon(ink_color), "InkPack");
    pack->set_position({0, 1.02f, -0.3f});
    _body_root = add_child(std::move(root));
}

void Fighter::apply_character_stats() {
    // The local AI plays on the base values: its health and damage come from its difficulty.
    if (is_local_ai()) {
        move_speed = _base_move_speed;
        jump_mult = 1.0f;
        hover_duration = MAX_HOVER_DURATION;
        return;
    }
    const CharacterStats& s = CharacterRoster::get_entry(character_id).stats;
    max_hp = _base_max_hp * s.hp;
    move_speed = _base_move_speed * s.speed;
    damage_mult = s.power;
    jump_mult = s.jump;
    hover_duration = MAX_HOVER_DURATION * s.hover;
}

void Fighter::set_character(const std::string& new_id) {
    const std::string id = CharacterRoster::get_entry(new_id).id;
    // The same character on a body of the kind wanted is no switch: health stays as it is. The emergency
    // body is no roster body whatever the fighter wants, so on it the same id is no switch either. The
    // stats are applied all the same, because the kind of control may have changed: a rival handed back
    // to the AI must not keep the roster speed, jump and hover it had while a player drove it.
    const bool same_body = _body_root && (_is_vroid_body == wants_roster_body() ||
                                          (_body_root->name() == "EmergencyFighter" && !_is_vroid_body));
    if (id == character_id && same_body) {
        apply_character_stats();
        return;
    }
    character_id = id;
    if (_body_root) {
        std::unique_ptr<platform::Node> old = remove_child(_body_root);
        old.reset();  // freed now: nothing of the old body is drawn again
        _body_root = nullptr;
    }
    _current_anim.clear();
    _current_anim_speed = 1.0f;
    _anim_lock = 0.0f;
    _build_body();
    _setup_animation_player();
    _play_animation("idle", 0.0f, 1.0f, true);
    _apply_ink_color();
    apply_character_stats();
    hp = max_hp;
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

void Fighter::_apply_ink_color() {
    if (!_body_root) return;
    for (const char* part : {"InkBand", "InkPack"}) {
        auto* mesh = _body_root->find_child_as<platform::MeshInstance3D>(part);
        if (!mesh) continue;
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(mesh->material_override))
            m->albedo_color = ink_color;
    }
    if (auto* body = _body_root->find_child_as<platform::MeshInstance3D>("Body")) {
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(body->material_override))
            m->albedo_color = glm::mix(EMERGENCY_BODY_COLOR, glm::vec4(1.0f), _hit_flash);
    }
    _update_status_values();
}

}  // namespace vantrel
