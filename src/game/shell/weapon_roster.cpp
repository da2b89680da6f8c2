/*
 * Holds the built-in tables of blades and guns and answers look-ups into them by id. Each table is
 * built on first use and handed out by const reference, so a row's reference stays good while the
 * program runs. Row order carries meaning: the first row answers for an unknown id, and the first
 * gun also fills in values another gun lacks. The rune queries do not read the tables; they
 * compare ids and names as plain text.
 */
#include "game/shell/weapon_roster.h"

#include <algorithm>

namespace vantrel {

// Tests whether the field is set, not its value, so a stored zero is returned as zero instead of
// falling through to the first gun.
float GunEntry::stat(Stat field) const {
    if (const auto& v = this->*field) return *v;
    if (const auto& v = WeaponRoster::GUNS().front().*field) return *v;
    return 1.0f;
}

// A blade's multipliers, in order: speed, damage, reach, arc, knock, paint, lunge, ribbon, pitch.
const std::vector<WeaponEntry>& WeaponRoster::LIST() {
    // Designated initialisers must keep the field order of WeaponEntry. Fields left out take their
    // defaults: every row here has its handle at "max", and the brush's unset lunge reads 1.0.
    static const std::vector<WeaponEntry> list{
        {.id = "brush", .name = "INK BRUSH", .tagline = "Balanced - paints the most",
         .speed = 1.0f, .damage = 1.0f, .reach = 1.0f, .arc = 1.0f, .knock = 1.0f, .paint = 1.0f},
        {.id = "katana", .name = "KATANA", .tagline = "Fast cuts, a little less power",
         .model = "assets/weapons/cyber/Katana_4.fbx", .grip = 0.17f, .length = 1.5f, .edge = -1.0f,
         .speed = 1.18f, .damage = 0.88f, .reach = 1.0f, .arc = 0.95f, .knock = 0.85f, .paint = 0.85f,
         .lunge = 1.1f, .ribbon = 0.8f, .pitch = 1.14f},
        {.id = "demon", .name = "DEMON BLADE", .tagline = "Heavy neon blade - hits harder",
         .model = "assets/weapons/cyber/Demon_Sword.fbx", .grip = 0.15f, .length = 1.7f, .edge = 1.0f,
         .speed = 0.92f, .damage = 1.12f, .reach = 1.06f, .arc = 1.05f, .knock = 1.2f, .paint = 0.9f,
         .lunge = 1.0f, .ribbon = 1.1f, .pitch = 0.9f},
        {.id = "scythe", .name = "SCYTHE", .tagline = "Slow, wide sweeps with long reach",
         .model = "assets/weapons/cyber/Scyte.fbx", .grip = 0.22f, .length = 2.0f, .edge = -1.0f,
         .speed = 0.84f, .damage = 1.08f, .reach = 1.18f, .arc = 1.25f, .knock = 1.2f, .paint = 0.95f,
         .lunge = 0.85f, .ribbon = 1.3f, .pitch = 0.8f, .carry = glm::vec3(0.32f, 1.0f, -0.04f)},
    };
    return list;
}

const std::vector<GunEntry>& WeaponRoster::GUNS() {
    static const std::vector<GunEntry> guns{
        {.id = "blaster", .name = "INK BLASTER", .tagline = "Sprays fast, paints wide",
         .interval = 0.12f, .cost = 1.6f, .damage = 4.5f, .speed = 28.0f, .spread = 0.05f, .paint = 0.85f},
        {.id = "pistol", .name = "INK PISTOL", .tagline = "Slower, precise, hits hard",
         .model = "assets/weapons/cyber/Pistol.fbx",
         .interval = 0.26f, .cost = 3.0f, .damage = 10.0f, .speed = 40.0f, .spread = 0.012f, .paint = 0.7f},
    };
    return guns;
}

const std::array<std::string, 2>& WeaponRoster::BRUSH_ONLY_RUNES() {
    static const std::array<std::string, 2> runes{"projectile", "slash"};
    return runes;
}

const WeaponEntry& WeaponRoster::get_entry(std::string_view id) {
    for (const auto& e : LIST())
        if (e.id == id) return e;
    return LIST().front();
}

// Gives 3 for "scythe". An unknown id gives 0, the same answer as the brush, so the index always
// fits LIST but cannot tell the two apart.
int WeaponRoster::index_of(std::string_view id) {
    const auto& l = LIST();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].id == id) return static_cast<int>(i);
    return 0;
}

const GunEntry& WeaponRoster::get_gun(std::string_view id) {
    for (const auto& g : GUNS())
        if (g.id == id) return g;
    return GUNS().front();
}

int WeaponRoster::gun_index_of(std::string_view id) {
    const auto& g = GUNS();
    for (size_t i = 0; i < g.size(); ++i)
        if (g[i].id == id) return static_cast<int>(i);
    return 0;
}

// Only the exact id "brush" lifts the lock; any other text, even an id absent from LIST, is held
// to the list.
bool WeaponRoster::rune_allowed(std::string_view weapon_id, std::string_view rune) {
    if (weapon_id == "brush") return true;
    const auto& locked = BRUSH_ONLY_RUNES();
    return std::find(locked.begin(), locked.end(), rune) == locked.end();
}

// Must agree with rune_allowed: the names returned are those it refuses for the same id.
std::vector<std::string> WeaponRoster::locked_runes(std::string_view weapon_id) {
    if (weapon_id == "brush") return {};
    const auto& locked = BRUSH_ONLY_RUNES();
    return {locked.begin(), locked.end()};
}

}  // namespace vantrel
