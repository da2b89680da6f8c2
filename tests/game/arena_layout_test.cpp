// The arena's layout as data: what collides and what is only drawn, what is climbable, ladders, cables,
// wall quads, graffiti, spawn points and ramps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "game/world/arena_builder.h"
#include "game/world/collision_layers.h"
#include "game/world/arena_layout.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"

using namespace vantrel;
using glm::vec3;

namespace {

// Whether a world point lies inside a piece's collision box (rotated boxes included).
bool inside_shape(const ArenaLayout& layout, int i, vec3 p, float margin = 0.0f) {
    const ArenaPiece& piece = layout.pieces()[static_cast<size_t>(i)];
    // Moving the point into the piece's own frame undoes any rotation, so a tilted ramp is tested
    // like an upright box. The index must be valid: a negative result from a failed search would
    // run past the list, which is why callers assert on it first.
    const vec3 local = layout.world_transform(i).affine_inverse().xform(p);
    if (piece.shape == ArenaShapeKind::Box) {
        // For a box the size is the full extent, so it is halved, and the margin is added on each
        // side. A width of 0.62 m with no margin reaches 0.31 m from the centre.
        const vec3 h = piece.shape_size * 0.5f + vec3(margin);
        return std::abs(local.x) <= h.x && std::abs(local.y) <= h.y && std::abs(local.z) <= h.z;
    }
    if (piece.shape == ArenaShapeKind::Cylinder) {
        // For a cylinder the x of the size is already the radius and is not halved, while y is the
        // full height and is.
        const float r = piece.shape_size.x + margin, hh = piece.shape_size.y * 0.5f + margin;
        return local.x * local.x + local.z * local.z <= r * r && std::abs(local.y) <= hh;
    }
    // A piece with another shape kind, or none, contains no point.
    return false;
}

}  // namespace

TEST(ArenaLayoutTest, OnlyLaddersSkylineTowersAndBackdropBlocksAreClimbable) {
    platform::Random rng(7);
    // The second argument is how many graffiti textures loaded; it sets the texture slots and
    // whether graffiti is built at all.
    ArenaLayout layout(rng, 8);
    std::map<std::string, int> climbable;
    for (const ArenaPiece& p : layout.pieces())
        if (p.climbable) {
            ++climbable[p.name];
            EXPECT_TRUE(p.collides()) << p.name;
        }
    // The whole map is compared, so a climbable piece under an unlisted name fails the test just
    // as a missing one does.
    const std::map<std::string, int> want = {
        {"LadderClimb", 3},    {"SkylineTower", 14}, {"NorthBackdropA", 1}, {"NorthBackdropB", 1},
        {"NorthBackdropC", 1}, {"EastBackdrop", 1},  {"WestBackdrop", 1}};
    EXPECT_EQ(climbable, want);
    // The roofs over the backdrops carry "Backdrop" in their names but came after the backdrops were
    // collected.
    auto roofs = layout.find_all("BackdropRoof");
    // Without this count an empty search would let the loop below pass with nothing checked.
    ASSERT_EQ(roofs.size(), 5u);
    for (int r : roofs)
        EXPECT_FALSE(layout.pieces()[static_cast<size_t>(r)].climbable);
}

TEST(ArenaLayoutTest, WhatCollidesAndWhatIsOnlyDrawn) {
    platform::Random rng(7);
    // Graffiti must be present for its row of ten to hold; with no textures loaded the layout has
    // none.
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
        // The search has to match whole names: SkylineTank is drawn only and counts 5, while the 5
        // SkylineTankCollision pieces are solid, so matching by prefix would find 10 of mixed
        // kinds.
        auto found = layout.find_all(c.name);
        // The count also guards the loop after it, which would check nothing if no piece was
        // found. A wrong count does not stop the remaining rows from being checked.
        EXPECT_EQ(static_cast<int>(found.size()), c.count) << c.name;
        for (int i : found)
            EXPECT_EQ(layout.pieces()[static_cast<size_t>(i)].collides(), c.collides) << c.name;
    }
}

// Rungs sit at multiples of 0.32 m, and the last one that would fit is left out when it comes too
// near the top. At 4.9 m the fifteenth would be at 4.80, only 0.10 below the top, so the ladder
// ends with the fourteenth at 4.48. At 0.64 m the rung at 0.32 stays and the one at the very top
// goes.
TEST(ArenaLayoutTest, LadderRungsEveryThirtyTwoCentimetresBelowTheTop) {
    struct Case {
        float height;
        size_t rungs;
        float top;
    } cases[] = {{4.9f, 14, 4.48f}, {4.4f, 12, 3.84f}, {4.2f, 12, 3.84f}, {0.5f, 0, 0}, {0.64f, 1, 0.32f}};
    for (const Case& c : cases) {
        auto h = ArenaLayout::ladder_rung_heights(c.height);
        ASSERT_EQ(h.size(), c.rungs) << c.height;
        // A ladder of 0.5 m has no rungs, and reading the front or back of an empty vector is
        // undefined.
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
    // The origin is the middle of the body: half of 4.9 m is 2.45, which puts the foot at floor
    // level.
    EXPECT_NEAR(t.origin.y, 2.45f, 1e-4f);
    EXPECT_NEAR(t.origin.z, -10.5f, 1e-4f);
    // Its 0.62 m width runs along the face (world z), its 0.2 m depth along the normal (world x).
    EXPECT_NEAR(std::abs(t.basis[0].z), 1.0f, 1e-5f);
    // The absolute value accepts either sign of the axis, since a box turned by half a turn covers
    // the same space.
    EXPECT_NEAR(std::abs(t.basis[2].x), 1.0f, 1e-5f);
    // Half the width is 0.31 m, so 0.30 along the face is still inside and 0.35 is outside. This
    // would fail if width and depth were swapped, as half the depth is only 0.1 m.
    EXPECT_TRUE(inside_shape(layout, first, {-12.53f, 1.0f, -10.5f + 0.3f}));
    EXPECT_FALSE(inside_shape(layout, first, {-12.53f, 1.0f, -10.5f + 0.35f}));

    // The 14 rungs of that ladder follow its body in build order, after the two rails.
    int rungs = 0;
    // The offset of 3 skips the body itself and its two rails. The run ends at the first piece
    // with another name, so rungs of the other ladders are not counted here.
    for (size_t i = static_cast<size_t>(first) + 3;
         i < layout.pieces().size() && layout.pieces()[i].name == "LadderRung"; ++i, ++rungs) {
        const platform::Transform3D r = layout.world_transform(static_cast<int>(i));
        EXPECT_NEAR(r.origin.y, 0.32f * static_cast<float>(rungs + 1), 1e-4f);
        EXPECT_NEAR(r.origin.x, -12.53f, 1e-4f);
        EXPECT_NEAR(std::abs(r.basis[0].z), 1.0f, 1e-5f) << "rung not across the ladder";
    }
    // If the build order changed, the loop could stop at once and check nothing; this count
    // catches that.
    EXPECT_EQ(rungs, 14);
    // These are the same counts that the height table above gives for 4.9, 4.4 and 4.2 m.
    EXPECT_EQ(layout.find_all("LadderRung").size(), 14u + 12u + 12u);
}

TEST(ArenaLayoutTest, CablesHangFromPoleToPoleLowestAtTheMiddle) {
    // Halfway between two ends at 13.9 m the full sag of 1.8 m applies, which gives 12.1 m.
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
        // A segment's length lies along its local z and it points down the negative z axis, so the
        // negated third column is its direction of travel.
        const vec3 dir = -glm::normalize(p.transform.basis[2]);
        const vec3 a = p.transform.origin - dir * (p.mesh_size.z * 0.5f);
        const vec3 b = p.transform.origin + dir * (p.mesh_size.z * 0.5f);
        // The start moves to the end of the previous segment each time, so a gap, a wrong length
        // or a segment turned backwards shows up here, with its number.
        EXPECT_NEAR(glm::distance(a, start), 0.0f, 1e-3f) << "segment " << k;
        EXPECT_FALSE(p.cast_shadow);
        // Looking at the far ends is enough because 14 is even: the seventh segment ends exactly
        // at the middle, where the cable hangs lowest.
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
        // The columns are the picture's right, its up and the normal, and right cross up gives the
        // normal, so the picture is not mirrored. The floor needs its own up direction because
        // world up is parallel to its normal.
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
    // The north wall's inner face is at z = -17.84, and 3 cm out toward the arena gives -17.81.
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
    // The number of graffiti does not depend on how many textures loaded, as long as there are
    // some. With three, the slots run 0, 1, 2, 0 and so on, and the tenth uses slot 0 again.
    ASSERT_EQ(graffiti.size(), 10u);
    for (size_t k = 0; k < graffiti.size(); ++k)
        EXPECT_EQ(layout.pieces()[static_cast<size_t>(graffiti[k])].material.texture_slot,
                  static_cast<int>(k % 3));
    // 2 to 4 drips follow each graffiti, hanging under it on the same surface.
    for (size_t k = 0; k < graffiti.size(); ++k) {
        const ArenaPiece& g = layout.pieces()[static_cast<size_t>(graffiti[k])];
        const float size = g.mesh_size.x;
        int drips = 0;
        // Drips are found by build order alone: they must directly follow their graffiti, and the
        // next piece with another name ends the run.
        for (size_t i = static_cast<size_t>(graffiti[k]) + 1;
             i < layout.pieces().size() && layout.pieces()[i].name == "InkDrip"; ++i, ++drips) {
            const ArenaPiece& d = layout.pieces()[i];
            EXPECT_GE(d.mesh_size.y, 0.5f);
            EXPECT_LT(d.mesh_size.y, 1.4f);
            EXPECT_GE(d.mesh_size.x, 0.05f);
            EXPECT_LT(d.mesh_size.x, 0.09f);
            // Half the length above the centre is the drip's upper edge, which is the same for
            // short and long drips. Under a graffiti 2 m wide it lies 0.4 m below the graffiti's
            // centre.
            const float top = d.transform.origin.y + d.mesh_size.y * 0.5f;
            EXPECT_NEAR(top, g.transform.origin.y - 0.2f * size, 1e-4f);
            // 5 mm off the surface that the graffiti floats 3 cm off.
            const vec3 n = g.transform.basis[2];
            // Projecting on the normal ignores how far the drip is shifted sideways or down. The
            // result is -0.025 m, so drips lie behind the graffiti and the two do not share a
            // plane.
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
            // Pieces that are only drawn cannot block a fighter, and the floor is left out because
            // the feet are meant to touch it.
            if (!layout.pieces()[i].collides() || static_cast<int>(i) == floor) continue;
            // Growing each solid by the capsule's radius and safe margin lets points on the
            // fighter's axis stand for its full width; the heights sample feet, middle and top.
            for (float y : {0.05f, 0.9f, FIGHTER_CAPSULE_HEIGHT})
                EXPECT_FALSE(inside_shape(layout, static_cast<int>(i), spawn + vec3(0, y, 0),
                                          (FIGHTER_CAPSULE_RADIUS + FIGHTER_SAFE_MARGIN)))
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
        // Multiplying the direction by the half size gives the centre of that end face, and its
        // negative the opposite one. The half metre between them rejects a flat ramp as well as
        // one tilted the wrong way.
        EXPECT_GT(t.xform(c.high_end * half).y, t.xform(-c.high_end * half).y + 0.5f) << c.name;
    }
    // The west bridge ramp's high end meets the centre bridge's deck (3.63 m) within a few centimetres.
    const int west = layout.find("WestBridgeRamp");
    const platform::Transform3D t = layout.world_transform(west);
    // Half the 6.85 m length reaches the high end, and 0.17 m up goes from the ramp's centre line
    // to its walking surface, the part that has to meet the deck.
    const vec3 top_end = t.xform({6.85f * 0.5f, 0.17f, 0});
    EXPECT_NEAR(top_end.y, 3.63f, 0.1f);
}
