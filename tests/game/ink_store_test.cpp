// The ink store on its own: the budget and its eviction, whose ink lies where on floors and walls,
// and the density cells, with marks placed by hand.
#include <gtest/gtest.h>

#include <vector>

#include "game/ink/ink_store.h"

namespace {

using namespace vantrel;

const glm::vec4 RED(0.9f, 0.1f, 0.1f, 1.0f);
const glm::vec4 BLUE(0.1f, 0.2f, 0.9f, 1.0f);

InkMark floor_mark(const glm::vec3& at, float r, const glm::vec4& ink) {
    InkMark m;
    m.kind = InkMarkKind::FloorPuddle;
    m.position = at;
    m.r = r;
    m.floor = true;
    m.ink = ink;
    return m;
}

InkMark wall_mark(const glm::vec3& at, const glm::vec3& normal, float r, const glm::vec4& ink) {
    InkMark m = floor_mark(at, r, ink);
    m.kind = InkMarkKind::SurfaceSplat;
    m.floor = false;
    m.normal = glm::normalize(normal);
    return m;
}

InkMark drip(const glm::vec3& at) {
    InkMark m;
    m.kind = InkMarkKind::Drip;
    m.position = at;
    m.ink = RED;
    return m;
}

TEST(InkStoreTest, TheBudgetEvictsTheOldestFirstAndDripsCount) {
    InkStore store;
    store.set_max_ink_marks(220);
    std::vector<int64_t> evicted;
    store.on_evict = [&](const InkMark& m) { evicted.push_back(m.seq); };
    const InkHandle first = store._remember_ink(floor_mark({0, 0, 0}, 0.5f, RED));
    for (int i = 1; i < 200; ++i) store._remember_ink(floor_mark({float(i % 20), 0, float(i / 20)}, 0.3f, RED));
    for (int i = 0; i < 20; ++i) store._remember_ink(drip({0, 1, 5}));
    EXPECT_EQ(store.size(), 220);
    EXPECT_TRUE(store.exists(first));
    EXPECT_TRUE(evicted.empty());

    // The 221st mark (a drip) pushes out the first, which is handed to the bake hook on its way.
    store._remember_ink(drip({0, 1, 5}));
    EXPECT_EQ(store.size(), 220);
    EXPECT_FALSE(store.exists(first));
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0], 1);
    EXPECT_FALSE(store.floor_mark_at({0, 0, 0})) << "an evicted mark no longer answers";

    // Lowering the budget evicts at once, oldest first; raising it evicts nothing.
    store.set_max_ink_marks(100);
    EXPECT_EQ(store.size(), 100);
    EXPECT_EQ(store.at(0).seq, 122);
    store.set_max_ink_marks(640);
    EXPECT_EQ(store.size(), 100);
}

TEST(InkStoreTest, TheRingKeepsOrderAndHandlesGoStaleAcrossManyTurns) {
    InkStore store;
    store.set_max_ink_marks(InkStore::CAPACITY);
    std::vector<InkHandle> handles;
    for (int i = 0; i < 5 * InkStore::CAPACITY + 7; ++i)
        handles.push_back(store._remember_ink(floor_mark({float(i % 40) - 20.0f, 0, float(i % 31) - 15.0f}, 0.4f, RED)));
    EXPECT_EQ(store.size(), InkStore::CAPACITY);
    for (int i = 1; i < store.size(); ++i) EXPECT_LT(store.at(i - 1).seq, store.at(i).seq);
    EXPECT_EQ(store.at(store.size() - 1).seq, static_cast<int64_t>(handles.size()));
    // A handle of a mark long gone stays harmless even though its slot holds a newer mark.
    EXPECT_FALSE(store.exists(handles[0]));
    EXPECT_FALSE(store.exists(handles[handles.size() - InkStore::CAPACITY - 1]));
    EXPECT_TRUE(store.exists(handles[handles.size() - InkStore::CAPACITY]));
    EXPECT_TRUE(store.exists(handles.back()));
    EXPECT_FALSE(store.exists(InkHandle{}));
}

TEST(InkStoreTest, FloorOwnershipNewestCoverHeightAndColourDistance) {
    InkStore store;
    store._remember_ink(floor_mark({0, 0.004f, 0}, 1.0f, RED));
    store._remember_ink(floor_mark({0.5f, 0.004f, 0}, 1.0f, BLUE));
    struct Case {
        const char* what;
        glm::vec3 at;
        const glm::vec4* expect;  // the ink of the covering mark, or none
    } cases[] = {
        {"both cover: the newer blue answers", {0.2f, 0, 0}, &BLUE},
        {"only the old red covers", {-0.8f, 0, 0}, &RED},
        {"0.3 m above still covered", {0.2f, 0.3f, 0}, &BLUE},
        {"0.5 m above is not covered", {0.2f, 0.5f, 0}, nullptr},
        {"beyond both radii", {3.0f, 0, 0}, nullptr},
        {"a cell with no marks at all", {30.0f, 0, 30.0f}, nullptr},
    };
    for (const Case& c : cases) {
        const InkMark* m = store.floor_mark_at(c.at);
        if (!c.expect) {
            EXPECT_EQ(m, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(m, nullptr) << c.what;
        EXPECT_EQ(m->ink, *c.expect) << c.what;
    }
    // Own when the RGB distance is below 0.12, whatever the alpha.
    EXPECT_TRUE(InkStore::same_ink(BLUE, glm::vec4(0.15f, 0.25f, 0.85f, 0.0f)));
    EXPECT_FALSE(InkStore::same_ink(BLUE, glm::vec4(0.1f, 0.2f, 0.77f, 1.0f)));
}

TEST(InkStoreTest, WallOwnershipNeedsTheFacingDepthAndRadius) {
    InkStore store;
    store._remember_ink(wall_mark({0, 1.5f, 4.0f}, {0, 0, -1}, 0.8f, RED));
    const float c30 = std::cos(glm::radians(30.0f)), s30 = std::sin(glm::radians(30.0f));
    const float c45 = std::cos(glm::radians(45.0f)), s45 = std::sin(glm::radians(45.0f));
    struct Case {
        const char* what;
        glm::vec3 at, normal;
        bool covered;
    } cases[] = {
        {"on the mark, same facing", {0.3f, 1.6f, 4.0f}, {0, 0, -1}, true},
        {"normal turned 30 degrees", {0.3f, 1.6f, 4.0f}, {s30, 0, -c30}, true},
        {"normal turned 45 degrees", {0.3f, 1.6f, 4.0f}, {s45, 0, -c45}, false},
        {"the back of the wall", {0.3f, 1.6f, 4.0f}, {0, 0, 1}, false},
        {"0.3 m off the plane", {0.0f, 1.5f, 3.7f}, {0, 0, -1}, true},
        {"0.4 m off the plane", {0.0f, 1.5f, 3.6f}, {0, 0, -1}, false},
        {"outside the radius", {0.9f, 1.5f, 4.0f}, {0, 0, -1}, false},
        {"a zero normal", {0.0f, 1.5f, 4.0f}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(store.wall_mark_at(c.at, c.normal) != nullptr, c.covered) << c.what;
    // Walls and floors keep apart: the wall mark never answers for the floor.
    EXPECT_EQ(store.floor_mark_at({0.0f, 1.5f, 4.0f}), nullptr);
}

TEST(InkStoreTest, CellsEmptiedByEvictionAreRemoved) {
    InkStore store;
    store.set_max_ink_marks(4);
    // Each mark spans the cells its radius reaches: a mark at a cell corner sits in four.
    store._remember_ink(floor_mark({2.0f, 0, 2.0f}, 0.3f, RED));
    EXPECT_EQ(store.floor_cell_count(), 4u);
    store._remember_ink(wall_mark({10.0f, 1.0f, 4.0f}, {0, 0, -1}, 0.2f, RED));
    EXPECT_GT(store.wall_cell_count(), 0u);
    for (int i = 0; i < 4; ++i) store._remember_ink(floor_mark({-5.0f, 0, -5.0f}, 0.2f, BLUE));
    EXPECT_EQ(store.floor_cell_count(), 1u) << "only the cell of the four newest marks is left";
    EXPECT_EQ(store.wall_cell_count(), 0u);
    EXPECT_EQ(store.floor_cell_size({-5.0f, 0, -5.0f}), 4u);
    store.clear();
    EXPECT_EQ(store.floor_cell_count(), 0u);
    EXPECT_EQ(store.size(), 0);
}

TEST(InkStoreTest, DensityCountsCapAtSevenAndFallWhenTheirMarksLeave) {
    InkStore store;
    store.set_max_ink_marks(220);
    const glm::vec3 spot(1.0f, 0.0f, 1.0f);
    int painted = 0;
    for (int i = 0; i < 8; ++i) {
        if (store._is_ink_area_saturated(spot, RED, false)) continue;
        store._remember_ink(floor_mark(spot, 0.3f, RED));
        store._mark_ink_area(spot, RED);
        ++painted;
    }
    EXPECT_EQ(painted, 7);
    EXPECT_EQ(store.density_count(spot), 7);
    // In a duel the rival's colour finds the cell full too.
    EXPECT_TRUE(store._is_ink_area_saturated(spot, BLUE, false));

    // Once the store has turned over past those marks, the spot takes paint again and its cell is gone.
    for (int i = 0; i < 220; ++i) store._remember_ink(floor_mark({-10.0f, 0, -10.0f + 0.01f * i}, 0.2f, BLUE));
    EXPECT_EQ(store.density_count(spot), 0);
    EXPECT_FALSE(store._is_ink_area_saturated(spot, RED, false));
    EXPECT_EQ(store.density_cell_count(), 0u);
}

TEST(InkStoreTest, InAPaintModeTheRivalColourRestartsTheCount) {
    InkStore store;
    const glm::vec3 spot(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 7; ++i) store._mark_ink_area(spot, RED);
    EXPECT_TRUE(store._is_ink_area_saturated(spot, RED, true));
    EXPECT_FALSE(store._is_ink_area_saturated(spot, BLUE, true));
    EXPECT_EQ(store.density_count(spot), 0);
    store._mark_ink_area(spot, BLUE);
    // And the first colour can paint there again too.
    EXPECT_FALSE(store._is_ink_area_saturated(spot, RED, true));
    // Density cells are centred on multiples of 0.78 m, halves rounding away from zero.
    EXPECT_EQ(InkStore::_ink_density_cell({0.38f, 0, -0.38f}), glm::ivec2(0, 0));
    EXPECT_EQ(InkStore::_ink_density_cell({0.39f, 0, -0.39f}), glm::ivec2(1, -1));
    EXPECT_EQ(InkStore::_ink_density_cell({1.6f, 9.0f, 0.0f}), glm::ivec2(2, 0));
}

TEST(InkStoreTest, OutsidePointsNeverBreakTheQueries) {
    InkStore store;
    store._remember_ink(floor_mark({0, 0, 0}, 1.0f, RED));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(store.floor_mark_at({nan, 0, 0}), nullptr);
    EXPECT_EQ(store.floor_mark_at({inf, 0, -inf}), nullptr);
    EXPECT_EQ(store.wall_mark_at({0, 0, 0}, {nan, 0, 0}), nullptr);
    EXPECT_EQ(store.floor_mark_at({1.0e30f, 0, 1.0e30f}), nullptr);
}

}  // namespace
