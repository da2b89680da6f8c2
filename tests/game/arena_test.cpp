// The arena: its layout as data (what collides, what is climbable, ladders, cables, quads), the built
// tree (groups, hull order, materials, theme, decor switch) and where the fighters start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "game/world/arena_builder.h"
#include "game/world/arena_layout.h"
#include "game/world/rain_emitter.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/node3d.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera3d.h"
#include "platform/render/light3d.h"
#include "platform/render/renderer.h"
#include "platform/render/visual_instance.h"
#include "support/app_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace vantrel;
using glm::vec3;

namespace {

platform::TexturePtr tiny_texture() {
    return platform::make_texture(platform::make_image(2, 2, 4, {255, 255, 255, 255}));
}

// Whether a world point lies inside a piece's collision box (rotated boxes included).
bool inside_shape(const ArenaLayout& layout, int i, vec3 p, float margin = 0.0f) {
    const ArenaPiece& piece = layout.pieces()[static_cast<size_t>(i)];
    const vec3 local = layout.world_transform(i).affine_inverse().xform(p);
    if (piece.shape == ArenaShapeKind::Box) {
        const vec3 h = piece.shape_size * 0.5f + vec3(margin);
        return std::abs(local.x) <= h.x && std::abs(local.y) <= h.y && std::abs(local.z) <= h.z;
    }
    if (piece.shape == ArenaShapeKind::Cylinder) {
        const float r = piece.shape_size.x + margin, hh = piece.shape_size.y * 0.5f + margin;
        return local.x * local.x + local.z * local.z <= r * r && std::abs(local.y) <= hh;
    }
    return false;
}

// A headless Main stand-in with the whole arena built under it.
struct ArenaFixture : ::testing::Test {
    platform::SceneTree tree;
    platform::Random rng{1234};
    ArenaBuilder builder{rng};
    platform::Node* main_node = nullptr;
    std::set<std::string> textures_asked;
    bool with_textures = true;

    void build() {
        main_node = tree.set_root(std::make_unique<platform::Node3D>("Main"));
        builder.set_texture_loader([this](const std::string& path) -> platform::TexturePtr {
            textures_asked.insert(path);
            // Only the first three splats exist, as if the rest failed to load.
            if (!with_textures || path.find("splat_4") != std::string::npos ||
                path.find("splat_5") != std::string::npos || path.find("splat_6") != std::string::npos ||
                path.find("splat_7") != std::string::npos || path.find("splat_8") != std::string::npos)
                return nullptr;
            return tiny_texture();
        });
        builder._build_world(*main_node);
    }
    const ArenaLayout& layout() const { return *builder.layout(); }
};

}  // namespace

// ---------------------------------------------------------------- layout as data

TEST(ArenaLayoutTest, OnlyLaddersSkylineTowersAndBackdropBlocksAreClimbable) {
    platform::Random rng(7);
    ArenaLayout layout(rng, 8);
    std::map<std::string, int> climbable;
    for (const ArenaPiece& p : layout.pieces())
        if (p.climbable) {
            ++climbable[p.name];
            EXPECT_TRUE(p.collides()) << p.name;
        }
    const std::map<std::string, int> want = {
        {"LadderClimb", 3},    {"SkylineTower", 14}, {"NorthBackdropA", 1}, {"NorthBackdropB", 1},
        {"NorthBackdropC", 1}, {"EastBackdrop", 1},  {"WestBackdrop", 1}};
    EXPECT_EQ(climbable, want);
    // The roofs over the backdrops carry "Backdrop" in their names but came after the backdrops were
    // collected.
    auto roofs = layout.find_all("BackdropRoof");
    ASSERT_EQ(roofs.size(), 5u);
    for (int r : roofs)
        EXPECT_FALSE(layout.pieces()[static_cast<size_t>(r)].climbable);
}

TEST(ArenaLayoutTest, WhatCollidesAndWhatIsOnlyDrawn) {
    platform::Random rng(7);
    ArenaLayout layout(rng, 8);
    struct Case {
        const char* name;
        int count;
        bool collides;
    } cases[] = {
        {"Floor", 1, true},
        {"NorthWall", 1, true},
        {"EastWall", 1, true},
        {"Cover", 8, true},
        {"InkCrate", 6, true},
        {"NorthAccent", 1, true},
        {"WestBridgeRamp", 1, true},
        {"EastHighSkybridge", 1, true},
        {"SkylineTower", 14, true},
        {"SkylineRoof", 14, true},
        {"BackdropRoof", 5, true},
        {"SkylineTankCollision", 5, true},
        {"WaterTankCollision", 1, true},
        {"ACUnit", 6, true},
        {"LadderClimb", 3, true},
        {"SkylineTank", 5, false},
        {"WaterTank", 1, false},
        {"WaterTankCap", 1, false},
        {"TankLeg", 4, false},
        {"InkMural", 6, false},
        {"InkGraffiti", 10, false},
        {"PowerCable", 56, false},
        {"WestWindow", 9, false},
        {"EastHighWindow", 9, false},
        {"WestBillboard", 1, false},
        {"LadderRail", 6, false},
        {"Antenna", 1, false},
        {"AntennaBar", 2, false},
        {"UtilityPole", 5, false},
        {"PoleArm", 5, false},
        {"DrainGrate", 4, false},
        {"GrateBar", 20, false},
        {"Manhole", 2, false},
        {"ManholeInner", 2, false},
        {"ACGrille", 24, false},
        {"ACFan", 6, false},
    };
    for (const Case& c : cases) {
        auto found = layout.find_all(c.name);
        EXPECT_EQ(static_cast<int>(found.size()), c.count) << c.name;
        for (int i : found)
            EXPECT_EQ(layout.pieces()[static_cast<size_t>(i)].collides(), c.collides) << c.name;
    }
}

TEST(ArenaLayoutTest, LadderRungsEveryThirtyTwoCentimetresBelowTheTop) {
    struct Case {
        float height;
        size_t rungs;
        float top;
    } cases[] = {{4.9f, 14, 4.48f}, {4.4f, 12, 3.84f}, {4.2f, 12, 3.84f}, {0.5f, 0, 0}, {0.64f, 1, 0.32f}};
    for (const Case& c : cases) {
        auto h = ArenaLayout::ladder_rung_heights(c.height);
        ASSERT_EQ(h.size(), c.rungs) << c.height;
        if (h.empty()) continue;
        EXPECT_NEAR(h.front(), 0.32f, 1e-5f);
        EXPECT_NEAR(h.back(), c.top, 1e-4f) << c.height;
    }
}

TEST(ArenaLayoutTest, LaddersStandOnTheirFacesWithRungsAcrossTheWidth) {
    platform::Random rng(7);
    ArenaLayout layout(rng, 0);
    auto bodies = layout.find_all("LadderClimb");
    ASSERT_EQ(bodies.size(), 3u);
    // The west shop's ladder: 9 cm out from its base on the east face, 4.9 m tall.
    const int first = bodies[0];
    const platform::Transform3D t = layout.world_transform(first);
    EXPECT_NEAR(t.origin.x, -12.53f, 1e-4f);
    EXPECT_NEAR(t.origin.y, 2.45f, 1e-4f);
    EXPECT_NEAR(t.origin.z, -10.5f, 1e-4f);
    // Its 0.62 m width runs along the face (world z), its 0.2 m depth along the normal (world x).
    EXPECT_NEAR(std::abs(t.basis[0].z), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(t.basis[2].x), 1.0f, 1e-5f);
    EXPECT_TRUE(inside_shape(layout, first, {-12.53f, 1.0f, -10.5f + 0.3f}));
    EXPECT_FALSE(inside_shape(layout, first, {-12.53f, 1.0f, -10.5f + 0.35f}));

    // The 14 rungs of that ladder follow its body in build order, after the two rails.
    int rungs = 0;
    for (size_t i = static_cast<size_t>(first) + 3;
         i < layout.pieces().size() && layout.pieces()[i].name == "LadderRung"; ++i, ++rungs) {
        const platform::Transform3D r = layout.world_transform(static_cast<int>(i));
        EXPECT_NEAR(r.origin.y, 0.32f * static_cast<float>(rungs + 1), 1e-4f);
        EXPECT_NEAR(r.origin.x, -12.53f, 1e-4f);
        EXPECT_NEAR(std::abs(r.basis[0].z), 1.0f, 1e-5f) << "rung not across the ladder";
    }
    EXPECT_EQ(rungs, 14);
    EXPECT_EQ(layout.find_all("LadderRung").size(), 14u + 12u + 12u);
}

TEST(ArenaLayoutTest, CablesHangFromPoleToPoleLowestAtTheMiddle) {
    EXPECT_NEAR(ArenaLayout::cable_point({-22.4f, 13.9f, 17.4f}, {22.4f, 13.9f, -17.4f}, 1.8f, 0.5f).y, 12.1f,
                1e-4f);
    platform::Random rng(7);
    ArenaLayout layout(rng, 0);
    auto segments = layout.find_all("PowerCable");
    ASSERT_EQ(segments.size(), 56u);
    // The first cable: 14 segments chained end to end from (-22.4, 13.9, 17.4), each aimed along itself.
    vec3 start(-22.4f, 13.9f, 17.4f);
    float lowest = 1e9f;
    for (int k = 0; k < 14; ++k) {
        const ArenaPiece& p = layout.pieces()[static_cast<size_t>(segments[static_cast<size_t>(k)])];
        const vec3 dir = -glm::normalize(p.transform.basis[2]);
        const vec3 a = p.transform.origin - dir * (p.mesh_size.z * 0.5f);
        const vec3 b = p.transform.origin + dir * (p.mesh_size.z * 0.5f);
        EXPECT_NEAR(glm::distance(a, start), 0.0f, 1e-3f) << "segment " << k;
        EXPECT_FALSE(p.cast_shadow);
        lowest = std::min(lowest, b.y);
        start = b;
    }
    EXPECT_NEAR(glm::distance(start, vec3(22.4f, 13.9f, -17.4f)), 0.0f, 1e-3f);
    EXPECT_NEAR(lowest, 12.1f, 1e-3f);
}

TEST(ArenaLayoutTest, WallQuadsFaceAlongTheirNormalThreeCentimetresOut) {
    struct Case {
        vec3 normal;
        vec3 right;
        vec3 up;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        // On a floor the picture's top points north.
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const glm::mat3 b = ArenaLayout::wall_quad_basis(c.normal);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b[0][i], c.right[i], 1e-5f);
            EXPECT_NEAR(b[1][i], c.up[i], 1e-5f);
            EXPECT_NEAR(b[2][i], c.normal[i], 1e-5f);
        }
    }
    platform::Random rng(7);
    ArenaLayout layout(rng, 0);
    const int mural = layout.find("InkMural");
    ASSERT_GE(mural, 0);
    EXPECT_NEAR(layout.pieces()[static_cast<size_t>(mural)].transform.origin.z, -17.81f, 1e-4f);
}

TEST(ArenaLayoutTest, GraffitiOnlyFromTexturesThatLoadedWithDripsBeneath) {
    platform::Random none_rng(3);
    ArenaLayout none(none_rng, 0);
    EXPECT_TRUE(none.find_all("InkGraffiti").empty());
    EXPECT_TRUE(none.find_all("InkDrip").empty());

    platform::Random rng(3);
    ArenaLayout layout(rng, 3);
    auto graffiti = layout.find_all("InkGraffiti");
    ASSERT_EQ(graffiti.size(), 10u);
    for (size_t k = 0; k < graffiti.size(); ++k)
        EXPECT_EQ(layout.pieces()[static_cast<size_t>(graffiti[k])].material.texture_slot,
                  static_cast<int>(k % 3));
    // 2 to 4 drips follow each graffiti, hanging under it on the same surface.
    for (size_t k = 0; k < graffiti.size(); ++k) {
        const ArenaPiece& g = layout.pieces()[static_cast<size_t>(graffiti[k])];
        const float size = g.mesh_size.x;
        int drips = 0;
        for (size_t i = static_cast<size_t>(graffiti[k]) + 1;
             i < layout.pieces().size() && layout.pieces()[i].name == "InkDrip"; ++i, ++drips) {
            const ArenaPiece& d = layout.pieces()[i];
            EXPECT_GE(d.mesh_size.y, 0.5f);
            EXPECT_LT(d.mesh_size.y, 1.4f);
            EXPECT_GE(d.mesh_size.x, 0.05f);
            EXPECT_LT(d.mesh_size.x, 0.09f);
            const float top = d.transform.origin.y + d.mesh_size.y * 0.5f;
            EXPECT_NEAR(top, g.transform.origin.y - 0.2f * size, 1e-4f);
            // 5 mm off the surface that the graffiti floats 3 cm off.
            const vec3 n = g.transform.basis[2];
            EXPECT_NEAR(glm::dot(d.transform.origin - g.transform.origin, n), 0.005f - 0.03f, 1e-4f);
        }
        EXPECT_GE(drips, 2);
        EXPECT_LE(drips, 4);
    }
}

TEST(ArenaLayoutTest, SpawnPointsStandOnTheOpenFloor) {
    platform::Random rng(7);
    ArenaLayout layout(rng, 8);
    const int floor = layout.find("Floor");
    ASSERT_GE(floor, 0);
    for (vec3 spawn : {ArenaBuilder::PLAYER_SPAWN, ArenaBuilder::ENEMY_SPAWN}) {
        EXPECT_FLOAT_EQ(spawn.y, 0.0f);
        // Just under the feet is the floor; a fighter's height above them is free of every solid.
        EXPECT_TRUE(inside_shape(layout, floor, spawn - vec3(0, 0.05f, 0)));
        for (size_t i = 0; i < layout.pieces().size(); ++i) {
            if (!layout.pieces()[i].collides() || static_cast<int>(i) == floor) continue;
            for (float y : {0.05f, 0.9f, ArenaBuilder::FIGHTER_HEIGHT})
                EXPECT_FALSE(inside_shape(layout, static_cast<int>(i), spawn + vec3(0, y, 0),
                                          ArenaBuilder::FIGHTER_CLEARANCE))
                    << layout.pieces()[i].name << " at the spawn " << spawn.x << ", " << spawn.z;
        }
    }
}

TEST(ArenaLayoutTest, RampsRiseTowardTheEndTheyLead) {
    platform::Random rng(7);
    ArenaLayout layout(rng, 0);
    struct Case {
        const char* name;
        vec3 high_end;  // local direction of the end that must be higher
    } cases[] = {{"WestBridgeRamp", {1, 0, 0}}, {"EastBridgeRamp", {-1, 0, 0}}, {"EastRoofRamp", {0, 0, 1}},
                 {"SouthRamp", {0, 0, 1}},      {"NorthTowerRamp", {0, 0, 1}},  {"EastHighRamp", {0, 0, 1}}};
    for (const Case& c : cases) {
        const int i = layout.find(c.name);
        ASSERT_GE(i, 0) << c.name;
        const platform::Transform3D t = layout.world_transform(i);
        const vec3 half = layout.pieces()[static_cast<size_t>(i)].shape_size * 0.5f;
        EXPECT_GT(t.xform(c.high_end * half).y, t.xform(-c.high_end * half).y + 0.5f) << c.name;
    }
    // The west bridge ramp's high end meets the centre bridge's deck (3.63 m) within a few centimetres.
    const int west = layout.find("WestBridgeRamp");
    const platform::Transform3D t = layout.world_transform(west);
    const vec3 top_end = t.xform({6.85f * 0.5f, 0.17f, 0});
    EXPECT_NEAR(top_end.y, 3.63f, 0.1f);
}

// ---------------------------------------------------------------- the built tree

TEST_F(ArenaFixture, ClimbableGroupHoldsTheLaddersTowersAndBackdrops) {
    build();
    std::map<std::string, int> names;
    for (platform::Node* n : tree.nodes_in_group(ArenaBuilder::CLIMBABLE_GROUP))
        ++names[n->name()];
    EXPECT_EQ(names["LadderClimb"], 3);
    EXPECT_EQ(names["SkylineTower"], 14);
    EXPECT_EQ(names.count("BackdropRoof"), 0u);
    EXPECT_EQ(names.count("SkylineRoof"), 0u);
    EXPECT_EQ(tree.group_size(ArenaBuilder::CLIMBABLE_GROUP), 22u);
}

TEST_F(ArenaFixture, BodiesHoldTheirMeshThenAnOutlineOnlyWhenLight) {
    build();
    struct Case {
        const char* name;
        bool outline;
    } cases[] = {{"Floor", true},         {"CenterLeft", true},   {"Cover", true},        {"InkCrate", false},
                 {"WestShopRoof", false}, {"SkylineRoof", false}, {"SkylineTower", true}, {"ACUnit", true}};
    for (const Case& c : cases) {
        auto nodes = builder.nodes_named(c.name);
        ASSERT_FALSE(nodes.empty()) << c.name;
        platform::Node3D* body = nodes.front();
        ASSERT_GE(body->child_count(), 1u);
        EXPECT_NE(dynamic_cast<platform::MeshInstance3D*>(body->child(0)), nullptr) << c.name;
        const bool has_outline = body->child_count() > 1 && body->child(1)->name() == "Outline";
        EXPECT_EQ(has_outline, c.outline) << c.name;
        if (has_outline) {
            auto* hull = static_cast<platform::MeshInstance3D*>(body->child(1));
            EXPECT_NEAR(hull->scale().x, 1.012f, 1e-5f);
            auto* m = dynamic_cast<platform::StandardMaterial3D*>(hull->material_override.get());
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->cull_mode, platform::CullMode::Front);
            EXPECT_EQ(m->shading_mode, platform::ShadingMode::Unshaded);
        }
    }
}

TEST_F(ArenaFixture, HalftoneOnlyWhereAskedOnLightBlocksAndFacadesOnClimbableBlocks) {
    build();
    auto block_material = [&](const char* name) {
        auto* mesh = static_cast<platform::MeshInstance3D*>(builder.nodes_named(name).front()->child(0));
        return static_cast<platform::StandardMaterial3D*>(mesh->material_override.get());
    };
    EXPECT_NE(block_material("CenterLeft")->albedo_texture, nullptr);
    EXPECT_NEAR(block_material("CenterLeft")->uv1_scale.x, 12.0f, 1e-6f);
    EXPECT_EQ(block_material("Floor")->albedo_texture, nullptr);
    EXPECT_EQ(block_material("CenterBridge")->albedo_texture, nullptr);
    EXPECT_EQ(block_material("WestShopRoof")->albedo_texture, nullptr);
    EXPECT_EQ(block_material("CenterLeft")->diffuse_mode, platform::DiffuseMode::Toon);
    for (const char* facade : {"SkylineTower", "NorthBackdropB", "WestBackdrop"}) {
        auto* m = block_material(facade);
        EXPECT_TRUE(m->uv1_triplanar) << facade;
        EXPECT_NEAR(m->uv1_scale.x, 0.25f, 1e-6f);
        ASSERT_NE(m->albedo_texture, nullptr);
        EXPECT_EQ(m->albedo_texture->wrap, platform::TextureWrap::Repeat);
    }
    EXPECT_TRUE(textures_asked.count("assets/world/mural_3.png"));
    EXPECT_TRUE(textures_asked.count("assets/ink/splat_8.png"));
}

TEST_F(ArenaFixture, MissingTexturesLeavePlainBlocksAndNoGraffiti) {
    with_textures = false;
    build();
    auto* tower =
        static_cast<platform::MeshInstance3D*>(builder.nodes_named("SkylineTower").front()->child(0));
    EXPECT_EQ(static_cast<platform::StandardMaterial3D*>(tower->material_override.get())->albedo_texture,
              nullptr);
    auto* block = static_cast<platform::MeshInstance3D*>(builder.nodes_named("CenterLeft").front()->child(0));
    EXPECT_EQ(static_cast<platform::StandardMaterial3D*>(block->material_override.get())->albedo_texture,
              nullptr);
    EXPECT_TRUE(builder.nodes_named("InkGraffiti").empty());
    EXPECT_TRUE(builder.nodes_named("InkDrip").empty());
    EXPECT_EQ(builder.nodes_named("InkMural").size(), 6u);
}

TEST_F(ArenaFixture, ReskinningABodyLeavesItsOutlineAlone) {
    build();
    platform::Node3D* block = builder.nodes_named("CenterRight").front();
    auto* hull = static_cast<platform::MeshInstance3D*>(block->child(1));
    auto before = hull->material_override;
    auto paint = builder._manga_material({1, 0, 0, 1}, false);
    ArenaBuilder::_set_body_material(*block, paint);
    EXPECT_EQ(static_cast<platform::MeshInstance3D*>(block->child(0))->material_override, paint);
    EXPECT_EQ(hull->material_override, before);
}

TEST_F(ArenaFixture, ThemeComparesExactlyAndSetsSkyAmbientAndSun) {
    build();
    struct Case {
        const char* asked;
        const char* applied;
        float sun_energy;
        float ambient_energy;
        float sky_top_r;
    } cases[] = {{"night", "night", 0.35f, 0.22f, 0.02f},
                 {"Night", "day", 1.5f, 0.6f, 0.21f},
                 {"day", "day", 1.5f, 0.6f, 0.21f},
                 {"", "day", 1.5f, 0.6f, 0.21f}};
    for (const Case& c : cases) {
        EXPECT_EQ(builder.set_arena_theme(c.asked), c.applied);
        EXPECT_EQ(builder.arena_theme(), c.applied);
        EXPECT_NEAR(builder._sun()->energy, c.sun_energy, 1e-6f) << c.asked;
        EXPECT_NEAR(builder._environment()->ambient_energy, c.ambient_energy, 1e-6f) << c.asked;
        EXPECT_NEAR(builder._sky_material()->top_color.r, c.sky_top_r, 1e-6f) << c.asked;
    }
}

TEST_F(ArenaFixture, FirstNightBuildsTheSignsOnceAndQualityDimsEveryOtherLight) {
    build();
    EXPECT_TRUE(builder._night_nodes().empty());
    builder.set_arena_theme("night");
    const auto nodes = builder._night_nodes();
    ASSERT_EQ(nodes.size(), 25u);  // 6 signs x (halo, tube, core, light), then the rain
    EXPECT_EQ(nodes.back().get(), builder._rain());
    int lights = 0;
    for (const auto& n : nodes) {
        EXPECT_TRUE(n->is_visible());
        lights += dynamic_cast<platform::OmniLight3D*>(n.get()) != nullptr;
    }
    EXPECT_EQ(lights, 6);
    builder.set_arena_theme("day");
    builder.set_arena_theme("night");
    EXPECT_EQ(builder._night_nodes().size(), 25u);
    builder.set_arena_theme("day");
    for (const auto& n : builder._night_nodes())
        EXPECT_FALSE(n->is_visible());

    builder.set_arena_theme("night");
    builder.apply_night_quality(0);
    std::vector<bool> lit;
    for (const auto& n : builder._night_nodes()) {
        if (dynamic_cast<platform::OmniLight3D*>(n.get())) {
            lit.push_back(n->is_visible());
        } else {
            EXPECT_TRUE(n->is_visible());
        }
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(builder._rain()->emitting);
    builder.apply_night_quality(1);
    EXPECT_TRUE(builder._rain()->emitting);
    EXPECT_EQ(builder._rain()->amount(), RainEmitter::REDUCED_AMOUNT);
    for (const auto& n : builder._night_nodes())
        EXPECT_TRUE(n->is_visible());
    // The second sign faces west off the east billboard: halo turned to -x, light 0.7 m out.
    auto* light = static_cast<platform::OmniLight3D*>(builder._night_nodes()[7].get());
    EXPECT_NEAR(glm::distance(light->position(), vec3(11.04f, 3.26f, 7.9f)), 0.0f, 1e-4f);
    EXPECT_NEAR(builder._night_nodes()[4]->transform().basis[2].x, -1.0f, 1e-5f);
}

TEST_F(ArenaFixture, RainFollowsTheCameraOnlyAtNightAndOnlyAboveTheLowestQuality) {
    build();
    builder._update_rain_position({0, 0, 0});  // no rain before the first night: nothing happens
    EXPECT_EQ(builder._rain(), nullptr);
    builder.set_arena_theme("night");
    RainEmitter* rain = builder._rain();
    ASSERT_NE(rain, nullptr);
    struct Case {
        int quality;
        bool mobile;
        bool emitting;
        int amount;
    } cases[] = {{2, false, true, 520}, {1, false, true, 200}, {0, false, false, 200}, {2, true, true, 260}};
    for (const Case& c : cases) {
        builder.mobile_platform = c.mobile;
        builder.apply_night_quality(c.quality);
        EXPECT_EQ(rain->emitting, c.emitting) << c.quality;
        EXPECT_EQ(rain->amount(), c.amount) << c.quality;
    }
    builder.mobile_platform = false;
    builder.apply_night_quality(2);
    builder._update_rain_position({3, 1.5f, -4});
    EXPECT_EQ(rain->emitter_position(), vec3(3, 10.5f, -4));
    builder.set_arena_theme("day");
    EXPECT_FALSE(rain->emitting);
    builder._update_rain_position({20, 1, 20});
    EXPECT_EQ(rain->emitter_position(), vec3(3, 10.5f, -4));
}

TEST(RainEmitterTest, DropsFillTheBoxFallAndLiveInWorldSpace) {
    platform::SceneTree tree;
    auto* root = tree.set_root(std::make_unique<platform::Node3D>("Main"));
    auto* rain = root->make_child<RainEmitter>(520);
    rain->set_emitter_position({5, 20, -5});
    for (int i = 0; i < 60; ++i)
        tree.advance_frame(1.0 / 60.0);
    // A second of rain: the birth rate keeps the whole count alive, each drop younger than its life.
    EXPECT_GE(rain->live_drops(), 500);
    for (const auto& d : rain->drops()) {
        if (!d.alive) continue;
        EXPECT_LT(d.age, RainEmitter::LIFETIME);
        EXPECT_LT(d.velocity.y, -RainEmitter::SPEED_MIN * 0.99f);
        // Born in the box; fallen at most 0.7 s at 32 m/s plus gravity.
        EXPECT_LE(std::abs(d.position.x - 5.0f), 16.0f + 0.1f * 32.0f * 0.7f + 0.5f);
        EXPECT_LT(d.position.y, 20.5f);
        EXPECT_GT(d.position.y, 20.0f - 0.5f - 32.0f * 0.7f - 10.0f * 0.49f);
    }
    // Moving the emitter leaves the falling drops where they are.
    std::vector<vec3> before;
    for (const auto& d : rain->drops())
        before.push_back(d.position);
    rain->set_emitter_position({100, 20, 100});
    tree.advance_frame(1.0 / 60.0);
    int far_births = 0, kept = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const auto& d = rain->drops()[i];
        if (!d.alive) continue;
        if (glm::distance(glm::vec2(d.position.x, d.position.z), glm::vec2(100, 100)) < 25.0f)
            ++far_births;
        else if (glm::distance(d.position, before[i]) < 1.0f)
            ++kept;
    }
    EXPECT_GT(kept, 400);
    EXPECT_GT(far_births, 0);
    // Switched off, the shower ends within one lifetime.
    rain->emitting = false;
    for (int i = 0; i < 45; ++i)
        tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(rain->live_drops(), 0);
}

TEST_F(ArenaFixture, SunShinesDownFromTheSouthEastWithShadows) {
    build();
    platform::DirectionalLight3D* sun = builder._sun();
    ASSERT_NE(sun, nullptr);
    const vec3 d = sun->direction();
    EXPECT_NEAR(d.x, 0.362f, 2e-3f);
    EXPECT_NEAR(d.y, -0.809f, 2e-3f);
    EXPECT_NEAR(d.z, -0.463f, 2e-3f);
    EXPECT_TRUE(sun->shadow_enabled);
    EXPECT_EQ(builder._environment()->tonemap, platform::Environment::ToneMap::Filmic);
}

TEST_F(ArenaFixture, LowQualityHidesTheSmallDecorButKeepsTankCollision) {
    build();
    builder.set_decor_details_visible(false);
    const std::map<std::string, size_t> hidden = {{"PowerCable", 56}, {"GrateBar", 20},    {"DrainGrate", 4},
                                                  {"Manhole", 2},     {"ManholeInner", 2}, {"AntennaBar", 2},
                                                  {"SkylineTank", 5}};
    for (const auto& [name, count] : hidden) {
        auto nodes = builder.nodes_named(name);
        EXPECT_EQ(nodes.size(), count) << name;
        for (auto* n : nodes)
            EXPECT_FALSE(n->is_visible_in_tree()) << name;
    }
    EXPECT_FALSE(builder.nodes_named("InkDrip").empty());
    for (auto* n : builder.nodes_named("InkDrip"))
        EXPECT_FALSE(n->is_visible());
    for (auto* n : builder.nodes_named("SkylineTankCollision"))
        EXPECT_TRUE(n->is_visible());
    for (auto* n : builder.nodes_named("Antenna"))
        EXPECT_TRUE(n->is_visible());
    builder.set_decor_details_visible(true);
    for (auto* n : builder.nodes_named("PowerCable"))
        EXPECT_TRUE(n->is_visible());
}

TEST_F(ArenaFixture, BuildsOnceAndDirectChildrenComeInBuildOrder) {
    build();
    const size_t children = main_node->child_count();
    builder._build_world(*main_node);
    EXPECT_EQ(main_node->child_count(), children);
    EXPECT_EQ(main_node->child(0)->name(), "WorldEnvironment");
    EXPECT_EQ(main_node->child(1)->name(), "Sun");
    EXPECT_EQ(main_node->child(2)->name(), "Floor");
    EXPECT_EQ(main_node->child(3)->name(), "NorthWall");
    // The AC units' grilles and fans are the unit's own children, not Main's.
    platform::Node3D* unit = builder.nodes_named("ACUnit").front();
    int grilles = 0;
    for (const auto& c : unit->children())
        grilles += c->name() == "ACGrille";
    EXPECT_EQ(grilles, 4);
    EXPECT_EQ(main_node->find_child("ACGrille", false), nullptr);
}

// ---------------------------------------------------------------- rays against the built arena

TEST_F(ArenaFixture, WorldRaysHitSolidsAndPassEverythingOnlyDrawn) {
    build();
    auto& physics = tree.service<platform::PhysicsWorld>();
    const vec3 chest = ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.2f, 0);
    struct Case {
        const char* what;
        vec3 from, to;
        const char* collider;
        vec3 point;
        bool climbable;
    } cases[] = {
        {"west from the player's chest",
         chest,
         chest + vec3(-20, 0, 0),
         "WestAlleyWallA",
         {-11.63f, 1.2f, 13.2f},
         false},
        {"south from the player's chest",
         chest,
         chest + vec3(0, 0, 20),
         "SouthSign",
         {-11.25f, 1.2f, 14.86f},
         false},
        {"down at the player's spawn", chest, chest - vec3(0, 5, 0), "Floor", {-11.25f, 0, 13.2f}, false},
        {"down at the rival's spawn", ArenaBuilder::ENEMY_SPAWN + vec3(0, 1.2f, 0),
         ArenaBuilder::ENEMY_SPAWN - vec3(0, 4, 0), "Floor", ArenaBuilder::ENEMY_SPAWN, false},
        {"through a mural", {1, 5.2f, 0}, {1, 5.2f, -30}, "NorthWall", {1, 5.2f, -17.84f}, false},
        {"through two cables", {0, 20, 0}, {0, -1, 0}, "CenterBridge", {0, 3.63f, 0}, false},
        {"through a window box",
         {-16.7f, 2.1f, -3},
         {-16.7f, 2.1f, -8},
         "WestShop",
         {-16.7f, 2.1f, -5.9f},
         false},
        {"into the water tank",
         {-15.4f, 11, -5},
         {-15.4f, 11, -20},
         "WaterTankCollision",
         {-15.4f, 11, -13.55f},
         false},
        {"into a skyline tank",
         {-32.2f, 27.3f, -20},
         {-32.2f, 27.3f, -40},
         "SkylineTankCollision",
         {-32.2f, 27.3f, -29.9f},
         false},
        {"into a ladder", {-11, 1, -10.5f}, {-14, 1, -10.5f}, "LadderClimb", {-12.43f, 1, -10.5f}, true},
        {"down onto a ramp", {-10.21f, 10, 1}, {-10.21f, 0, 1}, "WestBridgeRamp", {-10.21f, 1.87f, 1}, false},
        {"over the wall into a backdrop",
         {2.5f, 15, 0},
         {2.5f, 15, -30},
         "NorthBackdropB",
         {2.5f, 15, -19.1f},
         true},
        {"down onto a backdrop roof",
         {2.5f, 30, -21.3f},
         {2.5f, 10, -21.3f},
         "BackdropRoof",
         {2.5f, 22.4f, -21.3f},
         false},
        {"outside the walls to the skyline", {0, 5, 19}, {0, 5, 45}, "SkylineTower", {0, 5, 32.5f}, true},
        {"over everything", {0, 40, 0}, {0, 40, -60}, nullptr, {}, false},
    };
    for (const Case& c : cases) {
        auto hit = physics.intersect_ray(c.from, c.to, ArenaBuilder::FIGHTER_MASK);
        if (!c.collider) {
            EXPECT_FALSE(hit.has_value()) << c.what << ": hit " << hit->collider->name();
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->collider->name(), c.collider) << c.what;
        EXPECT_NEAR(glm::distance(hit->position, c.point), 0.0f, 0.02f)
            << c.what << " at " << hit->position.x << ", " << hit->position.y << ", " << hit->position.z;
        EXPECT_EQ(hit->collider->is_in_group(ArenaBuilder::CLIMBABLE_GROUP), c.climbable) << c.what;
    }
}

TEST_F(ArenaFixture, ArenaBodiesSitOnTheWorldLayerAndDetectNothing) {
    build();
    int bodies = 0;
    for (const auto& child : main_node->children()) {
        auto* body = dynamic_cast<platform::StaticBody3D*>(child.get());
        if (!body) continue;
        ++bodies;
        EXPECT_EQ(body->collision_layer(), ArenaBuilder::WORLD_LAYER) << body->name();
        EXPECT_EQ(body->collision_mask(), 0u) << body->name();
        EXPECT_EQ(body->shape_count(), 1u) << body->name();
    }
    // Floor and walls, the layout, covers, crates, accents, skyline, backdrop roofs, tanks, ladders, AC
    // units.
    EXPECT_EQ(bodies, 5 + 56 + 8 + 6 + 3 + 14 * 2 + 5 + 5 + 1 + 3 + 6);
}

TEST_F(ArenaFixture, FightersAreInvisibleToWorldRaysAndToEachOther) {
    build();
    auto& physics = tree.service<platform::PhysicsWorld>();
    struct StandIn {
        vec3 at;
        uint32_t layer;
    } fighters[] = {{ArenaBuilder::PLAYER_SPAWN, ArenaBuilder::PLAYER_LAYER},
                    {ArenaBuilder::ENEMY_SPAWN, ArenaBuilder::ENEMY_LAYER}};
    for (const StandIn& f : fighters) {
        auto* body = main_node->make_child<platform::StaticBody3D>("FighterStandIn");
        body->set_collision_layer(f.layer);
        body->set_collision_mask(ArenaBuilder::FIGHTER_MASK);
        body->set_position(f.at + vec3(0, 0.86f, 0));
        body->add_shape(platform::Shape3D::capsule(0.31f, ArenaBuilder::FIGHTER_HEIGHT));
    }
    for (const StandIn& f : fighters) {
        const vec3 above = f.at + vec3(0, 3, 0), below = f.at - vec3(0, 1, 0);
        auto world = physics.intersect_ray(above, below, ArenaBuilder::FIGHTER_MASK);
        ASSERT_TRUE(world.has_value());
        EXPECT_EQ(world->collider->name(), "Floor");
        auto own = physics.intersect_ray(above, below, f.layer);
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(own->collider->name(), "FighterStandIn");
        // Neither fighter's mask includes the other's layer.
        EXPECT_EQ(ArenaBuilder::FIGHTER_MASK & (ArenaBuilder::PLAYER_LAYER | ArenaBuilder::ENEMY_LAYER), 0u);
    }
}

// ---------------------------------------------------------------- how it looks

namespace {

struct Look {
    double dark = 0, light = 0, sky = 0;  // shares of the pixels
};

// Dark: outlines, roofs and crates; light: the pale blocks; sky: clearly blue.
Look look_of(const platform::Image& img) {
    Look l;
    const double n = static_cast<double>(img.width) * img.height;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            glm::vec4 c = glm::vec4(platform::pixel_at(img, x, y)) / 255.0f;
            const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            if (lum < 0.15f) l.dark += 1 / n;
            if (lum > 0.7f && c.b - c.r < 0.1f) l.light += 1 / n;
            if (c.b - c.r > 0.15f) l.sky += 1 / n;
        }
    return l;
}

}  // namespace

// Renders the day arena with the GL backend (SDL's offscreen driver unless another is asked for) from
// behind each fighter's spawn toward the other and from high above, keeps the PNGs in shots/ and
// checks that each view shows pale blocks, dark outlines and roofs and, at eye level, the blue sky.
TEST(ArenaLookTest, DayArenaFromBothSpawnsAndAbove) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that LeakSanitizer cannot name; none of them are ours.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "arena", &error)) << error;
    auto renderer = platform::make_gl_renderer(&error);
    ASSERT_NE(renderer, nullptr) << error;

    auto* main_node = app.tree().set_root(std::make_unique<platform::Node3D>("Main"));
    platform::Random rng(99);
    ArenaBuilder builder(rng);
    builder._build_world(*main_node);
    auto* camera = main_node->make_child<platform::Camera3D>("ShotCamera");
    camera->fov = 70.0f;
    camera->make_current();

    const std::string dir = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(dir);
    const vec3 to_enemy = glm::normalize(ArenaBuilder::ENEMY_SPAWN - ArenaBuilder::PLAYER_SPAWN);
    struct Shot {
        const char* name;
        const char* theme;
        vec3 eye, target;
        bool sees_sky;
        double min_light = 0.05;
    } shots[] = {
        {"arena_player_spawn", "day", ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) - to_enemy * 4.0f,
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f, true},
        {"arena_enemy_spawn", "day", ArenaBuilder::ENEMY_SPAWN + vec3(0, 3.6f, 0) + to_enemy * 4.0f,
         ArenaBuilder::ENEMY_SPAWN + vec3(0, 1.6f, 0) - to_enemy * 12.0f, true},
        // Where the player's camera starts: behind the fighter, facing the south wall.
        {"arena_start_camera", "day",
         ArenaBuilder::PLAYER_SPAWN + vec3(0, ArenaBuilder::CAMERA_START_HEIGHT + 1.2f, -4.5f),
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.4f, 6.0f), false},
        {"arena_above", "day", {0, 95, 34}, {0, 0, -2}, false},
        // Under the north tower's ramp: the west shop's ladder, its billboard, graffiti with drips (in
        // shade).
        {"arena_west_shop_ladder", "day", {-7.8f, 1.9f, -8.6f}, {-12.6f, 2.2f, -10.5f}, false, 0.005},
        {"arena_night_player_spawn", "night", ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) - to_enemy * 4.0f,
         ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f, false},
    };
    for (const Shot& shot : shots) {
        builder.set_arena_theme(shot.theme);
        camera->set_transform(platform::Transform3D::from_position(shot.eye).looking_at(shot.target));
        // A fixed step first, as in the game: it makes every body's previous place its current one.
        app.tree().physics_step();
        camera->reset_physics_interpolation();
        // Two frames: the first uploads meshes and textures.
        for (int i = 0; i < 2; ++i)
            renderer->draw_frame(app.tree(), 0.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        ASSERT_TRUE(image.has_value()) << shot.name;
        ASSERT_TRUE(platform::save_png(dir + "/" + shot.name + ".png", *image)) << shot.name;
        const Look look = look_of(*image);
        if (std::string(shot.theme) == "night") {
            EXPECT_GT(look.dark, 0.3) << shot.name << ": not a night";
            continue;
        }
        EXPECT_GT(look.light, shot.min_light) << shot.name << ": too few pale blocks";
        EXPECT_GT(look.dark, 0.005) << shot.name << ": no outlines or dark roofs";
        if (shot.sees_sky) {
            EXPECT_GT(look.sky, 0.03) << shot.name << ": no sky";
        }
    }
}
