// Every mesh the game builds in code faces outward: its triangles, counter-clockwise from the front,
// agree with its normals. The brush is turned from each character's style; the primitives are what
// the arena, the effects and the kit build on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/fighter/fighter_brush.h"
#include "game/shell/character_roster.h"
#include "platform/render/mesh.h"
#include "support/mesh_winding.h"

namespace {

using namespace vantrel;

struct MeshCase {
    std::string name;
    std::function<platform::MeshPtr()> build;
};

BrushStyle style_with(void (*change)(BrushStyle&)) {
    BrushStyle s;
    change(s);
    return s;
}

std::vector<MeshCase> mesh_cases() {
    std::vector<MeshCase> cases;
    for (const RosterEntry& e : CharacterRoster::LIST()) {
        const BrushStyle style = e.brush_style;
        cases.push_back({"brush of " + e.id, [style] {
                             return FighterBrush::_build_lathe_mesh(FighterBrush::profile_for(style),
                                                                    FighterBrush::PBRUSH_SEGMENTS);
                         }});
    }
    const BrushStyle odd[] = {style_with([](BrushStyle& s) { s.wrap = 7; }),
                              style_with([](BrushStyle& s) { s.belly = 0.9f; s.point = 2.5f; }),
                              style_with([](BrushStyle& s) { s.handle = 0.034f; s.head = 0.2f; })};
    for (const BrushStyle& style : odd)
        cases.push_back({"odd brush", [style] {
                             return FighterBrush::_build_lathe_mesh(FighterBrush::profile_for(style), 9);
                         }});
    cases.push_back({"box", [] { return platform::box_mesh({1, 2, 3}); }});
    cases.push_back({"plane", [] { return platform::plane_mesh({2, 3}, 2, 1); }});
    cases.push_back({"quad", [] { return platform::quad_mesh({1, 2}); }});
    cases.push_back({"cylinder", [] { return platform::cylinder_mesh(0.3f, 0.5f, 2.0f, 12, 3); }});
    cases.push_back({"cone", [] { return platform::cylinder_mesh(0.0f, 0.5f, 1.0f, 12, 1); }});
    cases.push_back({"sphere", [] { return platform::sphere_mesh(0.5f, 1.0f, 16, 8); }});
    cases.push_back({"drip drop", [] { return platform::sphere_mesh(1.0f, 2.6f, 8, 4); }});
    cases.push_back({"hemisphere", [] { return platform::sphere_mesh(0.5f, 1.0f, 16, 8, true); }});
    cases.push_back({"capsule", [] { return platform::capsule_mesh(0.3f, 1.7f, 16, 4); }});
    cases.push_back({"torus", [] { return platform::torus_mesh(0.4f, 0.6f, 16, 8); }});
    cases.push_back({"prism", [] { return platform::prism_mesh({1, 1, 2}, 0.3f); }});
    cases.push_back({"disc", [] { return platform::disc_mesh(0.5f, 12); }});
    return cases;
}

TEST(MeshWindingTest, GeneratedMeshesFaceTheirNormals) {
    for (const MeshCase& c : mesh_cases()) {
        SCOPED_TRACE(c.name);
        const platform::MeshPtr mesh = c.build();
        ASSERT_NE(mesh, nullptr);
        const test_support::WindingReport r = test_support::check_winding(*mesh);
        EXPECT_GT(r.triangles, 0);
        EXPECT_EQ(r.disagreeing, 0) << "of " << r.triangles << " triangles, first " << r.first_disagreeing;
    }
}

// The default brush: 7,336 triangles, of which the two closed ends' fans (28 segments, two triangles
// each, at both ends) have no area; every other one faces out.
TEST(MeshWindingTest, TheBrushFacesOutEverywhereButItsClosedEnds) {
    const auto mesh = FighterBrush::_build_lathe_mesh(FighterBrush::profile_for(BrushStyle{}), 28);
    const test_support::WindingReport r = test_support::check_winding(*mesh);
    EXPECT_EQ(r.triangles + r.degenerate, 7336);
    EXPECT_EQ(r.degenerate, 2 * 28 * 2);
    EXPECT_EQ(r.disagreeing, 0);
}

// The check itself: a surface written clockwise is caught, a strip's alternate turns are not.
TEST(MeshWindingTest, TheCheckFindsAnInsideOutSurface) {
    platform::SurfaceArrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    a.normals.assign(4, glm::vec3(0, 0, 1));
    a.indices = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(test_support::check_winding(platform::PrimitiveType::Triangles, a).disagreeing, 0);
    a.indices = {0, 2, 1, 2, 3, 1};
    EXPECT_EQ(test_support::check_winding(platform::PrimitiveType::Triangles, a).disagreeing, 2);
    a.indices = {0, 1, 2, 3};
    const test_support::WindingReport strip = test_support::check_winding(platform::PrimitiveType::TriangleStrip, a);
    EXPECT_EQ(strip.triangles, 2);
    EXPECT_EQ(strip.disagreeing, 0);
}

}  // namespace
