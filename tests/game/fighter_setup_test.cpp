// Character setup: the roster's stats by character, switching characters, the local AI on base values
// (also after it was a network-driven rival), the emergency body and recolouring.
#include <gtest/gtest.h>

#include "fighter_test_world.h"
#include "game/shell/character_roster.h"
#include "game/shell/world_looks.h"
#include "platform/render/material.h"
#include "platform/render/visual_instance.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"

using namespace fighter_test;

namespace {

class FighterSetupTest : public ::testing::Test, public FighterWorldFixture {};

struct StatsRow {
    const char* id;
    float max_hp, run, damage, jump, hover;
};
const StatsRow STATS[] = {
    {"nova", 78.0f, 7.6f, 1.0f, 1.0f, 0.85f},
    {"kid", 62.4f, 8.74f, 0.9f, 1.18f, 1.36f},
    {"ryker", 93.6f, 6.84f, 1.15f, 1.0f, 0.85f},
    {"no_such_fighter", 78.0f, 7.6f, 1.0f, 1.0f, 0.85f},  // unknown ids are the first row
};

void expect_stats(const Fighter* f, const StatsRow& r) {
    EXPECT_NEAR(f->max_hp, r.max_hp, 1e-3f);
    EXPECT_NEAR(f->move_speed, r.run, 1e-3f);
    EXPECT_NEAR(f->damage_mult, r.damage, 1e-4f);
    EXPECT_NEAR(f->jump_mult, r.jump, 1e-4f);
    EXPECT_NEAR(f->hover_duration, r.hover, 1e-3f);
}

}  // namespace

TEST_F(FighterSetupTest, StatsByCharacterOnEnteringAndSwitching) {
    for (const StatsRow& r : STATS) {
        SCOPED_TRACE(r.id);
        Fighter* entered = fighter(std::string("in_") + r.id, {0, 0, 0}, false, r.id);
        expect_stats(entered, r);
        EXPECT_FLOAT_EQ(entered->hp, entered->max_hp);
    }
    // Switching: a new id refills health to the new maximum; the same id changes nothing.
    Fighter* f = fighter("Player", {0, 0, 5});
    f->hp = 30.0f;
    f->set_character("nova");
    EXPECT_FLOAT_EQ(f->hp, 30.0f) << "the same character is no switch";
    // kid, ryker, then an unknown id, which is a switch back to nova.
    for (const StatsRow& r : {STATS[1], STATS[2], STATS[3]}) {
        SCOPED_TRACE(r.id);
        f->hp = 1.0f;
        f->set_character(r.id);
        expect_stats(f, r);
        EXPECT_FLOAT_EQ(f->hp, f->max_hp);
        EXPECT_EQ(f->character_id, CharacterRoster::get_entry(r.id).id);
    }
    // The capsule is built once and survives every switch; the body is replaced at once.
    EXPECT_EQ(f->shape_count(), 1u);
    ASSERT_NE(f->presentation().body_root, nullptr);
    int bodies = 0;
    for (const auto& c : f->children())
        bodies += c->name() == "EmergencyFighter" ? 1 : 0;
    EXPECT_EQ(bodies, 1);
}

TEST_F(FighterSetupTest, LocalAiPlaysOnBaseValuesAndGetsThemBackAfterLocalVersus) {
    Fighter* rival = fighter("Enemy", {0, 0, 0}, /*enemy=*/true, "kid");
    const StatsRow& base = STATS[0];
    EXPECT_NEAR(rival->move_speed, base.run, 1e-4f) << "the AI ignores its roster row";
    EXPECT_NEAR(rival->jump_mult, 1.0f, 1e-5f);
    EXPECT_FALSE(rival->locomotion()._has_ability("kid"));

    // Local versus: the rival becomes network-driven and plays "kid"'s stats.
    rival->input().set_network_controlled(true);
    rival->apply_character_stats();
    EXPECT_NEAR(rival->move_speed, 8.74f, 1e-3f);
    EXPECT_NEAR(rival->jump_mult, 1.18f, 1e-4f);
    EXPECT_NEAR(rival->hover_duration, 1.36f, 1e-3f);

    // Back to the AI: the roster's speed, jump and hover factors do not stay behind.
    rival->input().set_network_controlled(false);
    rival->set_character(rival->character_id);
    EXPECT_NEAR(rival->move_speed, base.run, 1e-4f);
    EXPECT_NEAR(rival->jump_mult, 1.0f, 1e-5f);
    EXPECT_NEAR(rival->hover_duration, Fighter::MAX_HOVER_DURATION, 1e-5f);
}

TEST_F(FighterSetupTest, InkColourIsAlwaysTheShownColour) {
    // Before entering the tree only the colour is stored.
    Fighter loose("Loose");
    const glm::vec4 green = CharacterRoster::ink_color(1);
    loose.set_ink_color(green);
    EXPECT_EQ(loose.ink_color, green);
    EXPECT_EQ(loose.presentation().body_root, nullptr);

    Fighter* f = fighter("Player", {0, 0, 0});
    f->set_ink_color(CharacterRoster::ink_color(2));
    auto band_colour = [&](const char* part = "InkBand") {
        auto* band = f->presentation().body_root->find_child_as<platform::MeshInstance3D>(part);
        auto m =
            band ? std::dynamic_pointer_cast<platform::StandardMaterial3D>(band->material_override) : nullptr;
        return m ? m->albedo_color : glm::vec4(-1.0f);
    };
    EXPECT_EQ(f->ink_color, CharacterRoster::ink_color(2));
    EXPECT_EQ(band_colour(), f->ink_color) << "the body's ink band takes the colour";
    EXPECT_EQ(band_colour("InkPack"), f->ink_color) << "and so does the pack on its back";

    // With the colour-blind palette on, the field holds the palette's colour, and so does the body.
    f->tree()->service<WorldLooks>().colorblind = true;
    f->set_ink_color(green);
    EXPECT_EQ(f->ink_color, CharacterRoster::shown_ink(green, WorldLooks::of(f)));
    EXPECT_NE(f->ink_color, green);
    EXPECT_EQ(band_colour(), f->ink_color);
}
