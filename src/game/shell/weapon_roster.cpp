#include "game/shell/weapon_roster.h"

#include <algorithm>

namespace vantrel {

float GunEntry::stat(Stat field) const {
    if (const auto& v = this->*field) return *v;
    if (const auto& v = WeaponRoster::GUNS().front().*field) return *v;
    return 1.0f;
}

const std::vector<WeaponEntry>& WeaponRoster::LIST() {
    static const std::vector<WeaponEntry> list = [] {
        std::vector<WeaponEntry> rows;
        WeaponEntry brush;
        brush.id = "brush";
        brush.name = "INK BRUSH";
        brush.tagline = "Balanced - paints the most";
        brush.speed = brush.damage = brush.reach = brush.arc = brush.knock = brush.paint = 1.0f;
        rows.push_back(brush);

        auto blade = [](const char* id, const char* name, const char* tagline, const char* model, float grip,
                        float length, float edge, std::array<float, 9> m) {
            WeaponEntry w;
            w.id = id;
            w.name = name;
            w.tagline = tagline;
            w.model = std::string("assets/weapons/cyber/") + model;
            w.handle = "max";
            w.grip = grip;
            w.length = length;
            w.edge = edge;
            w.roll = 0.0f;
            w.speed = m[0];
            w.damage = m[1];
            w.reach = m[2];
            w.arc = m[3];
            w.knock = m[4];
            w.paint = m[5];
            w.lunge = m[6];
            w.ribbon = m[7];
            w.pitch = m[8];
            return w;
        };
        rows.push_back(blade("katana", "KATANA", "Fast cuts, a little less power", "Katana_4.fbx", 0.17f, 1.5f, -1.0f,
                             {1.18f, 0.88f, 1.0f, 0.95f, 0.85f, 0.85f, 1.1f, 0.8f, 1.14f}));
        rows.push_back(blade("demon", "DEMON BLADE", "Heavy neon blade - hits harder", "Demon_Sword.fbx", 0.15f, 1.7f,
                             1.0f, {0.92f, 1.12f, 1.06f, 1.05f, 1.2f, 0.9f, 1.0f, 1.1f, 0.9f}));
        WeaponEntry scythe = blade("scythe", "SCYTHE", "Slow, wide sweeps with long reach", "Scyte.fbx", 0.22f, 2.0f,
                                   -1.0f, {0.84f, 1.08f, 1.18f, 1.25f, 1.2f, 0.95f, 0.85f, 1.3f, 0.8f});
        scythe.carry = glm::vec3(0.32f, 1.0f, -0.04f);
        rows.push_back(scythe);
        return rows;
    }();
    return list;
}

const std::vector<GunEntry>& WeaponRoster::GUNS() {
    static const std::vector<GunEntry> guns = [] {
        std::vector<GunEntry> rows;
        GunEntry blaster;
        blaster.id = "blaster";
        blaster.name = "INK BLASTER";
        blaster.tagline = "Sprays fast, paints wide";
        blaster.interval = 0.12f;
        blaster.cost = 1.6f;
        blaster.damage = 4.5f;
        blaster.speed = 28.0f;
        blaster.spread = 0.05f;
        blaster.paint = 0.85f;
        rows.push_back(blaster);
        GunEntry pistol;
        pistol.id = "pistol";
        pistol.name = "INK PISTOL";
        pistol.tagline = "Slower, precise, hits hard";
        pistol.model = "assets/weapons/cyber/Pistol.fbx";
        pistol.interval = 0.26f;
        pistol.cost = 3.0f;
        pistol.damage = 10.0f;
        pistol.speed = 40.0f;
        pistol.spread = 0.012f;
        pistol.paint = 0.7f;
        rows.push_back(pistol);
        return rows;
    }();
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

bool WeaponRoster::rune_allowed(std::string_view weapon_id, std::string_view rune) {
    if (weapon_id == "brush") return true;
    const auto& locked = BRUSH_ONLY_RUNES();
    return std::find(locked.begin(), locked.end(), rune) == locked.end();
}

std::vector<std::string> WeaponRoster::locked_runes(std::string_view weapon_id) {
    if (weapon_id == "brush") return {};
    const auto& locked = BRUSH_ONLY_RUNES();
    return {locked.begin(), locked.end()};
}

}  // namespace vantrel
