// The character and weapon tables: look-ups with their fallbacks, the colour-blind palette and hue rules.
#include <gtest/gtest.h>

#include "game/shell/character_roster.h"
#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"

using namespace vantrel;

namespace {

// Compares the three colour channels within 1e-4, so float rounding in a converted colour passes;
// alpha is not compared.
void expect_rgb(const glm::vec4& got, const glm::vec3& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
}
}  // namespace

// Ids match case-sensitively, so "NOVA" is as unknown as "ghost" and both read the first row. An
// index of 0 therefore means either "nova" or an unknown id, and a caller can't tell the two apart
// from the index.
TEST(CharacterRosterTest, LookupsFallBackToTheFirstRow) {
    struct Case {
        const char* id;
        const char* entry;
        int index;
    } cases[] = {{"nova", "nova", 0}, {"kid", "kid", 1}, {"ryker", "ryker", 2}, {"", "nova", 0}, {"NOVA", "nova", 0},
                 {"ghost", "nova", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterRoster::get_entry(c.id).id, c.entry) << c.id;
        EXPECT_EQ(CharacterRoster::index_of(c.id), c.index) << c.id;
    }
}

TEST(CharacterRosterTest, StatsAndOptionalMultipliers) {
    const auto& kid = CharacterRoster::get_entry("kid");
    EXPECT_FLOAT_EQ(kid.stats.jump, 1.18f);
    EXPECT_FLOAT_EQ(kid.stats.hover, 1.6f);
    const auto& ryker = CharacterRoster::get_entry("ryker");
    EXPECT_FLOAT_EQ(ryker.stats.jump, 1.0f) << "a row without jump reads 1.0";
    EXPECT_FLOAT_EQ(ryker.stats.power, 1.15f);
    EXPECT_EQ(ryker.brush_style.wrap, 7);
    // The surfaces are read by position, so reordering the kid's pairs changes which list is
    // counted here.
    EXPECT_EQ(CharacterRoster::get_entry("kid").surfaces[1].second.size(), 7u);
}

// Out-of-range indices go to the nearer end, unlike unknown ids, which go to the first row: -1
// gives index 0, while 5 and 7 both give index 2.
TEST(CharacterRosterTest, InkIndicesClampToTheTable) {
    struct Case {
        int index;
        const char* name;
    } cases[] = {{-1, "BLUE"}, {0, "BLUE"}, {1, "GREEN"}, {2, "ORANGE"}, {5, "ORANGE"}, {7, "ORANGE"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterRoster::ink_name(c.index), c.name) << c.index;
        // Exact equality holds because both sides read the same table entry; the literal colours
        // below pin the values themselves.
        EXPECT_EQ(CharacterRoster::ink_color(c.index), CharacterRoster::INK_COLORS()[CharacterRoster::clamp_ink_index(c.index)].color);
    }
    expect_rgb(CharacterRoster::ink_color(-1), {0.255f, 0.412f, 0.882f});
    expect_rgb(CharacterRoster::ink_color(7), {1.0f, 0.373f, 0.122f});
}

TEST(CharacterRosterTest, ColourBlindPaletteMapsEachInkToItsNearestHue) {
    WorldLooks looks;
    EXPECT_EQ(CharacterRoster::display_color(0, looks), CharacterRoster::ink_color(0)) << "unchanged while the switch is off";
    looks.colorblind = true;
    // By hue, ink 0 lies at about 0.625 and this palette blue at about 0.560, a distance of 0.065.
    expect_rgb(CharacterRoster::display_color(0, looks), {0.337f, 0.706f, 0.914f});
    expect_rgb(CharacterRoster::display_color(1, looks), {0.0f, 0.62f, 0.451f});
    expect_rgb(CharacterRoster::display_color(2, looks), {0.835f, 0.369f, 0.0f});
    // A palette colour maps to itself.
    for (const auto& c : CharacterRoster::COLORBLIND_INKS()) EXPECT_EQ(CharacterRoster::shown_ink(c, looks), c);
}

TEST(CharacterRosterTest, HueDistanceWrapsRoundTheCircle) {
    // Hues 0.95 and 0.05: a pinkish red and an orange red.
    auto from_hue = [](float h) {
        // Fully saturated colour of hue h (h in [0, 1)).
        float r = std::abs(h * 6 - 3) - 1, g = 2 - std::abs(h * 6 - 2), b = 2 - std::abs(h * 6 - 4);
        // The clamp flattens the three ramps into a pure colour: h = 0.95 gives r 1.7, g -1.7, b
        // 0.3, which becomes (1, 0, 0.3).
        return glm::vec4(glm::clamp(glm::vec3(r, g, b), 0.0f, 1.0f), 1.0f);
    };
    EXPECT_NEAR(CharacterRoster::hue(from_hue(0.95f)), 0.95f, 1e-4);
    // The plain difference is 0.9, but the way across 1.0 is only 0.1; the shorter way counts, so
    // no distance exceeds 0.5.
    EXPECT_NEAR(CharacterRoster::hue_distance(from_hue(0.95f), from_hue(0.05f)), 0.1f, 1e-4);
    // With equal channels there is no spread to divide by, so the hue needs a fixed answer, which
    // is also the hue of pure red.
    EXPECT_FLOAT_EQ(CharacterRoster::hue({0.5f, 0.5f, 0.5f, 1.0f}), 0.0f) << "greys have hue 0";
    // The AI styles' own colours against the player's inks.
    const glm::vec4 duelist{0.18f, 0.9f, 0.28f, 1.0f}, counter{0.72f, 0.86f, 0.2f, 1.0f};
    EXPECT_NEAR(CharacterRoster::hue_distance(CharacterRoster::ink_color(1), duelist), 0.05f, 0.01f);
    // Ink 2 has hue 0.048 and the counter colour 0.202, hence 0.154.
    EXPECT_NEAR(CharacterRoster::hue_distance(CharacterRoster::ink_color(2), counter), 0.154f, 0.005f);
    EXPECT_NEAR(CharacterRoster::hue_distance(CharacterRoster::ink_color(0), duelist), 0.27f, 0.01f);
}

TEST(CharacterRosterTest, DefaultGripIsACopy) {
    GripAdjust g = CharacterRoster::default_grip("kid");
    EXPECT_EQ(g, (GripAdjust{40, 0, 0, 0}));
    // Writing to the caller's grip must leave the table's 40 in place for the next look-up.
    g[0] = 99;
    EXPECT_EQ(CharacterRoster::default_grip("kid")[0], 40.0f);
    EXPECT_EQ(CharacterRoster::default_grip("nobody"), (GripAdjust{-80, -108, 0, 0}));
}

// Melee weapons and guns have separate look-ups with separate fallbacks: an unknown weapon reads
// the brush, an empty gun id the blaster.
TEST(WeaponRosterTest, LookupsAndRuneLocks) {
    EXPECT_EQ(WeaponRoster::get_entry("laser").id, "brush");
    EXPECT_EQ(WeaponRoster::get_gun("").id, "blaster");
    EXPECT_EQ(WeaponRoster::gun_index_of("pistol"), 1);
    EXPECT_EQ(WeaponRoster::index_of("scythe"), 3);
    struct Case {
        const char* weapon;
        const char* rune;
        bool allowed;
    } cases[] = {{"katana", "slash", false}, {"scythe", "projectile", false}, {"katana", "wave", true},
                 {"brush", "slash", true},   {"demon", "circle", true}};
    for (const auto& c : cases) EXPECT_EQ(WeaponRoster::rune_allowed(c.weapon, c.rune), c.allowed) << c.weapon << c.rune;
    EXPECT_TRUE(WeaponRoster::locked_runes("brush").empty());
    // Vector equality is ordered, so the locked runes must come back as projectile, then slash.
    EXPECT_EQ(WeaponRoster::locked_runes("katana"), (std::vector<std::string>{"projectile", "slash"}));
}

TEST(WeaponRosterTest, StatsFallBack) {
    const auto& brush = WeaponRoster::get_entry("brush");
    // These members share one type, which lets a single list of member pointers drive the same
    // check.
    for (auto field : {&WeaponEntry::lunge, &WeaponEntry::ribbon, &WeaponEntry::pitch})
        EXPECT_FLOAT_EQ(brush.stat(field), 1.0f);
    EXPECT_FLOAT_EQ(WeaponRoster::get_entry("katana").stat(&WeaponEntry::speed), 1.18f);
    // Built by hand rather than looked up, so the spread can only come from the fallback in
    // stat(). That fallback depends on the field: 0.05 here, not the 1.0 the brush reads above.
    GunEntry bare;
    bare.id = "bare";
    EXPECT_FLOAT_EQ(bare.stat(&GunEntry::spread), 0.05f) << "a gun without spread reads the blaster's";
    EXPECT_FLOAT_EQ(WeaponRoster::get_gun("pistol").stat(&GunEntry::speed), 40.0f);
}

TEST(WeaponRosterTest, TipDistances) {
    struct Case {
        const char* id;
        float tip;
    } cases[] = {{"katana", 1.245f}, {"demon", 1.445f}, {"scythe", 1.56f}};
    // The distance is taken from an entry, not an id, so a misspelt id here would silently measure
    // the brush.
    for (const auto& c : cases) EXPECT_NEAR(WeaponRoster::tip_distance(WeaponRoster::get_entry(c.id)), c.tip, 1e-5) << c.id;
}
