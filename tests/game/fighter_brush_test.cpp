// The procedural brush: its profile from the character's brush style, the lathe mesh, the brush body
// and outline on the swing pivot, the ink soaked by ki and the drips from a resting brush.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "game/shell/character_roster.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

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
    EXPECT_FLOAT_EQ(body->scale().x, f->_brush_scale());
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

    // Without a tip nothing drips; with one, a drip falls within the longest wait and frees itself.
    auto drips = [&] {
        tree.flush_deletions();  // what the game's frame does after its per-frame pass
        int n = 0;
        for (const auto& c : world->children()) n += c->name().starts_with("BrushInkDrip") ? 1 : 0;
        return n;
    };
    step(120);
    EXPECT_EQ(drips(), 0);
    f->presentation().brush_tip = pivot->make_child<platform::Node3D>("BrushTip");
    f->presentation().brush_tip->set_position({1.44f, 0, 0});
    const int waited = [&] {
        for (int i = 1; i <= 200; ++i) {
            step();
            if (drips() > 0) return i;
        }
        return 0;
    }();
    EXPECT_GT(waited, 0);
    f->presentation().brush_tip = nullptr;  // no more drips
    int gone = 0;
    for (int i = 1; i <= 200 && !gone; ++i) {
        step();
        if (drips() == 0) gone = i;
    }
    EXPECT_NEAR(gone * STEP, 0.56f, 0.05f) << "the drip falls, fades and frees itself";
}

}  // namespace
