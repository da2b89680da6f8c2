// The painters against real colliders: a floor slab, a wall and a ledge, the ink system under a host
// that records what the paint asks of the game around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ink/ink_system.h"
#include "game/world/collision_layers.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/shape.h"
#include "platform/render/visual_instance.h"

namespace {

using namespace vantrel;

const glm::vec4 RED(0.9f, 0.1f, 0.1f, 1.0f);
const glm::vec4 BLUE(0.1f, 0.2f, 0.9f, 1.0f);

// Each override either returns a flag the test has set or records the call. With the defaults the
// ink runs offline in a duel, neither host nor guest, so a test sets what it needs before it
// paints and may change a flag halfway through.
class RecordingHost : public InkHost {
public:
    bool paint_mode = false, host = false, guest = false, applying = false, replaying = false;
    std::vector<platform::Value> events;
    std::vector<std::string> relayed;
    int turf_claims = 0, baked = 0, turf_cleared = 0, bake_cleared = 0;
    bool turf_answer = false;

    bool _paint_mode() const override { return paint_mode; }
    bool _is_online_host() const override { return host; }
    bool _is_online_guest() const override { return guest; }
    bool _applying_remote_ink_event() const override { return applying; }
    bool _replaying_remote() const override { return replaying; }
    void send_ink_event(const platform::Value& e) override { events.push_back(e); }
    // Just the effect's name is kept, so tests can tell that a stroke was relayed but not with
    // what arguments.
    void _net_fx(const std::string& name, const platform::Value&) override { relayed.push_back(name); }
    void _turf_paint(const glm::vec3&, float, const glm::vec4&) override { ++turf_claims; }
    // The answer is the same for every point and colour. While it is false, a positive ownership
    // result must come from a mark in the store.
    bool _turf_ink_at(const glm::vec3&, const glm::vec4&) override { return turf_answer; }
    void _clear_turf_owners() override { ++turf_cleared; }
    void _bake_turf_mark(const InkMark&) override { ++baked; }
    void _clear_turf_bake() override { ++bake_cleared; }

    // Events of kind "trail" are left out, so the tests for trails look at `events` directly.
    int splat_events() const {
        int n = 0;
        for (const auto& e : events) n += platform::value::get_string(e, "kind") == "splat" ? 1 : 0;
        return n;
    }
};

std::vector<platform::TexturePtr> textures(int n, int w, int h) {
    std::vector<platform::TexturePtr> out;
    for (int i = 0; i < n; ++i) out.push_back(platform::make_texture(platform::make_image(w, h, 4, {255, 255, 255, 255})));
    return out;
}

// The tree holds the nodes; `root` and `ink` are plain pointers into it, which the fixture never
// deletes. Every test gets a fresh tree, host and ink, so no marks or recorded calls carry over.
class InkPaintTest : public ::testing::Test {
protected:
    InkPaintTest() {
        // The resource root outlives a single test, so it is saved before being changed and the
        // destructor puts it back.
        old_root_ = platform::resource_root();
        platform::set_resource_root(VANTREL_SOURCE_DIR);  // the ink shader loads
        root = tree.set_root(std::make_unique<platform::Node3D>("World"));
        // A 10 m floor slab (top at y = 0, x and z from -5 to 5) and a wall facing -z at z = 4.
        box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        // The wall is 1 m thick around z = 4.5, which puts its front face at z = 4 and its height
        // from 0 to 5. Wall tests therefore paint at z = 4 with the normal (0, 0, -1).
        box("Wall", {0, 2.5f, 4.5f}, {10, 5, 1});
        // A strip 1 m wide along z at x = 8, its top level with the slab.
        box("Strip", {8.0f, -0.5f, 0}, {1, 1, 10});
        ink = root->make_child<InkSystem>(&host);
        // Painting needs textures: with empty sets the painters leave the store empty, as
        // NothingPaintsWithoutTextures checks.
        ink->set_textures(textures(8, 16, 16), textures(6, 8, 8), textures(4, 16, 4));
        // The bodies are all in place before this step, and it runs before any test probes them.
        tree.physics_step();
    }

    // `size` is the full extent, not half of it, and the shape is centred on the body. The floor's
    // top is thus at -0.5 + 1 / 2 = 0.
    void box(const std::string& name, const glm::vec3& centre, const glm::vec3& size) {
        auto* body = root->make_child<platform::StaticBody3D>(name);
        body->set_collision_layer(WORLD_LAYER);
        body->set_collision_mask(0);
        body->set_position(centre);
        body->make_child<platform::CollisionShape3D>(platform::Shape3D::box(size), "Shape");
    }

    ~InkPaintTest() override { platform::set_resource_root(old_root_); }

    int count(InkMarkKind kind) const {
        int n = 0;
        for (int i = 0; i < ink->store().size(); ++i) n += ink->store().at(i).kind == kind ? 1 : 0;
        return n;
    }

    platform::SceneTree tree;
    platform::Node3D* root = nullptr;
    RecordingHost host;
    InkSystem* ink = nullptr;
    std::string old_root_;
};

TEST_F(InkPaintTest, TheSupportTestKeepsShrinksOrDropsAMark) {
    // The floor's edge is at x = 5: probes go 0.95 r along the diagonals, 0.67 r along each axis.
    struct Case {
        const char* what;
        glm::vec3 at;
        // `expect` is the resulting radius in metres, not a factor; the two look alike here
        // because the shrunken cases all start from a radius of 1.
        float radius, expect;
    } cases[] = {
        {"well inside: full size", {0, 0, 0}, 1.0f, 1.0f},
        {"probes off the edge: 0.6", {4.5f, 0, 0}, 1.0f, 0.6f},
        {"probes at 0.6 off too: none", {4.8f, 0, 0}, 1.0f, 0.0f},
        {"the centre off the floor: none", {5.5f, 0, 0}, 0.3f, 0.0f},
        {"a metre-wide strip under a 1 m mark: 0.6", {8.0f, 0, 0}, 1.0f, 0.6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ink->_supported_radius(c.at, {0, 1, 0}, c.radius), c.expect, 1e-5f) << c.what;
    // A wall splat is tested against the wall.
    EXPECT_NEAR(ink->_supported_radius({0, 2.0f, 4.0f}, {0, 0, -1}, 1.0f), 1.0f, 1e-5f);
}

// All paints fall into one density cell: 1.0 / 0.78 = 1.28 rounds to 1 on both axes, giving cell
// (1, 1). Seven paints fill it, so the eighth sends no event. Outside a paint mode the colour
// makes no difference to a full cell.
TEST_F(InkPaintTest, EightPaintsAtOnePointGiveSevenInADuel) {
    host.host = true;  // each paint_ink sends one splat event: they count the splats
    for (int i = 0; i < 8; ++i) ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, RED, 0.3f);
    EXPECT_EQ(host.splat_events(), 7);
    const int marks = ink->store().size();
    ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, BLUE, 0.3f);
    EXPECT_EQ(ink->store().size(), marks) << "the rival's colour finds the spot full in a duel";
    // The refused blue paint left no mark, so red still owns the spot.
    EXPECT_FALSE(ink->is_own_ink_at({1.0f, 0.0f, 1.0f}, BLUE));
    EXPECT_TRUE(ink->is_own_ink_at({1.0f, 0.0f, 1.0f}, RED));
}

// In a paint mode, asking whether a full cell is saturated for the other colour resets its count.
// Blue therefore gets in as event 8 and becomes the newest mark on the spot. Red is then the rival
// of blue and paints again as event 9.
TEST_F(InkPaintTest, InAPaintModeTheRivalColourReopensTheCell) {
    host.paint_mode = true;
    host.host = true;
    for (int i = 0; i < 8; ++i) ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, RED, 0.3f);
    EXPECT_EQ(host.splat_events(), 7);
    ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, BLUE, 0.3f);
    EXPECT_EQ(host.splat_events(), 8);
    EXPECT_TRUE(ink->is_own_ink_at({1.0f, 0.0f, 1.0f}, BLUE));
    ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, RED, 0.3f);
    EXPECT_EQ(host.splat_events(), 9);
    EXPECT_GT(host.turf_claims, 0) << "floor marks claim turf";
}

TEST_F(InkPaintTest, ASpotFullInALongDuelTakesPaintAgainOnceItsMarksAreEvicted) {
    // The small budget lets the filler splats below push out the old marks well within 400 passes.
    // Those splats call _create_surface_splat directly, which neither stops at a full density cell
    // nor sends an event, so the event count stays at 7 until the last paint.
    ink->set_max_ink_marks(220);
    host.host = true;
    for (int i = 0; i < 8; ++i) ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, RED, 0.3f);
    EXPECT_EQ(host.splat_events(), 7);
    // Paint elsewhere until every mark of that spot has left the store.
    for (int i = 0; i < 400 && ink->store().density_count({1.0f, 0.0f, 1.0f}) > 0; ++i)
        ink->_create_surface_splat({-3.0f + 0.01f * (i % 100), 0.0f, -3.0f}, {0, 1, 0}, BLUE, 0.2f);
    // The loop above also ends when its 400 passes run out, so this check makes sure that it ended
    // because the cell had emptied.
    EXPECT_EQ(ink->store().density_count({1.0f, 0.0f, 1.0f}), 0);
    ink->paint_floor_ink({1.0f, 0.5f, 1.0f}, RED, 0.3f);
    EXPECT_EQ(host.splat_events(), 8);
    EXPECT_GT(host.baked, 0) << "evicted marks go to the bake hook";
}

// The cases bracket the downward ray: it starts at least 1.1 m above the given point and ends
// somewhere between 2.3 and 3.5 m below it. The point at x = 7 lies in the gap between the slab,
// which ends at 5, and the strip, which begins at 7.5.
TEST_F(InkPaintTest, FloorInkNeedsAFloorWithinReach) {
    struct Case {
        const char* what;
        glm::vec3 at;
        bool paints;
    } cases[] = {
        {"on the floor", {0, 0.2f, 0}, true},
        {"2.3 m above the floor", {0, 2.3f, 0}, true},
        {"beyond the ray: 3.5 m above", {0, 3.5f, 0}, false},
        {"floor 1.1 m above the point", {0, -1.1f, 0}, true},
        {"off the slab", {7.0f, 0.2f, 0}, false},
    };
    for (const Case& c : cases) {
        // Clearing first makes the store's size speak for this case alone.
        ink->clear_ink_marks();
        ink->paint_floor_ink(c.at, RED, 0.4f);
        EXPECT_EQ(ink->store().size() > 0, c.paints) << c.what;
    }
}

// The density asks for a number of satellites, held between 4 and 10: 2 becomes 4, 8 stays 8 and
// 14 becomes 10. The main splat adds one more event, so a density of 14 sends 11.
TEST_F(InkPaintTest, ClusterSatellitesAreClampedToFourAndTen) {
    host.host = true;
    for (auto [density, satellites] : {std::pair{2, 4}, std::pair{8, 8}, std::pair{14, 10}}) {
        ink->clear_ink_marks();
        // Clearing the ink does not empty the host's list, so the events of the previous density
        // must be removed separately.
        host.events.clear();
        ink->paint_floor_cluster({0, 0.2f, 0}, RED, 1.5f, density);
        EXPECT_EQ(host.splat_events(), 1 + satellites) << "density " << density;
    }
}

TEST_F(InkPaintTest, WallSplatsDripByTheirRadius) {
    for (auto [radius, drips] : {std::pair{0.3f, 1}, std::pair{1.5f, 3}, std::pair{2.5f, 4}}) {
        ink->clear_ink_marks();
        ink->paint_ink({0, 2.5f, 4.0f}, {0, 0, -1}, BLUE, radius);
        EXPECT_EQ(count(InkMarkKind::Drip), drips) << "radius " << radius;
        EXPECT_GT(count(InkMarkKind::SurfaceSplat), 0);
        EXPECT_EQ(count(InkMarkKind::FloorPuddle), 0) << "a wall makes no puddles";
    }
    // The wall's paint answers the wall query, not the floor's.
    EXPECT_TRUE(ink->is_own_wall_ink_at({0, 2.5f, 4.0f}, {0, 0, -1}, BLUE));
    EXPECT_FALSE(ink->is_own_wall_ink_at({0, 2.5f, 4.0f}, {0, 0, -1}, RED));
    // Wall marks are never consulted for floor queries, and the turf fallback answers false here,
    // so nothing claims this point.
    EXPECT_FALSE(ink->is_own_ink_at({0, 2.5f, 4.0f}, BLUE));
}

TEST_F(InkPaintTest, SplatsOnTheFloorBringPuddlesAndSatellitesByRadius) {
    struct Case {
        float radius;
        int puddles;  // the main splat and its extra puddles
        int satellites;
    } cases[] = {{0.4f, 1, 1}, {0.7f, 2, 3}, {1.0f, 3, 5}, {1.3f, 3, 7}};
    // The expected totals are 2, 5, 8 and 10 marks. From radius 1.0 to 1.3 the puddles stay at 3
    // while the satellites go on growing.
    for (const Case& c : cases) {
        ink->clear_ink_marks();
        ink->paint_ink({0, 0, 0}, {0, 1, 0}, RED, c.radius);
        // Satellites on a floor are puddles too; each mark is kept whole on a slab this size.
        EXPECT_EQ(count(InkMarkKind::FloorPuddle), c.puddles + c.satellites) << "radius " << c.radius;
        EXPECT_EQ(count(InkMarkKind::Drip), 0);
    }
}

// A stroke reaches the other side in two ways: the stroke itself is relayed once by name, while
// each blot goes out as its own splat event. The smear and the blots are therefore counted
// separately.
TEST_F(InkPaintTest, StrokesLaySmearsAndBlotsAndKeepTheBlotsWithoutSupport) {
    host.host = true;
    ink->paint_floor_stroke({0, 0.1f, 0}, {1, 0, 0}, RED, 2.35f, 0.25f);
    EXPECT_EQ(count(InkMarkKind::WetBrushSmear), 1);
    EXPECT_EQ(host.splat_events(), 2) << "two blots below a width of 0.72";
    ASSERT_EQ(host.relayed.size(), 1u);
    EXPECT_EQ(host.relayed[0], "paint_floor_stroke");

    // Along the metre-wide strip a long smear has no room (it is never shrunk); the blots still paint.
    ink->clear_ink_marks();
    host.events.clear();
    ink->paint_floor_stroke({8.0f, 0.1f, 0}, {0, 0, 1}, RED, 8.0f, 0.8f);
    EXPECT_EQ(count(InkMarkKind::WetBrushSmear), 0);
    // At a width of 0.8, above the 0.72 limit, the stroke lays three blots instead of two.
    EXPECT_EQ(host.splat_events(), 3);
}

// A guest's own paint calls leave no marks. Two separate flags open the way: `applying` lets
// received ink events through, and `replaying` lets a relayed stroke lay its smear.
TEST_F(InkPaintTest, TheGuestPaintsOnlyWhatTheHostSends) {
    host.guest = true;
    ink->paint_floor_ink({0, 0.2f, 0}, RED, 0.5f);
    ink->paint_ink({0, 0, 0}, {0, 1, 0}, RED, 0.5f);
    ink->paint_floor_stroke({0, 0.1f, 0}, {1, 0, 0}, RED, 2.35f, 0.25f);
    ink->paint_floor_cluster({0, 0.2f, 0}, RED, 0.5f);
    ink->paint_blob_mark({0, 0, 0}, {0, 1, 0}, RED, 0.5f);
    EXPECT_EQ(ink->store().size(), 0);

    // A received "trail" event: exactly one puddle, no satellites, no drips, even on a wall.
    host.applying = true;
    ink->apply_remote_ink_event(InkSystem::ink_event("trail", {0, 2.0f, 4.0f}, {0, 0, -1}, BLUE, 0.6f));
    EXPECT_EQ(ink->store().size(), 1);
    // The mark is a FloorPuddle although it lies on the wall, so the kind alone does not tell
    // which way a mark faces.
    EXPECT_EQ(count(InkMarkKind::FloorPuddle), 1);
    // A "splat" event repeats the whole splat.
    ink->apply_remote_ink_event(InkSystem::ink_event("splat", {0, 0, 0}, {0, 1, 0}, BLUE, 1.0f));
    EXPECT_GT(ink->store().size(), 3);
    EXPECT_TRUE(host.events.empty()) << "the guest sends nothing back";

    // A replayed stroke paints its smear on the guest.
    host.applying = false;
    // With `applying` switched off first, the new smear can be put down to the replay flag alone.
    // The count is compared with its earlier value because the store still holds marks from the
    // events above.
    host.replaying = true;
    const int before = count(InkMarkKind::WetBrushSmear);
    ink->paint_floor_stroke({-2.0f, 0.1f, -2.0f}, {1, 0, 0}, RED, 2.35f, 0.25f);
    EXPECT_EQ(count(InkMarkKind::WetBrushSmear), before + 1);
}

TEST_F(InkPaintTest, BrokenInkEventsAreDroppedOrClamped) {
    host.guest = true;
    host.applying = true;
    // Despite its name this event is valid. Each pass copies it and replaces a single key, so a
    // rejection can be traced to that key.
    platform::Value bad = InkSystem::ink_event("splat", {0, 0, 0}, {0, 1, 0}, RED, 0.5f);
    const std::vector<std::pair<const char*, platform::Value>> broken = {
        {"kind", "explode"},
        {"position", platform::Value::array({0.0, "x", 0.0})},
        {"position", platform::Value::array({0.0, 0.0})},
        {"color", platform::Value::array({1.0, 0.0})},
    };
    for (const auto& [key, value] : broken) {
        platform::Value e = bad;
        e[key] = value;
        ink->apply_remote_ink_event(e);
        EXPECT_EQ(ink->store().size(), 0) << key;
    }
    ink->apply_remote_ink_event(platform::Value("not an event"));
    EXPECT_EQ(ink->store().size(), 0);
    // A radius out of range is clamped to 0.02 .. 4 m, a zero normal reads as up.
    platform::Value big = InkSystem::ink_event("trail", {0, 0, 0}, {0, 0, 0}, glm::vec4(2.0f, -1.0f, 0.5f, 1.0f), 1.0e6f);
    ink->apply_remote_ink_event(big);
    ASSERT_EQ(ink->store().size(), 1);
    // The stored radius may exceed the clamped one by up to 5 %, so the bound is 1.05 * 4 = 4.2 m
    // plus a rounding margin.
    EXPECT_LE(ink->store().at(0).r, 1.05f * 4.0f + 1e-4f);
    // Each colour component is clamped on its own: 2.0 becomes 1.0, -1.0 becomes 0.0, and the
    // others pass unchanged.
    EXPECT_EQ(ink->store().at(0).ink, glm::vec4(1.0f, 0.0f, 0.5f, 1.0f));
}

TEST_F(InkPaintTest, BlobMarksSkipOwnInkAndTellTheGuest) {
    host.host = true;
    ink->paint_blob_mark({0, 0.3f, 0}, {0, 1, 0}, RED, 0.5f);
    ASSERT_EQ(ink->store().size(), 1);
    // The blob was given at y = 0.3 but is stored 4 mm above the slab's top.
    EXPECT_NEAR(ink->store().at(0).position.y, 0.004f, 1e-4f) << "a floor blob drops to the floor";
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(platform::value::get_string(host.events[0], "kind"), "trail");
    // Where the colour's own ink lies already nothing is painted; the rival's colour paints over it.
    ink->paint_blob_mark({0, 0.3f, 0}, {0, 1, 0}, RED, 0.5f);
    EXPECT_EQ(ink->store().size(), 1);
    ink->paint_blob_mark({0, 0.3f, 0}, {0, 1, 0}, BLUE, 0.5f);
    EXPECT_EQ(ink->store().size(), 2);
    EXPECT_TRUE(ink->is_own_ink_at({0, 0, 0}, BLUE));
}

TEST_F(InkPaintTest, WhereNoMarkLiesTheTurfAnswers) {
    host.turf_answer = true;
    EXPECT_TRUE(ink->is_own_ink_at({2.0f, 0, 2.0f}, RED));
    ink->_create_surface_splat({2.0f, 0, 2.0f}, {0, 1, 0}, BLUE, 0.5f);
    // The host would still answer true, so a false result shows that the blue mark was found first
    // and the turf was not allowed to overrule it.
    EXPECT_FALSE(ink->is_own_ink_at({2.0f, 0, 2.0f}, RED)) << "a live mark decides before the turf";
    ink->clear_ink_marks();
    EXPECT_EQ(host.turf_cleared, 1);
    EXPECT_EQ(host.bake_cleared, 1);
}

TEST_F(InkPaintTest, NothingPaintsWithoutTextures) {
    ink->set_textures({}, {}, {});
    ink->paint_floor_ink({0, 0.2f, 0}, RED, 0.5f);
    ink->paint_ink({0, 2.0f, 4.0f}, {0, 0, -1}, RED, 1.0f);
    ink->paint_floor_stroke({0, 0.1f, 0}, {1, 0, 0}, RED, 2.35f, 1.0f);
    EXPECT_EQ(ink->store().size(), 0);
    // Without puddle textures a puddle takes a splat texture.
    ink->set_textures(textures(2, 8, 8), {}, {});
    // The last argument asks for a puddle; the return value tells whether a mark was made.
    EXPECT_TRUE(ink->_create_surface_splat({0, 0, 0}, {0, 1, 0}, RED, 0.5f, true));
}

TEST_F(InkPaintTest, TheBatchDrawsEveryMarkInStoreOrderWithItsEdgeJustBelow) {
    // With a budget of 40, the single drip spawned last pushes out one more splat. That leaves 39
    // splats of two instances each and one drip of one, 79 in total.
    ink->set_max_ink_marks(40);
    // More marks than the ring holds: the order must survive the ring's turns.
    for (int i = 0; i < 3 * InkStore::CAPACITY + 5; ++i) {
        // The colour repeats only after 7 * 5 = 35 marks, so neighbours differ and a batch shifted
        // by one mark would fail the colour check.
        const glm::vec4 c(float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f);
        ink->_create_surface_splat({-3.0f + 0.002f * float(i % 1000), 0, 0}, {0, 1, 0}, c, 0.3f);
    }
    ink->_spawn_surface_drips({0, 2.0f, 4.0f}, {0, 0, -1}, RED, 0.3f);
    ink->sync_batch();
    const platform::MultiMesh& mm = *ink->multimesh();
    const InkStore& store = ink->store();
    ASSERT_EQ(store.size(), 40);
    EXPECT_EQ(mm.drawn_instance_count(), 39 * 2 + 1) << "a drip has no dark edge";
    // `k` runs over the instances and `i` over the marks. A mark with a dark edge uses up two
    // instances, edge first, so `k` moves ahead of `i`.
    int k = 0;
    for (int i = 0; i < store.size(); ++i) {
        const InkMark& m = store.at(i);
        if (m.dark_edge) {
            EXPECT_LT(mm.instance_color(k).r, 0.02f) << "the edge goes just before its mark";
            EXPECT_LT(mm.instance_transform(k).origin.y, mm.instance_transform(k + 1).origin.y);
            ++k;
        }
        EXPECT_EQ(glm::vec3(mm.instance_color(k)), glm::vec3(m.ink)) << "mark " << i;
        EXPECT_FLOAT_EQ(mm.instance_color(k).a, 0.9f);
        ++k;
    }
    // One draw for all of them.
    ASSERT_NE(ink->_ink_mark_material(), nullptr);
    EXPECT_EQ(ink->batch()->material_override, ink->_ink_mark_material());
    EXPECT_EQ(ink->_ink_mark_material()->render_priority, -5);
}

// Growth affects only what is drawn. The mark starts at `grow_from` of its full scale and reaches
// full scale after `grow_time`, while ownership queries use the full radius at once.
TEST_F(InkPaintTest, MarksGrowInAndCountAtFullSizeFromTheStart) {
    ASSERT_TRUE(ink->_create_surface_splat({0, 0, 0}, {0, 1, 0}, RED, 0.5f, true));
    const InkMark& m = ink->store().at(0);
    EXPECT_GE(m.grow_from, 0.42f);
    EXPECT_LE(m.grow_from, 0.6f);
    EXPECT_GE(m.grow_time, 0.18f);
    EXPECT_LE(m.grow_time, 0.28f);
    EXPECT_TRUE(ink->is_own_ink_at({0.5f, 0, 0}, RED)) << "full coverage before it has grown";
    ink->sync_batch();
    // Instance 0 is the dark edge and instance 1 the mark itself. The length of the first basis
    // column gives its drawn scale.
    const float start = glm::length(ink->multimesh()->instance_transform(1).basis[0]);
    const float full = glm::length(m.basis[0]);
    EXPECT_NEAR(start, full * m.grow_from, 1e-4f);
    // 0.05 s is less than the shortest growth time of 0.18 s, so the mark is caught halfway. The
    // later step brings the total to 0.35 s, past the longest time of 0.28 s.
    ink->process(0.05);
    const float mid = glm::length(ink->multimesh()->instance_transform(1).basis[0]);
    EXPECT_GT(mid, start);
    EXPECT_LT(mid, full);
    ink->process(0.3);
    EXPECT_NEAR(glm::length(ink->multimesh()->instance_transform(1).basis[0]), full, 1e-4f);
}

TEST_F(InkPaintTest, AnUnseenInkWritesNoInstancesAndCatchesUpWhenSeenAgain) {
    ASSERT_TRUE(ink->_create_surface_splat({0, 0, 0}, {0, 1, 0}, RED, 0.5f));
    ink->process(0.016);
    const platform::MultiMesh& mm = *ink->multimesh();
    ASSERT_EQ(mm.drawn_instance_count(), 2);
    // Hiding the ink stops the writing of instances but not the painting, so the store and the
    // batch drift apart until it is shown and processed again.
    ink->set_drawn(false);
    ASSERT_TRUE(ink->_create_surface_splat({1.0f, 0, 0}, {0, 1, 0}, BLUE, 0.5f));
    ASSERT_TRUE(ink->_create_surface_splat({2.0f, 0, 0}, {0, 1, 0}, BLUE, 0.5f));
    ink->process(0.016);
    EXPECT_EQ(mm.drawn_instance_count(), 2) << "nothing written while unseen";
    EXPECT_EQ(ink->store().size(), 3) << "the store paints as before";
    EXPECT_TRUE(ink->is_own_ink_at({2.0f, 0, 0}, BLUE));
    ink->set_drawn(true);
    ink->process(0.5);
    ASSERT_EQ(mm.drawn_instance_count(), 6);
    // Three marks with edges fill six instances, with the marks themselves at 1, 3 and 5. Index 5
    // is thus the newest mark, painted at x = 2 while the ink was hidden.
    EXPECT_EQ(glm::vec3(mm.instance_color(5)), glm::vec3(BLUE));
    EXPECT_NEAR(mm.instance_transform(5).origin.x, 2.0f, 1e-4f);
}

}  // namespace
