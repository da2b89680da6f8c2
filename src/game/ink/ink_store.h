#pragma once
// InkStore: every live ink mark, oldest first, under a budget; the floor and wall grids that say
// whose ink lies at a point; and the density cells that stop paint piling up in one spot.
//
// The marks sit in a fixed ring (no allocation per mark, no front erase): adding a mark beyond the
// budget evicts the oldest, which is first handed to `on_evict` (the turf bake) and then leaves the
// grids and its density counts. A grid cell lists its marks in registration order, so a query scans
// it from the end and stops at the first mark that covers the point: that is the newest one.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "game/ink/ink_mark.h"

namespace vantrel {

class InkStore {
public:
    static constexpr int CAPACITY = 1280;          // the largest budget: 640 doubled in the paint modes
    static constexpr int MAX_INK_MARKS = 640;      // the budget at start
    static constexpr float INK_GRID_CELL = 2.0f;   // m
    static constexpr float INK_DENSITY_CELL_SIZE = 0.78f;  // m
    static constexpr int INK_DENSITY_CAP = 7;
    static constexpr float OWN_INK_DISTANCE = 0.12f;  // RGB distance below which ink is a fighter's own
    static constexpr float FLOOR_COVER_HEIGHT = 0.4f;  // m, a floor mark covers points this far above or below
    static constexpr float WALL_REACH = 0.35f;         // m, wall cells a wall mark reaches beyond its radius
    static constexpr float WALL_FACING_MIN = 0.75f;    // facing axis . normal for a wall mark to qualify
    static constexpr float WALL_DEPTH = 0.35f;         // m off the wall's plane

    InkStore();

    // ---- the store
    // Registers a mark (drips are kept but not registered), then evicts beyond the budget.
    InkHandle _remember_ink(const InkMark& mark);
    // The live mark behind a handle; null once it has left the store.
    const InkMark* get(InkHandle h) const;
    bool exists(InkHandle h) const { return get(h) != nullptr; }
    int size() const { return count_; }
    // The i-th live mark, oldest first (0 <= i < size()).
    const InkMark& at(int i) const { return slots_[slot_of(i)].mark; }
    InkHandle handle_at(int i) const;
    int max_ink_marks() const { return max_ink_marks_; }
    // Sets the budget (clamped to 1..CAPACITY); lowering it evicts at once.
    void set_max_ink_marks(int budget);
    // Empties the store, the grids and the density cells. The registration numbers go on.
    void clear();
    // Called with each mark the budget pushes out, before it leaves.
    std::function<void(const InkMark&)> on_evict;
    // Grows with every change to the set of marks (what the drawing batch watches).
    uint64_t version() const { return version_; }
    int64_t _ink_order() const { return ink_order_; }
    // How many marks have ever been remembered.
    int64_t remembered() const { return next_seq_ - 1; }
    int64_t _splat_draw_order() const { return draw_order_; }

    // ---- ownership queries (no turf fallback here: the painter adds it)
    // The newest live floor mark covering the point, if any.
    const InkMark* floor_mark_at(const glm::vec3& pos);
    // The newest live wall mark facing `normal` that holds the point, if any.
    const InkMark* wall_mark_at(const glm::vec3& pos, const glm::vec3& normal);
    static bool same_ink(const glm::vec4& a, const glm::vec4& b);
    static glm::ivec2 floor_cell(const glm::vec3& pos);
    static glm::ivec3 _wall_cell(const glm::vec3& pos);

    // ---- density
    static glm::ivec2 _ink_density_cell(const glm::vec3& pos);
    // In a paint mode a colour other than the one last counted restarts the cell's count.
    bool _is_ink_area_saturated(const glm::vec3& pos, const glm::vec4& color, bool paint_mode);
    // Counts one paint at the cell. The count falls again once every mark in the store when it was
    // made has left (so a long duel never leaves a spot unpaintable).
    void _mark_ink_area(const glm::vec3& pos, const glm::vec4& color);
    int density_count(const glm::vec3& pos) const;

    // ---- for tests and tools
    size_t floor_cell_count() const { return floor_grid_.size(); }
    size_t wall_cell_count() const { return wall_grid_.size(); }
    size_t density_cell_count() const { return density_.size(); }
    size_t floor_cell_size(const glm::vec3& pos) const;

private:
    struct Slot {
        InkMark mark;
        uint32_t generation = 1;
        bool live = false;
    };
    struct DensityCell {
        int count = 0;
        glm::vec4 color{0.0f};
        bool has_color = false;
        uint32_t epoch = 0;  // bumped when a rival colour restarts the count
    };
    struct DensityCharge {
        int64_t expires_after;  // the seq of the newest mark when it was counted
        int64_t key;
        uint32_t epoch;
    };
    using CellList = std::vector<InkHandle>;

    int slot_of(int i) const { return (head_ + i) % static_cast<int>(slots_.size()); }
    // A mark draws over every older one and under every newer one by its place in the store (the
    // batch lays marks out oldest first), so no sort key grows with the marks ever painted.
    void _order_ink_mark() { ++draw_order_; }
    void _ink_grid_add(InkMark& mark, InkHandle h);
    void _ink_grid_remove(const InkMark& mark, InkHandle h);
    void evict_oldest();
    void release_density(int64_t evicted_seq);
    static int64_t key2(int x, int z);
    static int64_t key3(int x, int y, int z);
    static void erase_from(std::unordered_map<int64_t, CellList>& grid, int64_t key, InkHandle h);

    std::vector<Slot> slots_;
    int head_ = 0;
    int count_ = 0;
    int max_ink_marks_ = MAX_INK_MARKS;
    int64_t next_seq_ = 1;
    int64_t ink_order_ = 0;
    int64_t draw_order_ = 0;
    uint64_t version_ = 0;
    std::unordered_map<int64_t, CellList> floor_grid_;
    std::unordered_map<int64_t, CellList> wall_grid_;
    std::unordered_map<int64_t, DensityCell> density_;
    std::deque<DensityCharge> charges_;
};

}  // namespace vantrel
