#pragma once
// The fighter's weapon choice and what it holds: the melee weapon and gun ids with their roster rows,
// the blade model fitted to the hand when a weapon other than the brush is chosen, its ink and neon
// look, and which held item shows under the hand's pivot (brush or blade) with the tip marker at
// that item's tip.
#include <memory>
#include <string>
#include <vector>

#include "game/shell/weapon_roster.h"
#include "platform/core/ref.h"

namespace platform {
class Material;
class Node3D;
}  // namespace platform

namespace vantrel {

class Fighter;

class FighterWeapon {
public:
    explicit FighterWeapon(Fighter& fighter) : f_(fighter) {}

    // Chooses the melee weapon and, unless `gun` is empty, the gun; ids the rosters lack take their
    // first rows. The same ids change nothing; a changed melee weapon drops its old blade.
    void set_weapon(const std::string& melee, const std::string& gun = {});
    // The blade's materials take the fighter's ink colour and the weapons' neon or ink look.
    void refresh_weapon_look();
    // Shows the held item (the blade when one is chosen outside splash mode, else the brush), building
    // a missing blade, and puts the tip marker at its tip. Waits for the hand's pivot.
    void _refresh_weapon_visual();

    const WeaponEntry& weapon_entry() const { return *_weapon_entry; }
    const GunEntry& gun_entry() const { return *_gun_entry; }
    platform::Node3D* weapon_root() const { return _weapon_root.get(); }
    const std::vector<std::shared_ptr<platform::Material>>& weapon_materials() const { return _weapon_materials; }
    float weapon_tip_distance() const { return _weapon_tip_distance; }
    bool melee_wanted() const;

private:
    void drop_blade();
    Fighter& f_;
    const WeaponEntry* _weapon_entry = &WeaponRoster::get_entry(WeaponRoster::DEFAULT_ID);
    const GunEntry* _gun_entry = &WeaponRoster::get_gun(WeaponRoster::DEFAULT_GUN);
    platform::Ref<platform::Node3D> _weapon_root;
    std::vector<std::shared_ptr<platform::Material>> _weapon_materials;
    float _weapon_tip_distance = 1.4f;  // m, grip to the blade's tip
};

}  // namespace vantrel
