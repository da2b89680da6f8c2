/*
 * Computes the arena as plain data: a list of boxes, cylinders and quads with transforms, material
 * settings and collision shapes, with no scene node or mesh created here. The constructor runs the
 * whole build; the makers append to pieces_, and several return the new index, through which the
 * caller then turns a piece, swaps its material or ties it to a parent. Positions come from the
 * tables at the top, where +y is up and the floor's surface is at y = 0. Order matters: the
 * backdrops must be in the list before the art pass searches for them by name, and the graffiti
 * takes its random numbers in a fixed sequence.
 */
#include "game/world/arena_layout.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/random.h"

namespace vantrel {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float DEG = glm::pi<float>() / 180.0f;

platform::Transform3D at(vec3 pos, const glm::mat3& basis = glm::mat3(1.0f)) {
    return {basis, pos};
}

// Tests the red channel alone, which is enough while the palette is near grey. A saturated blue or
// green would count as dark here and get no outline.
bool takes_outline(vec4 color) {
    return color.r > ArenaLayout::OUTLINE_RED_MIN;
}

// One solid block, placed by its centre. Ramp ends have to be worked out from centre, size and
// angle: WestBridgeRamp is 6.85 long and turned 32 degrees, so its upper top edge lies at about x
// = -10.21 + 2.81 = -7.40 and y = 1.67 + 1.96 = 3.63. That is the west edge and the top of
// CenterBridge (3.42 + 0.21), so moving either one opens a step.
struct LayoutRow {
    const char* name;
    bool ramp;
    vec3 pos;
    vec3 size;
    // Read only for rows with ramp set; on other rows an angle here has no effect.
    vec3 rotation_deg;
    vec4 color;
    // Ignored for ramps, which are made without halftone.
    bool halftone;
};

// The fighting space, in build order (floor and walls come first, the covers and crates after the backdrops).
const LayoutRow kCoverLayout[] = {
    {"CenterLeft", false, {-4.8f, 1.55f, 0}, {4.8f, 3.1f, 4.4f}, {}, ArenaLayout::WHITE, true},
    {"CenterRight", false, {4.8f, 1.55f, 0}, {4.8f, 3.1f, 4.4f}, {}, ArenaLayout::WHITE, true},
    {"CenterBridge", false, {0, 3.42f, 0}, {14.8f, 0.42f, 4.6f}, {}, ArenaLayout::PALE, false},
    {"BridgeRailN", false, {0, 4.05f, -2.14f}, {15.2f, 0.72f, 0.14f}, {}, ArenaLayout::BLACK, false},
    {"BridgeRailS", false, {0, 4.05f, 2.14f}, {15.2f, 0.72f, 0.14f}, {}, ArenaLayout::BLACK, false},
    {"WestBridgeRamp", true, {-10.21f, 1.67f, 1}, {6.85f, 0.34f, 2}, {0, 0, 32}, ArenaLayout::PALE, false},
    {"EastBridgeRamp", true, {10.21f, 1.67f, -1}, {6.85f, 0.34f, 2}, {0, 0, -32}, ArenaLayout::PALE, false},
    {"WestShop", false, {-16.7f, 2.25f, -8.8f}, {8, 4.5f, 5.8f}, {}, ArenaLayout::WHITE, true},
    {"WestShopRoof", false, {-16.7f, 4.64f, -8.7f}, {8.4f, 0.28f, 6}, {}, ArenaLayout::BLACK, false},
    {"WestAnnex", false, {-17.6f, 1.6f, 7.3f}, {6.2f, 3.2f, 5.8f}, {}, ArenaLayout::WHITE, true},
    {"WestAlleyWallA", false, {-11.8f, 1.35f, 8.8f}, {0.34f, 2.7f, 10.6f}, {}, ArenaLayout::WHITE, false},
    {"WestAlleyWallB", false, {-16.4f, 1.35f, 3.7f}, {9.5f, 2.7f, 0.34f}, {}, ArenaLayout::WHITE, true},
    {"EastStudio", false, {16.4f, 1.9f, 8.4f}, {8.4f, 3.8f, 6.4f}, {}, ArenaLayout::WHITE, true},
    {"EastStudioRoof", false, {16.4f, 3.94f, 9.2f}, {8.8f, 0.28f, 5.2f}, {}, ArenaLayout::BLACK, false},
    {"EastRoofRamp", true, {10.9f, 1.7f, 12.5f}, {2.2f, 0.34f, 7}, {-17, 0, 0}, ArenaLayout::PALE, false},
    {"EastScreen", false, {16.2f, 1.45f, -7.8f}, {0.34f, 2.9f, 9.8f}, {}, ArenaLayout::WHITE, true},
    {"EastTurn", false, {12.2f, 1.45f, -12.6f}, {8.2f, 2.9f, 0.34f}, {}, ArenaLayout::WHITE, false},
    {"EastPocket", false, {18.7f, 0.92f, -13.8f}, {4, 1.84f, 3}, {}, ArenaLayout::PALE, false},
    {"NorthLoft", false, {-4.8f, 1.8f, -14.1f}, {7.2f, 3.6f, 4.6f}, {}, ArenaLayout::WHITE, true},
    {"NorthLoftRoof", false, {-4.8f, 3.74f, -14.1f}, {7.6f, 0.28f, 5}, {}, ArenaLayout::BLACK, false},
    {"NorthDivider", false, {5.2f, 1.2f, -13.4f}, {0.34f, 2.4f, 7}, {}, ArenaLayout::PALE, false},
    {"NorthLowWall", false, {10.8f, 0.72f, -14.3f}, {6.6f, 1.44f, 0.34f}, {}, ArenaLayout::PALE, false},
    {"SouthBlock", false, {2.5f, 1.65f, 14.2f}, {8.6f, 3.3f, 4.7f}, {}, ArenaLayout::WHITE, true},
    {"SouthBlockRoof", false, {2.5f, 3.45f, 14.2f}, {9, 0.28f, 5.1f}, {}, ArenaLayout::BLACK, false},
    {"SouthSign", false, {-8.5f, 1.25f, 15}, {8.2f, 2.5f, 0.28f}, {}, ArenaLayout::WHITE, true},
    {"SouthRamp", true, {7.85f, 1.5f, 13}, {2, 0.3f, 5.6f}, {-16, 0, 0}, ArenaLayout::PALE, false},
    {"NorthTowerBase", false, {-13.8f, 2.15f, -13.7f}, {6.2f, 4.3f, 6}, {}, ArenaLayout::WHITE, true},
    {"NorthTowerMid", false, {-15, 5.15f, -14.2f}, {5, 3, 5}, {}, ArenaLayout::PALE, true},
    {"NorthTowerTop", false, {-15.4f, 8.15f, -14.5f}, {4.2f, 3, 4.2f}, {}, ArenaLayout::WHITE, true},
    {"NorthTowerRoof", false, {-15.4f, 9.72f, -14.5f}, {4.6f, 0.18f, 4.6f}, {}, ArenaLayout::BLACK, false},
    {"NorthTowerRamp", true, {-9.55f, 2.15f, -12}, {2.2f, 0.4f, 8.2f}, {-24, 0, 0}, ArenaLayout::PALE, false},
    {"EastHighBase", false, {18.3f, 2.35f, 3.2f}, {6, 4.7f, 6.8f}, {}, ArenaLayout::WHITE, true},
    {"EastHighUpper", false, {19, 5.75f, 3.4f}, {4.6f, 2.2f, 5.2f}, {}, ArenaLayout::PALE, true},
    {"EastHighRoof", false, {19, 6.94f, 3.4f}, {5, 0.18f, 5.6f}, {}, ArenaLayout::BLACK, false},
    {"EastHighRamp", true, {14.05f, 2.05f, 1.85f}, {2.5f, 0.4f, 7.4f}, {-23, 0, 0}, ArenaLayout::PALE, false},
    {"WestRoofLane", false, {-18.4f, 5.55f, -1.2f}, {5.8f, 0.38f, 10}, {}, ArenaLayout::PALE, false},
    {"WestRoofTower", false, {-19, 7.45f, -2.8f}, {4.2f, 3.6f, 4.6f}, {}, ArenaLayout::WHITE, true},
    {"WestRoofCap", false, {-19, 9.34f, -2.8f}, {4.6f, 0.18f, 5}, {}, ArenaLayout::BLACK, false},
    {"UpperConnector", false, {7.2f, 5.55f, -9.2f}, {11, 0.34f, 2.4f}, {}, ArenaLayout::PALE, false},
    {"UpperConnectorRailA",
     false,
     {7.2f, 6.1f, -10.32f},
     {11.2f, 0.7f, 0.12f},
     {},
     ArenaLayout::BLACK,
     false},
    {"UpperConnectorRailB", false, {7.2f, 6.1f, -8.08f}, {11.2f, 0.7f, 0.12f}, {}, ArenaLayout::BLACK, false},
    {"CenterWestStep", false, {-8.7f, 2.42f, -4.02f}, {3.8f, 0.3f, 3.6f}, {}, ArenaLayout::PALE, false},
    {"CenterEastStep", false, {8.8f, 2.55f, 4.8f}, {3.6f, 0.3f, 3.8f}, {}, ArenaLayout::PALE, false},
    {"NorthMidStep", false, {-9.5f, 5.18f, -13.2f}, {4.4f, 0.3f, 2.8f}, {}, ArenaLayout::PALE, false},
    {"EastMidStep", false, {13.2f, 5.18f, -2}, {4.2f, 0.3f, 3.2f}, {}, ArenaLayout::PALE, false},
    {"WestNorthSkybridge",
     true,
     {-9.59f, 4.72f, -10.33f},
     {6.5f, 0.4f, 2.1f},
     {0, -27, 0},
     ArenaLayout::PALE,
     false},
    {"EastHighSkybridge", true, {13.6f, 5.54f, -5}, {9.6f, 0.4f, 2.1f}, {0, 31, 0}, ArenaLayout::PALE, false},
    {"WestRoofCover", false, {-17, 5.26f, -8.2f}, {3.6f, 1.05f, 0.26f}, {}, ArenaLayout::WHITE, true},
    {"NorthRoofCover", false, {-4.3f, 4.34f, -13}, {3, 1, 0.26f}, {}, ArenaLayout::WHITE, true},
    {"EastRoofCover", false, {17.2f, 4.54f, 8.1f}, {3.2f, 1, 0.26f}, {}, ArenaLayout::WHITE, true},
    {"HighRoofCover", false, {18.7f, 7.5f, 3.2f}, {2.6f, 0.95f, 0.24f}, {}, ArenaLayout::WHITE, true},
    {"NorthBackdropA", false, {-9, 8, -20.6f}, {8, 16, 4.2f}, {}, ArenaLayout::WHITE, true},
    {"NorthBackdropB", false, {2.5f, 11, -21.3f}, {7.2f, 22, 4.4f}, {}, ArenaLayout::PALE, true},
    {"NorthBackdropC", false, {13, 7, -20.4f}, {6, 14, 4}, {}, ArenaLayout::WHITE, true},
    {"EastBackdrop", false, {25.2f, 9, -5}, {4, 18, 9}, {}, ArenaLayout::PALE, true},
    {"WestBackdrop", false, {-25, 7.5f, 7}, {4, 15, 8}, {}, ArenaLayout::WHITE, true},
};

// Pairs of x and z, so the second number is a depth and not a height. The height is set where the
// boxes are added.
const vec2 kCoverSpots[] = {{-8.4f, -7.0f}, {-4.0f, -10.6f}, {7.8f, 6.8f},   {4.6f, 11.0f},
                            {14.0f, -3.3f}, {-15.0f, 0.8f},  {0.0f, -10.2f}, {-6.2f, 12.0f}};
const vec2 kCrateSpots[] = {{-7.2f, 5.6f},   {7.2f, -5.6f},  {18.6f, 2.0f},
                            {-19.0f, -2.2f}, {12.6f, 14.0f}, {-13.0f, -14.4f}};

// A block that is drawn but has no collision shape, so fighters pass through it. Anything that
// must stop them belongs in kCoverLayout.
struct VisualRow {
    const char* name;
    vec3 pos;
    vec3 size;
    vec4 color;
    bool halftone;
};

// Vents rest on the roofs by arithmetic only: HighRoofVent has its underside at 7.16 - 0.13 =
// 7.03, the top of EastHighRoof (6.94 + 0.09). If a roof moves, its vent must be moved by hand.
const VisualRow kPresentation[] = {
    {"WestRoofVentA", {-16.2f, 4.92f, -10.7f}, {1.0f, 0.26f, 0.8f}, ArenaLayout::DETAIL_BLACK, false},
    {"EastRoofVentA", {18.0f, 4.2f, 10.3f}, {1.1f, 0.26f, 0.8f}, ArenaLayout::DETAIL_BLACK, false},
    {"NorthLoftVent", {-3.2f, 4.0f, -14.9f}, {0.9f, 0.24f, 0.9f}, ArenaLayout::DETAIL_BLACK, false},
    {"HighRoofVent", {19.4f, 7.16f, 4.7f}, {1.0f, 0.26f, 0.8f}, ArenaLayout::DETAIL_BLACK, false},
    {"WestBillboard", {-11.9f, 2.85f, -8.25f}, {0.18f, 1.8f, 3.0f}, ArenaLayout::DETAIL_PALE, true},
    {"EastBillboard", {11.9f, 2.55f, 7.9f}, {0.18f, 1.8f, 3.4f}, ArenaLayout::DETAIL_PALE, true},
    {"SouthPanel", {-8.4f, 2.2f, 14.84f}, {6.0f, 1.3f, 0.1f}, ArenaLayout::DETAIL_MID, true},
};

struct TowerRow {
    // The middle of the tower's footprint at ground level, unlike the layout rows, which give the
    // centre of the block.
    vec3 base;
    vec3 size;
};

const TowerRow kSkyline[] = {
    {{-34, 0, -31}, {9, 26, 8}},  {{-20, 0, -36}, {10, 34, 9}}, {{-4, 0, -33}, {8, 20, 8}},
    {{10, 0, -38}, {11, 30, 10}}, {{26, 0, -32}, {9, 24, 9}},   {{38, 0, -18}, {8, 18, 10}},
    {{36, 0, 6}, {9, 28, 9}},     {{34, 0, 26}, {10, 22, 8}},   {{16, 0, 34}, {9, 26, 8}},
    {{-2, 0, 37}, {11, 32, 9}},   {{-20, 0, 33}, {8, 19, 8}},   {{-36, 0, 24}, {9, 27, 10}},
    {{-38, 0, 2}, {8, 22, 9}},    {{-34, 0, -14}, {9, 30, 8}},
};

// A flat picture on a wall. The centre lies on the wall's surface and the normal points out of the
// wall towards the viewer.
struct QuadRow {
    vec3 center;
    vec3 normal;
    // Holds one of two things depending on the table: the number of the texture file in kMurals,
    // the side of the square in metres in kGraffiti.
    float size_or_index;
};

// The 17.84 and 22.84 are the inner faces of the outer walls: a wall centred at 18 and 0.32 thick
// has its face at 18 - 0.16.
const QuadRow kMurals[] = {
    {{1.0f, 5.2f, -17.84f}, {0, 0, 1}, 0},  {{14.5f, 4.6f, -17.84f}, {0, 0, 1}, 1},
    {{-3.0f, 4.8f, 17.84f}, {0, 0, -1}, 2}, {{12.5f, 5.0f, 17.84f}, {0, 0, -1}, 3},
    {{-22.84f, 4.8f, 10.0f}, {1, 0, 0}, 1}, {{22.84f, 4.8f, -10.0f}, {-1, 0, 0}, 0},
};

// These lie on building faces as well as outer walls, for example z = -5.9 is the south face of
// WestShop (-8.8 + 2.9). Resizing a building leaves its graffiti floating or buried unless the row
// follows.
const QuadRow kGraffiti[] = {
    {{-13.4f, 1.3f, -5.9f}, {0, 0, 1}, 2.6f},  {{-7.2f, 1.3f, 0.8f}, {-1, 0, 0}, 2.2f},
    {{7.2f, 1.6f, -0.5f}, {1, 0, 0}, 2.4f},    {{4.5f, 1.4f, 11.85f}, {0, 0, -1}, 2.8f},
    {{12.8f, 1.1f, 5.2f}, {0, 0, -1}, 2.2f},   {{-10.7f, 1.6f, -12.8f}, {1, 0, 0}, 2.3f},
    {{8.0f, 2.3f, -17.84f}, {0, 0, 1}, 3.2f},  {{-22.84f, 2.1f, 4.0f}, {1, 0, 0}, 3.0f},
    {{22.84f, 2.6f, -2.0f}, {-1, 0, 0}, 3.4f}, {{-12.0f, 1.9f, 17.84f}, {0, 0, -1}, 2.9f},
};

// The base is the foot of the ladder, and the normal points away from the wall it hangs on.
struct LadderRow {
    vec3 base;
    vec3 normal;
    float height;
};

// The bases stand 0.08 m out from the wall, and the heights reach a little past the edge to be
// climbed: the west shop's roof tops out at 4.64 + 0.14 = 4.78 and its ladder at 4.9.
const LadderRow kLadders[] = {
    {{-12.62f, 0, -10.5f}, {1, 0, 0}, 4.9f},  // east face of the west shop
    {{12.12f, 0, 10.2f}, {-1, 0, 0}, 4.2f},   // west face of the east studio
    {{-10.62f, 0, -15.5f}, {1, 0, 0}, 4.4f},  // east face of the north tower's base
};

// Centres of units 0.75 m tall, set 5 mm above the roof they stand on: 5.16 - 0.375 = 4.785 over
// the west shop roof's 4.78. The small gap keeps the two faces from lying in the same plane.
const vec3 kAcUnits[] = {{-18.8f, 5.16f, -10.2f}, {-15.0f, 5.16f, -7.6f}, {14.2f, 4.46f, 10.3f},
                         {0.0f, 3.97f, 15.2f},    {4.8f, 3.97f, 13.2f},   {-6.8f, 4.26f, -15.2f}};

// The foot of the pole; y = 10 is level with the top of the outer walls.
const vec3 kPoles[] = {
    {-22.4f, 10, -17.4f}, {22.4f, 10, -17.4f}, {-22.4f, 10, 17.4f}, {22.4f, 10, 17.4f}, {0, 10, -17.5f}};

struct CableRow {
    vec3 a, b;
    // How far the middle of the cable hangs below the straight line between its ends, in metres.
    float sag;
};

const CableRow kCables[] = {
    {{-22.4f, 13.9f, 17.4f}, {22.4f, 13.9f, -17.4f}, 1.8f},
    {{-22.4f, 13.7f, -17.4f}, {0, 13.9f, -17.5f}, 1.0f},
    {{0, 13.9f, -17.5f}, {22.4f, 13.7f, -17.4f}, 1.0f},
    {{-22.4f, 13.9f, -17.4f}, {22.4f, 13.9f, 17.4f}, 2.2f},
};

// With a plate 0.02 m thick, a centre at 0.012 puts the underside 2 mm above the floor, so the two
// surfaces do not flicker against each other.
const vec3 kDrainGrates[] = {
    {0, 0.012f, 8.5f}, {9.5f, 0.012f, -6.0f}, {-5.0f, 0.012f, 9.0f}, {13.0f, 0.012f, 0.4f}};
const vec3 kManholes[] = {{6.0f, 0.01f, 9.5f}, {-12.0f, 0.01f, -1.0f}};

}  // namespace

// A negative texture count becomes 0, which leaves out the graffiti and its drips. The list is
// complete when the constructor returns.
ArenaLayout::ArenaLayout(platform::Random& rng, int splat_textures)
    : rng_(rng), splat_textures_(splat_textures < 0 ? 0 : splat_textures) {
    // Only spares the list from growing repeatedly; it is not a limit, and code below must still
    // expect push to move the pieces in memory.
    pieces_.reserve(700);
    _build_world();
}

// The index stays good for the life of the layout because pieces are appended and never removed or
// reordered. A reference or pointer to a piece may dangle after the next push, so the makers keep
// indices.
int ArenaLayout::push(ArenaPiece piece) {
    pieces_.push_back(std::move(piece));
    return static_cast<int>(pieces_.size()) - 1;
}

// Climbs from the piece to its root, putting the parent's transform on the left at each step. An
// ACFan at local (0, 0.39, 0) on the unit at (14.2, 4.46, 10.3) ends up at (14.2, 4.85, 10.3). An
// index out of range, negative ones included, throws from at(), and a loop of parents would never
// end.
platform::Transform3D ArenaLayout::world_transform(int index) const {
    platform::Transform3D t = pieces_.at(static_cast<size_t>(index)).transform;
    for (int p = pieces_[static_cast<size_t>(index)].parent; p >= 0;
         p = pieces_[static_cast<size_t>(p)].parent)
        t = pieces_[static_cast<size_t>(p)].transform * t;
    return t;
}

// Names repeat (there are eight pieces called Cover), so this gives the earliest one built, or -1
// when none has the name.
int ArenaLayout::find(const std::string& name) const {
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Indices come back in build order; an unknown name gives an empty list.
std::vector<int> ArenaLayout::find_all(const std::string& name) const {
    std::vector<int> out;
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].name == name) out.push_back(static_cast<int>(i));
    return out;
}

// ---------------------------------------------------------------- materials as data

ArenaMaterialDesc ArenaLayout::manga(vec4 color, bool use_halftone) {
    ArenaMaterialDesc m;
    m.kind = ArenaMaterialKind::Manga;
    m.color = color;
    m.halftone = use_halftone;
    return m;
}

ArenaMaterialDesc ArenaLayout::decor(vec4 color, bool unshaded) {
    ArenaMaterialDesc m;
    m.kind = ArenaMaterialKind::Decor;
    m.color = color;
    m.unshaded = unshaded;
    return m;
}

ArenaMaterialDesc ArenaLayout::facade() {
    ArenaMaterialDesc m;
    m.kind = ArenaMaterialKind::Facade;
    m.color = WHITE;
    // Kept as a path, so the layout needs no loaded texture and can be built without a renderer.
    m.texture = FACADE_TEXTURE;
    m.triplanar_scale = 0.25f;
    return m;
}

// ---------------------------------------------------------------- geometry helpers

glm::mat3 ArenaLayout::basis_from_degrees(vec3 r) {
    // Every rotated block turns about one axis only, so the order of the three turns never matters here.
    return platform::basis_from_euler(r * DEG);
}

// The columns are right, up and normal, so a quad's local +z faces out of the wall. For a normal
// of (1, 0, 0) they are (0, 0, -1), (0, 1, 0) and (1, 0, 0). The normal may have any length except
// zero, which cannot be normalised.
glm::mat3 ArenaLayout::wall_quad_basis(vec3 normal) {
    vec3 n = glm::normalize(normal);
    vec3 up(0, 1, 0);
    // Within about 18 degrees of vertical the cross product with +y shrinks towards zero and right
    // would be unusable, so -z stands in for up. A floor normal of (0, 1, 0) then gives right =
    // (1, 0, 0).
    if (std::abs(glm::dot(n, up)) >= 0.95f) up = vec3(0, 0, -1);
    vec3 right = glm::normalize(glm::cross(up, n));
    up = glm::normalize(glm::cross(n, right));
    return glm::mat3(right, up, n);
}

// A parabola stands in for the true hanging curve: 4t(1 - t) is 0 at both ends and 1 in the
// middle. With both ends at 13.9 and a sag of 1.8, the height is 12.55 at t = 0.25 and 12.1 at t =
// 0.5.
vec3 ArenaLayout::cable_point(vec3 a, vec3 b, float sag, float t) {
    return a + (b - a) * t - vec3(0, sag * 4.0f * t * (1.0f - t), 0);
}

std::vector<float> ArenaLayout::ladder_rung_heights(float height) {
    std::vector<float> out;
    const int count = static_cast<int>(std::floor(height / LADDER_RUNG_STEP));
    // Starts one step above the foot and stops before the last whole step, so a height of ten
    // steps gives nine rungs, and one of fewer than two steps gives none.
    for (int i = 1; i <= count - 1; ++i)
        out.push_back(static_cast<float>(i) * LADDER_RUNG_STEP);
    return out;
}

// ---------------------------------------------------------------- makers

int ArenaLayout::_add_box_world(const std::string& node_name, vec3 pos, vec3 box_size, vec4 color,
                                bool use_halftone) {
    // The mesh and the collision shape get the same size and share one transform, so what is seen
    // is what is hit.
    ArenaPiece p;
    p.name = node_name;
    p.kind = ArenaPieceKind::Body;
    p.transform = at(pos);
    p.mesh = ArenaMeshShape::Box;
    p.mesh_size = box_size;
    p.material = manga(color, use_halftone);
    p.outline = takes_outline(color);
    p.outline_scale = BOX_OUTLINE_SCALE;
    p.shape = ArenaShapeKind::Box;
    p.shape_size = box_size;
    return push(std::move(p));
}

int ArenaLayout::_add_ramp_world(const std::string& node_name, vec3 pos, vec3 box_size, vec3 rotation_deg,
                                 vec4 color) {
    int i = _add_box_world(node_name, pos, box_size, color, false);
    // Turning the finished piece about its centre tilts the mesh and the collision box together;
    // the position is left as given.
    pieces_[static_cast<size_t>(i)].transform.basis = basis_from_degrees(rotation_deg);
    return i;
}

int ArenaLayout::_add_visual_box(const std::string& node_name, vec3 pos, vec3 box_size, vec4 color,
                                 bool use_halftone, vec3 rotation_deg) {
    // No shape is set, which is the difference from _add_box_world.
    ArenaPiece p;
    p.name = node_name;
    p.kind = ArenaPieceKind::VisualBox;
    p.transform = at(pos, basis_from_degrees(rotation_deg));
    p.mesh = ArenaMeshShape::Box;
    p.mesh_size = box_size;
    p.material = manga(color, use_halftone);
    p.outline = takes_outline(color);
    p.outline_scale = BOX_OUTLINE_SCALE;
    return push(std::move(p));
}

int ArenaLayout::_add_decor_mesh(const std::string& node_name, ArenaMeshShape mesh, vec3 mesh_size, vec3 pos,
                                 const ArenaMaterialDesc& material, bool outline, vec3 rotation_deg) {
    ArenaPiece p;
    p.name = node_name;
    p.kind = ArenaPieceKind::Decor;
    p.transform = at(pos, basis_from_degrees(rotation_deg));
    p.mesh = mesh;
    // The meaning follows the mesh: the three sides for a box, but two radii and then the height
    // for a cylinder.
    p.mesh_size = mesh_size;
    p.material = material;
    p.outline = outline;
    p.outline_scale = DECOR_OUTLINE_SCALE;
    return push(std::move(p));
}

// Adds two pieces at the same place, one to see and one to collide with. The second has its own
// name, so a search for node_name finds the mesh alone.
void ArenaLayout::_add_solid_cylinder(const std::string& node_name, vec3 pos, float radius, float height,
                                      const ArenaMaterialDesc& material) {
    _add_decor_mesh(node_name, ArenaMeshShape::Cylinder, {radius, radius, height}, pos, material, true);
    ArenaPiece body;
    body.name = node_name + "Collision";
    body.kind = ArenaPieceKind::ShapeOnly;
    body.transform = at(pos);
    body.shape = ArenaShapeKind::Cylinder;
    // Radius then height, a different order from the mesh size above, which carries two radii
    // first.
    body.shape_size = {radius, height, 0};
    push(std::move(body));
}

int ArenaLayout::_add_wall_quad(const std::string& node_name, vec3 pos, vec3 normal, vec2 size,
                                const ArenaMaterialDesc& material, float roll_deg) {
    glm::mat3 basis = wall_quad_basis(normal);
    // Taken before the roll, which turns about this same axis; the quad therefore spins in the
    // plane of the wall and still faces outwards.
    const vec3 n = basis[2];
    if (std::abs(roll_deg) > 0.01f) basis = platform::basis_rotated(basis, n, roll_deg * DEG);
    ArenaPiece p;
    p.name = node_name;
    p.kind = ArenaPieceKind::Decor;
    // Lifted slightly off the surface, since a quad lying exactly in the wall's plane would
    // flicker against it.
    p.transform = at(pos + WALL_QUAD_LIFT * n, basis);
    p.mesh = ArenaMeshShape::Quad;
    p.mesh_size = {size.x, size.y, 0};
    p.material = material;
    p.cast_shadow = false;
    return push(std::move(p));
}

// The climbable body is one plain box, and the rails and rungs are decoration without collision,
// so climbing does not depend on the rung spacing. The normal must not be vertical, or the cross
// product below is zero and the directions are lost.
void ArenaLayout::_add_ladder(vec3 base, vec3 normal, float height) {
    const vec3 n = glm::normalize(normal);
    const vec3 along = glm::normalize(glm::cross(vec3(0, 1, 0), n));
    const vec3 offset = 0.09f * n;
    // The angle about y that carries local +x onto along. For a normal of (1, 0, 0), along is (0,
    // 0, -1), atan2 gives pi, and the turn is pi / 2. Without the quarter turn taken off, the wide
    // side of the ladder would stick out of the wall.
    const float turn = std::atan2(along.x, along.z) - glm::half_pi<float>();
    const glm::mat3 turned = platform::basis_from_euler({0, turn, 0});

    ArenaPiece body;
    body.name = "LadderClimb";
    body.kind = ArenaPieceKind::ShapeOnly;
    body.transform = at(base + offset + vec3(0, height * 0.5f, 0), turned);
    body.shape = ArenaShapeKind::Box;
    // Wider than the ladder that is drawn, whose rails stand 0.22 m either side of the middle, and
    // as tall as the rails.
    body.shape_size = {0.62f, height, 0.2f};
    body.climbable = true;
    push(std::move(body));

    const ArenaMaterialDesc iron = decor(LADDER);
    // The rails are square in section, so they need no turn to suit walls that run along x or z.
    for (float side : {-0.22f, 0.22f})
        _add_decor_mesh("LadderRail", ArenaMeshShape::Box, {0.05f, height, 0.05f},
                        base + offset + along * side + vec3(0, height * 0.5f, 0), iron);
    for (float h : ladder_rung_heights(height)) {
        int r = _add_decor_mesh("LadderRung", ArenaMeshShape::Box, {0.44f, 0.035f, 0.035f},
                                base + offset + vec3(0, h, 0), iron);
        // Rungs are long in x, so they take the same turn as the body to reach from rail to rail.
        pieces_[static_cast<size_t>(r)].transform.basis = turned;
    }
}

// The box is the parent and the only part with collision. The grille and fan are placed in its
// local space and follow it through world_transform.
void ArenaLayout::_add_ac_unit(vec3 center) {
    const int unit = _add_box_world("ACUnit", center, {1.2f, 0.75f, 0.9f}, AC_BODY);
    const ArenaMaterialDesc detail = decor(AC_DETAIL);
    // Four bars at heights -0.22, -0.08, 0.06 and 0.20. At z = 0.46 and 0.02 deep, their backs
    // touch the front of the box at 0.45.
    for (int k = 0; k < 4; ++k) {
        int bar = _add_decor_mesh("ACGrille", ArenaMeshShape::Box, {1.0f, 0.04f, 0.02f},
                                  {0, -0.22f + 0.14f * static_cast<float>(k), 0.46f}, detail);
        pieces_[static_cast<size_t>(bar)].parent = unit;
    }
    // At 0.39 the disc spans 0.37 to 0.41, so it is sunk just below the box's top at 0.375 and
    // shows above it.
    int fan =
        _add_decor_mesh("ACFan", ArenaMeshShape::Cylinder, {0.32f, 0.32f, 0.04f}, {0, 0.39f, 0}, detail);
    pieces_[static_cast<size_t>(fan)].parent = unit;
}

// Approximates the curve with straight boxes laid end to end. The two ends must differ, because a
// segment of no length has no direction to aim at.
void ArenaLayout::_add_cable(vec3 a, vec3 b, float sag) {
    vec3 prev = a;
    for (int i = 1; i <= CABLE_SEGMENTS; ++i) {
        const vec3 next = cable_point(a, b, sag, static_cast<float>(i) / CABLE_SEGMENTS);
        const vec3 mid = (prev + next) * 0.5f;
        // Measured along the slope and not as a fixed share of the span, so neighbouring boxes
        // meet where the curve is steeper.
        const float length = glm::length(next - prev);
        ArenaPiece p;
        p.name = "PowerCable";
        p.kind = ArenaPieceKind::Decor;
        // Aimed at the segment's end: its -z axis runs along the segment.
        p.transform = at(mid).looking_at(next);
        p.mesh = ArenaMeshShape::Box;
        p.mesh_size = {0.035f, 0.035f, length};
        p.material = decor(CABLE, true);
        p.cast_shadow = false;
        push(std::move(p));
        prev = next;
    }
}

// ---------------------------------------------------------------- the build

void ArenaLayout::_build_world() {
    // The centre is half the thickness below zero, which puts the walking surface at y = 0. The
    // walls are centred on the edges of this 46 by 36 slab, so half of their thickness stands
    // inside it.
    _add_box_world("Floor", {0, -0.18f, 0}, {46, 0.36f, 36}, FLOOR);
    _add_box_world("NorthWall", {0, 5, -18}, {46, 10, 0.32f}, WALL);
    _add_box_world("SouthWall", {0, 5, 18}, {46, 10, 0.32f}, WALL);
    _add_box_world("WestWall", {-23, 5, 0}, {0.32f, 10, 36}, WALL);
    _add_box_world("EastWall", {23, 5, 0}, {0.32f, 10, 36}, WALL);
    _build_cover_layout();
}

void ArenaLayout::_build_cover_layout() {
    for (const LayoutRow& r : kCoverLayout) {
        // Both branches add a solid body; a row marked as a ramp is the only kind whose rotation
        // is applied.
        if (r.ramp)
            _add_ramp_world(r.name, r.pos, r.size, r.rotation_deg, r.color);
        else
            _add_box_world(r.name, r.pos, r.size, r.color, r.halftone);
    }
    // The centre height is half the box's height (0.72 of 1.44), so it stands on the floor. The
    // crates follow the same rule with 0.42 of 0.84.
    for (vec2 s : kCoverSpots)
        _add_box_world("Cover", {s.x, 0.72f, s.y}, {2.1f, 1.44f, 1.4f}, PALE);
    for (vec2 s : kCrateSpots)
        _add_box_world("InkCrate", {s.x, 0.42f, s.y}, {1.2f, 0.84f, 1.2f}, BLACK);
    // The accent strips are solid too and reach 0.14 m in from the wall face, from 17.84 to 17.70.
    _add_box_world("NorthAccent", {0, 2.7f, -17.76f}, {33, 0.12f, 0.12f}, BLACK);
    _add_box_world("WestAccent", {-22.76f, 2.2f, 0}, {0.12f, 0.12f, 25}, BLACK);
    _add_box_world("SouthAccent", {6, 2.35f, 17.76f}, {23, 0.12f, 0.12f}, BLACK);
    _add_presentation_details();
    // Has to come after the layout rows, because add_backdrops looks for boxes that are already in
    // the list.
    _add_art_pass();
}

void ArenaLayout::_add_presentation_details() {
    for (const VisualRow& r : kPresentation)
        _add_visual_box(r.name, r.pos, r.size, r.color, r.halftone);
    // Three columns by three rows on the shop's south face. That face is at z = -5.9, and a pane
    // 0.08 deep centred at -5.88 stands 0.06 m proud of it.
    for (float x : {-18.9f, -16.7f, -14.5f})
        for (float y : {1.3f, 2.1f, 2.9f})
            _add_visual_box("WestWindow", {x, y, -5.88f}, {1.0f, 0.36f, 0.08f}, DETAIL_BLACK);
    for (float x : {13.7f, 16.4f, 19.1f})
        for (float y : {1.2f, 2.0f, 2.8f})
            _add_visual_box("EastWindow", {x, y, 5.18f}, {1.1f, 0.34f, 0.08f}, DETAIL_BLACK);
    for (float x : {-16.0f, -14.8f})
        for (float y : {6.1f, 6.9f, 7.7f})
            _add_visual_box("NorthTowerWindow", {x, y, -12.38f}, {0.82f, 0.3f, 0.08f}, DETAIL_BLACK);
    for (float y : {3.0f, 3.9f, 4.8f})
        for (float z : {1.0f, 3.0f, 5.0f})
            _add_visual_box("EastHighWindow", {15.34f, y, z}, {0.08f, 0.34f, 0.92f}, DETAIL_BLACK);
    _add_visual_box("WestRoofRail", {-18.4f, 5.84f, 3.6f}, {5.8f, 0.12f, 0.1f}, DETAIL_BLACK);
    _add_visual_box("WestRoofRail", {-18.4f, 5.84f, -6.0f}, {5.8f, 0.12f, 0.1f}, DETAIL_BLACK);
    // Rests 0.01 m above the roof slab: its underside is at 9.82 and the slab's top at 9.81.
    _add_visual_box("NorthTowerCapLine", {-15.4f, 9.86f, -14.5f}, {4.9f, 0.08f, 4.9f}, DETAIL_BLACK);
    _add_visual_box("EastHighCapLine", {19.0f, 7.08f, 3.4f}, {5.3f, 0.08f, 5.9f}, DETAIL_BLACK);
}

void ArenaLayout::_add_art_pass() {
    add_skyline();
    add_backdrops();
    add_murals();
    add_graffiti();
    for (const LadderRow& l : kLadders)
        _add_ladder(l.base, l.normal, l.height);
    for (vec3 c : kAcUnits)
        _add_ac_unit(c);
    add_rooftop_props();
    add_poles_and_cables();
    add_floor_details();
}

void ArenaLayout::add_skyline() {
    // Lifts each tower by half its height so that the base ends up at ground level.
    for (size_t i = 0; i < std::size(kSkyline); ++i) {
        const TowerRow& t = kSkyline[i];
        const float h = t.size.y;
        int tower = _add_box_world("SkylineTower", t.base + vec3(0, h * 0.5f, 0), t.size, CONCRETE);
        // Replaces the material alone. Whether the tower has an outline was already decided from
        // CONCRETE and is not worked out again for the facade's white.
        pieces_[static_cast<size_t>(tower)].material = facade();
        pieces_[static_cast<size_t>(tower)].climbable = true;
        // A slab 0.4 thick resting on the top, overhanging by 0.15 m on each side.
        _add_box_world("SkylineRoof", t.base + vec3(0, h + 0.2f, 0), {t.size.x + 0.3f, 0.4f, t.size.z + 0.3f},
                       DARK);
        // Towers 0, 3, 6, 9 and 12 get a tank. For the first, 26 m high, the tank's centre is at
        // 27.3 and its underside at 26.4, exactly on the roof slab.
        if (i % 3 == 0)
            _add_solid_cylinder("SkylineTank", t.base + vec3(0.2f * t.size.x, h + 1.3f, 0), 1.1f, 1.8f,
                                decor(CONCRETE));
    }
}

void ArenaLayout::add_backdrops() {
    // Collected before any roof is added, so the roofs (whose names contain "Backdrop" too) are
    // neither climbable nor visited again.
    std::vector<int> backdrops;
    // Matches by part of the name, so a new layout row becomes a climbable facade just by having
    // "Backdrop" in its name. The Body test leaves out pieces that are only drawn or only collide.
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].kind == ArenaPieceKind::Body && pieces_[i].name.find("Backdrop") != std::string::npos)
            backdrops.push_back(static_cast<int>(i));
    for (int i : backdrops) {
        ArenaPiece& b = pieces_[static_cast<size_t>(i)];
        b.climbable = true;
        b.material = facade();
        if (b.mesh != ArenaMeshShape::Box) continue;
        // Position and size are copied out because adding the roof may move the list, after which
        // b must not be used. NorthBackdropA, centred at 8 and 16 tall, gets its roof centred at
        // 16.2.
        const vec3 pos = b.transform.origin;
        const vec3 size = b.mesh_size;
        _add_box_world("BackdropRoof", pos + vec3(0, size.y * 0.5f + 0.2f, 0),
                       {size.x + 0.3f, 0.4f, size.z + 0.3f}, DARK);
    }
}

void ArenaLayout::add_murals() {
    for (const QuadRow& m : kMurals) {
        ArenaMaterialDesc mat = decor(WHITE, true);
        // The row's number is stored as a float; the cast makes 2.0 read as "mural_2.png". Without
        // it the decimals would end up in the file name.
        mat.texture =
            std::string(WORLD_FOLDER) + "mural_" + std::to_string(static_cast<int>(m.size_or_index)) + ".png";
        mat.alpha_scissor = 0.5f;
        mat.double_sided = true;
        _add_wall_quad("InkMural", m.center, m.normal, {7, 3}, mat);
    }
}

void ArenaLayout::add_graffiti() {
    // With no splat textures there is nothing to draw, and the remainder below would divide by
    // zero. Leaving here also means no random numbers are drawn.
    if (splat_textures_ <= 0) return;
    int i = 0;
    for (const QuadRow& g : kGraffiti) {
        ArenaMaterialDesc mat = decor({0.03f, 0.03f, 0.035f, 0.92f}, true);
        // Takes the textures in turn: with three of them, the ten marks use slots 0, 1, 2, 0 and
        // so on.
        mat.texture_slot = i % splat_textures_;
        mat.alpha_scissor = 0.45f;
        mat.double_sided = true;
        const float size = g.size_or_index;
        // The order of the draws is part of the result: the roll, the number of drips, then
        // length, width and slide for each drip. Adding or moving a draw changes all later marks
        // for the same seed.
        const float roll = static_cast<float>(rng_.randf_range(0.0, 360.0));
        _add_wall_quad("InkGraffiti", g.center, g.normal, {size, size}, mat, roll);

        const vec3 n = glm::normalize(g.normal);
        const vec3 along = glm::normalize(glm::cross(vec3(0, 1, 0), n));
        const int drips = rng_.randi_range(2, 4);
        for (int d = 0; d < drips; ++d) {
            const float length = static_cast<float>(rng_.randf_range(0.5, 1.4));
            const float width = static_cast<float>(rng_.randf_range(0.05, 0.09));
            const float slide = static_cast<float>(rng_.randf_range(-0.25, 0.25));
            // Drips begin a fifth of the mark's size below its centre and up to a quarter of it to
            // either side. For a mark of 2.6 m that is 0.52 m down and at most 0.65 m across.
            const vec3 top = g.center + along * slide * size + vec3(0, -0.2f * size, 0);
            ArenaPiece p;
            p.name = "InkDrip";
            p.kind = ArenaPieceKind::Decor;
            // The quad is placed by its centre, hence half the length down from the top. It uses
            // the wall's basis without the mark's roll, so the ink runs straight down however the
            // splat is turned.
            p.transform = at(top - vec3(0, length * 0.5f, 0) + 0.005f * n, wall_quad_basis(n));
            p.mesh = ArenaMeshShape::Quad;
            p.mesh_size = {width, length, 0};
            p.material = decor(INK_DARK, true);
            p.material.double_sided = true;
            p.cast_shadow = false;
            push(std::move(p));
        }
        ++i;
    }
}

void ArenaLayout::add_rooftop_props() {
    // Water tank on the north tower's roof.
    const vec3 base(-15.4f, 9.81f, -14.5f);
    // Legs 0.95 tall, centred at 0.47, carry the tank, whose underside is at 1.7 - 0.75 = 0.95
    // above the roof.
    for (float sx : {-0.6f, 0.6f})
        for (float sz : {-0.6f, 0.6f})
            _add_decor_mesh("TankLeg", ArenaMeshShape::Box, {0.12f, 0.95f, 0.12f}, base + vec3(sx, 0.47f, sz),
                            decor(DARK));
    _add_decor_mesh("WaterTank", ArenaMeshShape::Cylinder, {0.95f, 0.95f, 1.5f}, base + vec3(0, 1.7f, 0),
                    decor(CONCRETE), true);
    ArenaPiece tank;
    tank.name = "WaterTankCollision";
    tank.kind = ArenaPieceKind::ShapeOnly;
    // One cylinder from the roof to 2.9 m above it covers legs, tank and cap, so the gap between
    // the legs is solid as well. This is why the tank does not use _add_solid_cylinder, which
    // would cover only the drum.
    tank.transform = at(base + vec3(0, 1.45f, 0));
    tank.shape = ArenaShapeKind::Cylinder;
    tank.shape_size = {0.95f, 2.9f, 0};
    push(std::move(tank));
    _add_decor_mesh("WaterTankCap", ArenaMeshShape::Cylinder, {0.05f, 1.02f, 0.45f}, base + vec3(0, 2.68f, 0),
                    decor(DARK));

    // Antenna on the east high block.
    const vec3 antenna(20.3f, 8.23f, 5.2f);
    // Centred half its 2.4 m length above the roof: 8.23 - 1.2 = 7.03, the top of EastHighRoof.
    _add_decor_mesh("Antenna", ArenaMeshShape::Cylinder, {0.04f, 0.04f, 2.4f}, antenna, decor(DARK));
    for (float y : {8.73f, 9.13f})
        _add_decor_mesh("AntennaBar", ArenaMeshShape::Box, {0.9f, 0.04f, 0.04f}, {antenna.x, y, antenna.z},
                        decor(DARK));
}

void ArenaLayout::add_poles_and_cables() {
    for (vec3 p : kPoles) {
        // Raised by half the pole's length, since the table gives the foot. Poles, arms and cables
        // have no collision.
        _add_decor_mesh("UtilityPole", ArenaMeshShape::Cylinder, {0.09f, 0.11f, 4.2f}, p + vec3(0, 2.1f, 0),
                        decor(DARK));
        // The arm sits at y = 13.9, the height at which most of the cable ends in kCables are
        // fixed; the two have to be changed together.
        _add_decor_mesh("PoleArm", ArenaMeshShape::Box, {1.4f, 0.08f, 0.08f}, p + vec3(0, 3.9f, 0),
                        decor(DARK));
    }
    for (const CableRow& c : kCables)
        _add_cable(c.a, c.b, c.sag);
}

void ArenaLayout::add_floor_details() {
    for (vec3 g : kDrainGrates) {
        _add_decor_mesh("DrainGrate", ArenaMeshShape::Box, {1.3f, 0.02f, 0.6f}, g, decor(DARK));
        // The bars rise to 0.027 above the floor while the plate ends at 0.022, so they stay
        // visible as ridges on top of it.
        for (float dx : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f})
            _add_decor_mesh("GrateBar", ArenaMeshShape::Box, {0.05f, 0.022f, 0.52f}, g + vec3(dx, 0.004f, 0),
                            decor(STEEL));
    }
    for (vec3 m : kManholes) {
        _add_decor_mesh("Manhole", ArenaMeshShape::Cylinder, {0.56f, 0.56f, 0.02f}, m, decor(DARK));
        // Shares the outer disc's centre but is 4 mm thicker, so its top stands 2 mm higher and is
        // not hidden in the same plane.
        _add_decor_mesh("ManholeInner", ArenaMeshShape::Cylinder, {0.46f, 0.46f, 0.024f}, m,
                        decor(MANHOLE_INNER));
    }
}

}  // namespace vantrel
