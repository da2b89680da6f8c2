/*
 * Swaps the weapon a fighter holds and keeps the nodes in its hand in step with that choice.
 * set_weapon resolves the ids to roster rows, drops the old blade if the melee weapon changed,
 * then leaves building and showing to _refresh_weapon_visual. The blade node is owned by the
 * hand's pivot; _weapon_root only refers to it and reads as null once the node is gone.
 */
#include "game/fighter/fighter_weapon.h"

#include "game/shell/world_looks.h"

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_brush.h"
#include "platform/core/node3d.h"
#include "platform/render/material.h"

namespace vantrel {

void FighterWeapon::set_weapon(const std::string& melee, const std::string& gun) {
    const WeaponEntry& entry = WeaponRoster::get_entry(melee);
    const GunEntry& gun_entry = gun.empty() ? *_gun_entry : WeaponRoster::get_gun(gun);
    // Compares the resolved rows rather than the requested ids, so an unknown id that falls back
    // to the row already held also counts as no change.
    if (entry.id == f_.weapon_id && gun_entry.id == f_.gun_id) return;
    if (entry.id != f_.weapon_id) drop_blade();
    f_.weapon_id = entry.id;
    f_.gun_id = gun_entry.id;
    _weapon_entry = &entry;
    _gun_entry = &gun_entry;
    _refresh_weapon_visual();
}

void FighterWeapon::drop_blade() {
    if (platform::Node3D* root = _weapon_root.get()) {
        if (platform::Node* parent = root->parent()) {
            std::unique_ptr<platform::Node> old = parent->remove_child(root);
            old.reset();
        }
    }
    _weapon_root.reset();
    _weapon_materials.clear();
    _weapon_tip_distance = 1.4f;
}

void FighterWeapon::refresh_weapon_look() {
    for (const auto& m : _weapon_materials) {
        auto* shader = dynamic_cast<platform::ShaderMaterial*>(m.get());
        if (!shader) continue;
        shader->set_shader_parameter("ink_color", f_.ink_color);
        shader->set_shader_parameter("ink_look", WorldLooks::of(&f_).neon_look ? 0.0f : 1.0f);
    }
}

bool FighterWeapon::melee_wanted() const {
    return f_.weapon_id != WeaponRoster::DEFAULT_ID;
}

void FighterWeapon::_refresh_weapon_visual() {
    // The ids and rows are already stored by now, so a later call with a pivot still builds the
    // right blade.
    platform::Node3D* pivot = f_.brush()._brush_root.get();
    if (!pivot) return;
    // A body swap freed the old hand with its blade: the next blade is built for the new hand.
    if (!_weapon_root) {
        _weapon_materials.clear();
        _weapon_tip_distance = 1.4f;
    }
    const bool wanted = melee_wanted();
    if (wanted && !_weapon_root) {
        MeleeBuild build = WeaponRoster::build_melee(*_weapon_entry, f_.ink_color, WorldLooks::of(&f_));
        _weapon_tip_distance = build.tip_distance;
        _weapon_materials = std::move(build.ink_materials);
        // build.root gives up ownership only after the cast succeeds; until then its unique_ptr
        // still frees the node.
        if (auto* root = dynamic_cast<platform::Node3D*>(build.root.get())) {
            build.root.release();
            _weapon_root = pivot->add_child(std::unique_ptr<platform::Node3D>(root))->ref_as<platform::Node3D>();
        }
    }
    platform::Node3D* blade = _weapon_root.get();
    if (blade) blade->set_visible(wanted);
    // The other nodes in the hand hide only when a blade really exists, so a build without a
    // usable root leaves the brush showing.
    const bool blade_shown = wanted && blade;
    platform::Node3D* tip = f_.brush().tip();
    for (const auto& child : pivot->children()) {
        auto* n = dynamic_cast<platform::Node3D*>(child.get());
        if (!n || n == blade || n == tip) continue;
        n->set_visible(!blade_shown);
    }
    if (tip) {
        const float x = wanted ? _weapon_tip_distance : FighterBrush::PBRUSH_TIP_X * f_.presentation()._brush_scale();
        tip->set_position({x, 0.0f, 0.0f});
    }
}

}  // namespace vantrel
