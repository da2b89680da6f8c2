// The procedural brush: its profile from the character's brush style, the lathe mesh, the brush body
// and outline on the swing pivot, the ink soaked by ki and the drips from a resting brush.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "game/shell/character_roster.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_charge.h"

using namespace fighter_test;

namespace {

TEST(FighterBrushMeshTest, TheProfileFollowsTheStyle) {
    BrushStyle style;  // the defaults
    const std::vector<glm::vec2> p = FighterBrush::profile_for(style);
    ASSERT_EQ(p.size(), 132u);
    EXPECT_FLOAT_EQ(p[0].x, -0.34f);
    EXPECT_FLOAT_EQ(p[0].y, 0.0f);
    EXPECT_NEAR(p[2].y, 0.043f, 1e-6f);                 // the knob's widest
    EXPECT_NEAR(p[5].x, -0.26f, 1e-5f);                 // the handle's first point
    EXPECT_NEAR(p[44].x, 0.73f, 1e-5f);                 // and its last
    EXPECT_NEAR(p[45].x, 0.74f, 1e-6f);                 // the ferrule
    EXPECT_NEAR(p[45].y, 0.029f + 0.011f, 1e-6f);
    EXPECT_NEAR(p[46].y - (0.04f + (0.066f - 0.04f) * std::pow(0.04f, 1.4f)), 0.0055f, 1e-5f) << "a ridge at i = 1";
    EXPECT_NEAR(p[70].y, 0.066f, 1e-5f);                // the ferrule ends at half the head
    EXPECT_NEAR(p[71].x, 0.9f, 1e-6f);
    EXPECT_NEAR(p[71].y, 0.47f * 0.132f, 1e-6f);        // the step into the bristles
    float widest = 0.0f;
    for (int i = 71; i < 131; ++i) widest = std::max(widest, p[static_cast<size_t>(i)].y);
    EXPECT_NEAR(widest, 0.132f, 2e-3f);
    EXPECT_FLOAT_EQ(p[131].x, 1.44f);
    EXPECT_FLOAT_EQ(p[131].y, 0.0f);
    // A thicker handle scales the knob; the belly is clamped.
    style.handle = 0.058f;
    style.belly = 0.05f;
    const std::vector<glm::vec2> q = FighterBrush::profile_for(style);
    EXPECT_NEAR(q[2].y, 0.086f, 1e-6f);
    style.belly = 0.15f;
    EXPECT_EQ(FighterBrush::profile_for(style)[80], q[80]);
}

TEST(FighterBrushMeshTest, TheLatheMeshHasItsRingsAndTriangles) {
    const auto mesh = FighterBrush::_build_lathe_mesh(FighterBrush::profile_for(BrushStyle{}), FighterBrush::PBRUSH_SEGMENTS);
    ASSERT_EQ(mesh->surface_count(), 1);
    const platform::SurfaceArrays& a = mesh->surface(0).arrays;
    EXPECT_EQ(a.positions.size(), 3828u);
    EXPECT_EQ(a.indices.size(), 7336u * 3u);
    EXPECT_EQ(a.normals.size(), a.positions.size());
    EXPECT_EQ(a.uvs.size(), a.positions.size());
    // The seam matches, lumps included; the handle is round.
    for (int ring : {20, 100, 120}) {
        const size_t first = static_cast<size_t>(ring * 29), last = first + 28;
        EXPECT_NEAR(glm::distance(a.positions[first], a.positions[last]), 0.0f, 1e-5f) << ring;
    }
    const glm::vec3 h0 = a.positions[20 * 29], h7 = a.positions[20 * 29 + 7];
    EXPECT_NEAR(glm::length(glm::vec2(h0.y, h0.z)), glm::length(glm::vec2(h7.y, h7.z)), 1e-6f);
}

class FighterBrushTest : public ::testing::Test, public FighterWorldFixture {};

TEST_F(FighterBrushTest, TheBrushSoaksKiAndDripsWhileResting) {
    Fighter* f = fighter("Player", {0, 0, 0});
    auto* pivot = f->make_child<platform::Node3D>("BrushRoot");
    f->brush()._build_procedural_brush(*pivot);
    auto* body = pivot->find_child_as<platform::MeshInstance3D>("ProceduralBrush");
    auto* outline = pivot->find_child_as<platform::MeshInstance3D>("ProceduralBrushOutline");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->cast_shadow);
    // The held brush is turned with 12 sides, small on screen as it is: 132 rings of 13 vertices and
    // 131 x 12 x 2 triangles, and its outline draws the same mesh.
    ASSERT_NE(body->mesh, nullptr);
    const auto& held = body->mesh->surface(0).arrays;
    EXPECT_EQ(held.positions.size(), 132u * 13u);
    EXPECT_EQ(held.indices.size(), 131u * 12u * 2u * 3u);
    EXPECT_EQ(outline->mesh, body->mesh);
    EXPECT_FLOAT_EQ(body->scale().x, f->presentation()._brush_scale());
    ASSERT_EQ(f->brush().bristle_materials.size(), 1u);
    const auto& m = f->brush().bristle_materials.front();
    EXPECT_FLOAT_EQ(m->shader_parameter_float("tip_x"), 1.44f);
    EXPECT_FLOAT_EQ(m->shader_parameter_float("head_start"), 0.9f);
    f->set_ink_color(CharacterRoster::ink_color(2));
    const auto* colour = std::get_if<glm::vec4>(m->shader_parameter("ink_color"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(*colour, f->ink_color);

    f->ink = 0.25f * f->max_ink;
    step();
    EXPECT_NEAR(m->shader_parameter_float("ink_amount"), 0.25f, 1e-5f);
    f->charge().charging_attack = true;
    f->charge().charge_level = 0.8f;
    f->brush()._update_brush_look(0.0f);
    EXPECT_NEAR(m->shader_parameter_float("ink_amount"), 0.8f, 1e-5f);
    f->charge().charging_attack = false;
    f->charge().charge_level = 0.0f;

    // Without a tip nothing drips; with one, a drip falls within the longest wait and is gone from
    // sight once it has faded (it waits hidden for the next drip).
    auto drips = [&] {
        tree.flush_deletions();  // what the game's frame does after its per-frame pass
        int n = 0;
        for (const auto& c : world->children()) {
            const auto* d = dynamic_cast<const platform::MeshInstance3D*>(c.get());
            n += d && c->name().starts_with("BrushInkDrip") && d->is_visible() ? 1 : 0;
        }
        return n;
    };
    step(120);
    EXPECT_EQ(drips(), 0);
    f->brush().set_tip_for_test(pivot->make_child<platform::Node3D>("BrushTip"));
    f->brush().tip()->set_position({1.44f, 0, 0});
    const int waited = [&] {
        for (int i = 1; i <= 200; ++i) {
            step();
            if (drips() > 0) return i;
        }
        return 0;
    }();
    EXPECT_GT(waited, 0);
    f->brush().set_tip_for_test(nullptr);  // no more drips
    int gone = 0;
    for (int i = 1; i <= 200 && !gone; ++i) {
        step();
        if (drips() == 0) gone = i;
    }
    EXPECT_NEAR(gone * STEP, 0.56f, 0.05f) << "the drip falls, fades and goes";
}

// A resting brush soaked with ki drips about twice a second for a whole match: the drips that have
// faded are dropped again rather than made anew (at most two fall at once), and each one falls from the tip in the ink colour, unfaded, as a new
// one would, even when the colour changed while it waited.
TEST_F(FighterBrushTest, FadedDripsAreDroppedAgainLookingNew) {
    Fighter* f = fighter("Player", {0, 0, 0});
    auto* pivot = f->make_child<platform::Node3D>("BrushRoot");
    f->brush()._build_procedural_brush(*pivot);
    f->brush().set_tip_for_test(pivot->make_child<platform::Node3D>("BrushTip"));
    f->brush().tip()->set_position({1.44f, 0, 0});
    f->ink = f->max_ink;  // waits of 0.55-1.25 s over 1.4
    auto drip_nodes = [&] {
        tree.flush_deletions();
        std::vector<platform::MeshInstance3D*> out;
        for (const auto& c : world->children())
            if (c->name().starts_with("BrushInkDrip")) out.push_back(dynamic_cast<platform::MeshInstance3D*>(c.get()));
        return out;
    };
    int dropped = 0;
    size_t most_nodes = 0;
    const glm::vec4 colours[] = {CharacterRoster::ink_color(1), CharacterRoster::ink_color(3)};
    for (int i = 0; i < static_cast<int>(20.0f / STEP); ++i) {
        if (i == static_cast<int>(10.0f / STEP)) f->set_ink_color(colours[1]);
        const float timer_before = f->brush().drip_timer;
        step();
        const auto nodes = drip_nodes();
        most_nodes = std::max(most_nodes, nodes.size());
        if (f->brush().drip_timer <= timer_before) continue;  // no drip this frame
        ++dropped;
        // The drip just dropped: the last one shown at the tip, unfaded, in the fighter's colour.
        const glm::vec3 tip = f->brush().tip()->global_position();
        int fresh = 0;
        for (platform::MeshInstance3D* d : nodes) {
            ASSERT_NE(d, nullptr);
            if (!d->is_visible() || glm::distance(d->global_position(), tip) > 0.05f) continue;
            ++fresh;
            auto* mat = dynamic_cast<platform::StandardMaterial3D*>(d->material_override.get());
            ASSERT_NE(mat, nullptr);
            EXPECT_EQ(mat->albedo_color, f->ink_color) << "drip " << dropped;
            EXPECT_EQ(mat->transparency, platform::Transparency::Alpha);
            EXPECT_GE(d->scale().x, 0.022f - 1e-6f);
            EXPECT_LE(d->scale().x, 0.036f + 1e-6f);
        }
        EXPECT_EQ(fresh, 1) << "drip " << dropped;
    }
    EXPECT_GE(dropped, 20) << "a soaked brush drips about twice a second";
    EXPECT_LE(most_nodes, 3u) << "the faded drips are dropped again, not made anew";
    // With the tip gone every drip fades and waits.
    f->brush().set_tip_for_test(nullptr);
    step(static_cast<int>(1.0f / STEP));
    const auto nodes = drip_nodes();
    EXPECT_GE(nodes.size(), 1u) << "faded drips stay, hidden, for the next";
    EXPECT_EQ(static_cast<size_t>(f->brush().idle_drip_count()), nodes.size());
    for (const auto* d : nodes) EXPECT_FALSE(d->is_visible());
}

}  // namespace
