// The built arena: the tree's groups, hull order and materials, the theme and its lights, the quality
// switch for small decor, and what rays and bodies meet in the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "arena_fixture.h"
#include "game/world/arena_builder.h"
#include "game/world/collision_layers.h"
#include "game/world/arena_layout.h"
#include "game/world/rain_emitter.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/light3d.h"
#include "platform/render/visual_instance.h"

using namespace vantrel;
using arena_test::ArenaFixture;
using glm::vec3;

// ---------------------------------------------------------------- the built tree

TEST_F(ArenaFixture, ClimbableGroupHoldsTheLaddersTowersAndBackdrops) {
    build();
    std::map<std::string, int> names;
    // Counting by name shows which kinds of body joined the group, where the group's size alone
    // would let one extra ladder hide one missing tower.
    for (platform::Node* n : tree.nodes_in_group(ArenaBuilder::CLIMBABLE_GROUP))
        ++names[n->name()];
    EXPECT_EQ(names["LadderClimb"], 3);
    EXPECT_EQ(names["SkylineTower"], 14);
    // Looked up with count, because indexing the map would add the missing name with a zero.
    EXPECT_EQ(names.count("BackdropRoof"), 0u);
    EXPECT_EQ(names.count("SkylineRoof"), 0u);
    // 3 ladders and 14 towers leave 5 members under other names. A new climbable body changes this
    // total even if its name is not checked above.
    EXPECT_EQ(tree.group_size(ArenaBuilder::CLIMBABLE_GROUP), 22u);
}

// Fixes the child order that other code here relies on: the drawn mesh is child 0 and the outline,
// where there is one, is child 1. Only the first body of each name is looked at.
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
        // Stops the test before child(0) is read from an empty body.
        ASSERT_GE(body->child_count(), 1u);
        EXPECT_NE(dynamic_cast<platform::MeshInstance3D*>(body->child(0)), nullptr) << c.name;
        // The name is compared as well as the count, since a body can have other children: an AC
        // unit also holds its grilles.
        const bool has_outline = body->child_count() > 1 && body->child(1)->name() == "Outline";
        EXPECT_EQ(has_outline, c.outline) << c.name;
        if (has_outline) {
            auto* hull = static_cast<platform::MeshInstance3D*>(body->child(1));
            // The outline is the mesh again, 1.2% larger. With its front faces culled, only the
            // far inside of the hull is drawn, so it shows as a rim around the body, and being
            // unshaded it keeps one flat colour in any light.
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
    // Reads the override on child 0, the mesh, of the first body with that name. The casts are
    // unchecked, so a name passed here must exist and its mesh must carry a standard material.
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
        // Triplanar mapping takes texture coordinates from position instead of the mesh's own UVs.
        // These run well past 1 on a tall facade, so the texture has to repeat; clamping would
        // smear its edge pixels over the wall.
        EXPECT_TRUE(m->uv1_triplanar) << facade;
        EXPECT_NEAR(m->uv1_scale.x, 0.25f, 1e-6f);
        ASSERT_NE(m->albedo_texture, nullptr);
        EXPECT_EQ(m->albedo_texture->wrap, platform::TextureWrap::Repeat);
    }
    // Checks the paths requested during the build, which shows that the numbered mural and splat
    // files are reached without looking for the nodes that use them.
    EXPECT_TRUE(textures_asked.count("assets/world/mural_3.png"));
    EXPECT_TRUE(textures_asked.count("assets/ink/splat_8.png"));
}

TEST_F(ArenaFixture, MissingTexturesLeavePlainBlocksAndNoGraffiti) {
    // Must be set before build(), where the materials are made and the textures requested.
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
    // Murals are still placed without their pictures, all 6 of them, while graffiti and drips are
    // left out altogether.
    EXPECT_EQ(builder.nodes_named("InkMural").size(), 6u);
}

// Guards the child order from the other side: _set_body_material must replace the material of the
// mesh at child 0 and not run on to the outline at child 1, which would lose its front-face
// culling and cover the body.
TEST_F(ArenaFixture, ReskinningABodyLeavesItsOutlineAlone) {
    build();
    platform::Node3D* block = builder.nodes_named("CenterRight").front();
    auto* hull = static_cast<platform::MeshInstance3D*>(block->child(1));
    // Keeps the outline's material from before the change, so the last check compares the same
    // material object and not just equal settings.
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
    // The rows run in order on one builder, so each starts from the theme the row before left.
    // "Night" therefore has to switch a night arena back to day, and the two rows after it check
    // that asking for day again, or for an empty name, leaves day in place.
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
    // Nothing is built for night while the arena has only been in day; the first switch creates
    // the nodes.
    EXPECT_TRUE(builder._night_nodes().empty());
    builder.set_arena_theme("night");
    const auto nodes = builder._night_nodes();
    ASSERT_EQ(nodes.size(), 25u);  // 6 signs x (halo, tube, core, light), then the rain
    // The rain is last in the list, after the signs' four nodes each. The index arithmetic further
    // down depends on this order.
    EXPECT_EQ(nodes.back().get(), builder._rain());
    int lights = 0;
    for (const auto& n : nodes) {
        EXPECT_TRUE(n->is_visible());
        lights += dynamic_cast<platform::OmniLight3D*>(n.get()) != nullptr;
    }
    EXPECT_EQ(lights, 6);
    // Leaving night and coming back must show the same nodes again. A rebuild that appended would
    // give 50 here instead of 25.
    builder.set_arena_theme("day");
    builder.set_arena_theme("night");
    EXPECT_EQ(builder._night_nodes().size(), 25u);
    builder.set_arena_theme("day");
    // Day hides the night nodes but keeps them, ready for the next night.
    for (const auto& n : builder._night_nodes())
        EXPECT_FALSE(n->is_visible());

    builder.set_arena_theme("night");
    // Quality 0 turns off the second, fourth and sixth lights in list order. Halos, tubes and
    // cores stay visible, so a sign without its light still shows.
    builder.apply_night_quality(0);
    std::vector<bool> lit;
    for (const auto& n : builder._night_nodes()) {
        if (dynamic_cast<platform::OmniLight3D*>(n.get())) {
            lit.push_back(n->is_visible());
        } else {
            // The rain node takes this branch too: at quality 0 it stays visible and only stops
            // emitting, as checked below.
            EXPECT_TRUE(n->is_visible());
        }
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(builder._rain()->emitting);
    // Raising the quality must undo the dimming: all six lights come back and the rain runs again,
    // at its reduced amount.
    builder.apply_night_quality(1);
    EXPECT_TRUE(builder._rain()->emitting);
    EXPECT_EQ(builder._rain()->amount(), RainEmitter::REDUCED_AMOUNT);
    for (const auto& n : builder._night_nodes())
        EXPECT_TRUE(n->is_visible());
    // The second sign faces west off the east billboard: halo turned to -x, light 0.7 m out.
    auto* light = static_cast<platform::OmniLight3D*>(builder._night_nodes()[7].get());
    // Each sign takes four places in the order halo, tube, core, light, so the second sign has 4
    // to 7: its halo is 4 and its light 7.
    EXPECT_NEAR(glm::distance(light->position(), vec3(11.04f, 3.26f, 7.9f)), 0.0f, 1e-4f);
    // basis[2] is the node's local z axis in its parent's space. An x of -1 means that axis points
    // along -x.
    EXPECT_NEAR(builder._night_nodes()[4]->transform().basis[2].x, -1.0f, 1e-5f);
}

TEST_F(ArenaFixture, SunShinesDownFromTheSouthEastWithShadows) {
    build();
    platform::DirectionalLight3D* sun = builder._sun();
    ASSERT_NE(sun, nullptr);
    const vec3 d = sun->direction();
    // The three parts form a unit vector (0.131 + 0.654 + 0.214 is about 1). With y at -0.809 the
    // light falls about 54 degrees below the horizontal.
    EXPECT_NEAR(d.x, 0.362f, 2e-3f);
    EXPECT_NEAR(d.y, -0.809f, 2e-3f);
    EXPECT_NEAR(d.z, -0.463f, 2e-3f);
    EXPECT_TRUE(sun->shadow_enabled);
    EXPECT_EQ(builder._environment()->tonemap, platform::Environment::ToneMap::Filmic);
}

TEST_F(ArenaFixture, LowQualityHidesTheSmallDecorButKeepsTankCollision) {
    build();
    builder.set_decor_details_visible(false);
    // The counts matter as much as the names: a renamed node would give an empty list, and the
    // visibility loop below would pass without checking anything.
    const std::map<std::string, size_t> hidden = {{"PowerCable", 56}, {"GrateBar", 20},    {"DrainGrate", 4},
                                                  {"Manhole", 2},     {"ManholeInner", 2}, {"AntennaBar", 2},
                                                  {"SkylineTank", 5}};
    for (const auto& [name, count] : hidden) {
        auto nodes = builder.nodes_named(name);
        EXPECT_EQ(nodes.size(), count) << name;
        for (auto* n : nodes)
            EXPECT_FALSE(n->is_visible_in_tree()) << name;
    }
    // The number of drips is not fixed here, only that there are some, so that the next loop has
    // something to check.
    EXPECT_FALSE(builder.nodes_named("InkDrip").empty());
    for (auto* n : builder.nodes_named("InkDrip"))
        EXPECT_FALSE(n->is_visible());
    // The drawn tank and its collision body are separate nodes. Hiding the first must leave the
    // second, or bodies and rays would meet a different arena at low quality.
    for (auto* n : builder.nodes_named("SkylineTankCollision"))
        EXPECT_TRUE(n->is_visible());
    // The antennas themselves stay; only their bars are in the hidden set.
    for (auto* n : builder.nodes_named("Antenna"))
        EXPECT_TRUE(n->is_visible());
    // The switch must work both ways; the cables stand for the whole set here.
    builder.set_decor_details_visible(true);
    for (auto* n : builder.nodes_named("PowerCable"))
        EXPECT_TRUE(n->is_visible());
}

TEST_F(ArenaFixture, BuildsOnceAndDirectChildrenComeInBuildOrder) {
    build();
    const size_t children = main_node->child_count();
    // A second build on the same parent must add nothing, otherwise every body would be doubled in
    // place.
    builder._build_world(*main_node);
    EXPECT_EQ(main_node->child_count(), children);
    // The first children are pinned by index, so moving a step to the start of the build shows up
    // here.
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
    // The false keeps the search to direct children. The grilles do exist one level down, so a
    // search through the whole tree would find one.
    EXPECT_EQ(main_node->find_child("ACGrille", false), nullptr);
}

// ---------------------------------------------------------------- rays against the built arena

TEST_F(ArenaFixture, WorldRaysHitSolidsAndPassEverythingOnlyDrawn) {
    build();
    auto& physics = tree.service<platform::PhysicsWorld>();
    // 1.2 m above the spawn, well clear of the floor, so the level rays meet walls and not the
    // ground.
    const vec3 chest = ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.2f, 0);
    // Each row is one ray with the first body it must meet, the point and whether that body is
    // climbable. A null collider means the ray must meet nothing. Rows that pass through something
    // only drawn expect the solid behind it: the mural ray runs on to the north wall at z =
    // -17.84.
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
        auto hit = physics.intersect_ray(c.from, c.to, FIGHTER_MASK);
        if (!c.collider) {
            // The message reads hit->collider, which is fine because gtest evaluates it only when
            // the check fails, that is when there is a hit.
            EXPECT_FALSE(hit.has_value()) << c.what << ": hit " << hit->collider->name();
            continue;
        }
        // Ends the test on a miss, since the lines below read the hit.
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->collider->name(), c.collider) << c.what;
        // The point must lie within 2 cm of the expected one, which also catches a body of the
        // right name in the wrong place.
        EXPECT_NEAR(glm::distance(hit->position, c.point), 0.0f, 0.02f)
            << c.what << " at " << hit->position.x << ", " << hit->position.y << ", " << hit->position.z;
        // Being climbable belongs to a body and not to a building: a backdrop's wall is in the
        // group, the roof on top of it is not.
        EXPECT_EQ(hit->collider->is_in_group(ArenaBuilder::CLIMBABLE_GROUP), c.climbable) << c.what;
    }
}

TEST_F(ArenaFixture, ArenaBodiesSitOnTheWorldLayerAndDetectNothing) {
    build();
    // Counts static bodies that are direct children of Main; the expected sum comes to 126. The
    // skyline's share is 14 * 2, a tower and a roof each.
    int bodies = 0;
    for (const auto& child : main_node->children()) {
        auto* body = dynamic_cast<platform::StaticBody3D*>(child.get());
        if (!body) continue;
        ++bodies;
        EXPECT_EQ(body->collision_layer(), WORLD_LAYER) << body->name();
        // A mask of 0 means these bodies look for nothing themselves; others find them through
        // their layer.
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
    } fighters[] = {{ArenaBuilder::PLAYER_SPAWN, PLAYER_LAYER},
                    {ArenaBuilder::ENEMY_SPAWN, ENEMY_LAYER}};
    for (const StandIn& f : fighters) {
        auto* body = main_node->make_child<platform::StaticBody3D>("FighterStandIn");
        body->set_collision_layer(f.layer);
        body->set_collision_mask(FIGHTER_MASK);
        body->set_position(f.at + vec3(0, 0.86f, 0));
        body->add_shape(platform::Shape3D::capsule(FIGHTER_CAPSULE_RADIUS, FIGHTER_CAPSULE_HEIGHT));
    }
    for (const StandIn& f : fighters) {
        const vec3 above = f.at + vec3(0, 3, 0), below = f.at - vec3(0, 1, 0);
        auto world = physics.intersect_ray(above, below, FIGHTER_MASK);
        ASSERT_TRUE(world.has_value());
        EXPECT_EQ(world->collider->name(), "Floor");
        auto own = physics.intersect_ray(above, below, f.layer);
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(own->collider->name(), "FighterStandIn");
        // Neither fighter's mask includes the other's layer.
        EXPECT_EQ(FIGHTER_MASK & (PLAYER_LAYER | ENEMY_LAYER), 0u);
    }
}
