/*
 * Keeps painted marks in a fixed ring and answers which ink lies at a point. Adding a mark copies
 * it into the slot after the newest, gives it a sequence number, lists its handle in the cells it
 * may cover, then evicts from the old end down to the budget. Eviction undoes this: the hook sees
 * the mark, its handles leave the cells, the slot's generation moves on and density charges tied
 * to its number are released. Queries look up a single cell and test its marks newest first.
 * Density works apart from the marks: callers ask whether a spot is full, paint, then count the
 * paint, in that order.
 */
#include "game/ink/ink_store.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Cells far outside any arena fold onto the edge of the key range instead of overflowing.
constexpr float CELL_LIMIT = 1.0e6f;

// Floors rather than truncates, so cells stay equally wide across zero: with size 2, -0.5 goes to
// cell -1 and 0.5 to cell 0. The clamp happens while the value is still a float, before the cast
// could overflow.
int cell_index(float v, float size) {
    const float c = std::floor(v / size);
    return static_cast<int>(std::clamp(c, -CELL_LIMIT, CELL_LIMIT));
}

bool finite3(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

const char* ink_mark_name(InkMarkKind kind) {
    switch (kind) {
        case InkMarkKind::FloorPuddle: return "FloorInkPuddle";
        case InkMarkKind::SurfaceSplat: return "SurfaceInkSplat";
        case InkMarkKind::WetBrushSmear: return "WetBrushSmear";
        case InkMarkKind::Drip: return "";
    }
    return "";
}

// All 1281 slots exist from the start and the vector is never resized, so a mark's address stays
// put while it lives.
InkStore::InkStore() : slots_(CAPACITY + 1) {}

// The cast of z through uint32_t stops a negative z from sign-extending over x's half. Cell (1,
// -1) becomes 0x00000001ffffffff.
int64_t InkStore::key2(int x, int z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
}

// Each axis keeps 21 bits, which tell apart -1048576 to 1048575. CELL_LIMIT of one million fits
// inside that; a limit beyond it would let distant cells share a key.
int64_t InkStore::key3(int x, int y, int z) {
    auto part = [](int v) { return static_cast<int64_t>(static_cast<uint32_t>(v) & 0x1fffffu); };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

glm::ivec2 InkStore::floor_cell(const glm::vec3& pos) {
    return {cell_index(pos.x, INK_GRID_CELL), cell_index(pos.z, INK_GRID_CELL)};
}

glm::ivec3 InkStore::_wall_cell(const glm::vec3& pos) {
    return {cell_index(pos.x, INK_GRID_CELL), cell_index(pos.y, INK_GRID_CELL), cell_index(pos.z, INK_GRID_CELL)};
}

// Rounds instead of flooring, so cells are centred on multiples of 0.78 m: x = 0.3 falls in cell 0
// and x = 0.5 in cell 1. Height is ignored, so floors above one another share a count.
glm::ivec2 InkStore::_ink_density_cell(const glm::vec3& pos) {
    auto c = [](float v) {
        return static_cast<int>(std::clamp(std::round(v / INK_DENSITY_CELL_SIZE), -CELL_LIMIT, CELL_LIMIT));
    };
    return {c(pos.x), c(pos.z)};
}

// Alpha plays no part, and a distance of exactly OWN_INK_DISTANCE is already another ink.
bool InkStore::same_ink(const glm::vec4& a, const glm::vec4& b) {
    return glm::length(glm::vec3(a) - glm::vec3(b)) < OWN_INK_DISTANCE;
}

InkHandle InkStore::handle_at(int i) const {
    const int s = slot_of(i);
    return {static_cast<uint32_t>(s), slots_[static_cast<size_t>(s)].generation};
}

// The generation must match as well as the slot, since a slot is reused for later marks. A default
// handle fails the range test, because NONE is far above the slot count.
const InkMark* InkStore::get(InkHandle h) const {
    if (h.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.slot];
    return s.live && s.generation == h.generation ? &s.mark : nullptr;
}

// ---------------------------------------------------------------- the store

InkHandle InkStore::_remember_ink(const InkMark& mark) {
    // The ring holds one more than the largest budget: the new mark goes in before the eviction.
    if (count_ >= static_cast<int>(slots_.size())) evict_oldest();
    const int s = slot_of(count_);
    Slot& slot = slots_[static_cast<size_t>(s)];
    slot.mark = mark;
    // The number goes on the stored copy, not the caller's mark; evict_oldest later hands it to
    // release_density.
    slot.mark.seq = next_seq_++;
    slot.live = true;
    ++count_;
    _order_ink_mark();
    const InkHandle h{static_cast<uint32_t>(s), slot.generation};
    // Pass the slot's own mark: the grid writes the order and the cell box into it, and removal
    // depends on that box.
    if (slot.mark.has_fields()) _ink_grid_add(slot.mark, h);
    ++version_;
    while (count_ > max_ink_marks_) evict_oldest();
    // The budget is at least 1 and eviction starts at the oldest, so trimming to it leaves the new
    // mark in place.
    return get(h) ? h : InkHandle{};
}

void InkStore::evict_oldest() {
    if (count_ == 0) return;
    Slot& slot = slots_[static_cast<size_t>(head_)];
    // Taken before the generation is bumped, because the grid lists hold the handle with the old
    // generation and would not match the new one.
    const InkHandle h{static_cast<uint32_t>(head_), slot.generation};
    if (on_evict) on_evict(slot.mark);
    if (slot.mark.has_fields()) _ink_grid_remove(slot.mark, h);
    const int64_t seq = slot.mark.seq;
    slot.live = false;
    ++slot.generation;
    head_ = (head_ + 1) % static_cast<int>(slots_.size());
    --count_;
    ++version_;
    release_density(seq);
}

void InkStore::set_max_ink_marks(int budget) {
    max_ink_marks_ = std::clamp(budget, 1, CAPACITY);
    while (count_ > max_ink_marks_) evict_oldest();
}

// The hook is not called for these marks. The generations must be bumped before head_ and count_
// are reset, as slot_of needs both to find the live slots; old handles then read as gone. The
// budget is kept.
void InkStore::clear() {
    for (int i = 0; i < count_; ++i) {
        Slot& slot = slots_[static_cast<size_t>(slot_of(i))];
        slot.live = false;
        ++slot.generation;
    }
    head_ = 0;
    count_ = 0;
    floor_grid_.clear();
    wall_grid_.clear();
    density_.clear();
    charges_.clear();
    ++version_;
}

// ---------------------------------------------------------------- the grids

void InkStore::_ink_grid_add(InkMark& mark, InkHandle h) {
    mark.order = ++ink_order_;
    const glm::vec3 p = mark.position;
    if (mark.floor) {
        // The box may include corner cells the circle misses, which is why queries still test the
        // distance. With x = 1.5 and r = 0.6 the reach is 0.9 to 2.1, so cells 0 and 1 list the
        // mark. The second component of lo and hi is z.
        const glm::ivec2 lo = floor_cell(p - glm::vec3(mark.r, 0.0f, mark.r));
        const glm::ivec2 hi = floor_cell(p + glm::vec3(mark.r, 0.0f, mark.r));
        mark.cells_min = {lo.x, 0, lo.y};
        mark.cells_max = {hi.x, 0, hi.y};
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.y; z <= hi.y; ++z) floor_grid_[key2(x, z)].push_back(h);
    } else {
        // A query accepts points up to r within the plane and WALL_DEPTH off it. Widening the box
        // by WALL_REACH on every axis puts all those points in listed cells, so one lookup is
        // enough; a WALL_DEPTH above WALL_REACH would lose hits near cell borders.
        const glm::vec3 reach(mark.r + WALL_REACH);
        mark.cells_min = _wall_cell(p - reach);
        mark.cells_max = _wall_cell(p + reach);
        for (int x = mark.cells_min.x; x <= mark.cells_max.x; ++x)
            for (int y = mark.cells_min.y; y <= mark.cells_max.y; ++y)
                for (int z = mark.cells_min.z; z <= mark.cells_max.z; ++z) wall_grid_[key3(x, y, z)].push_back(h);
    }
}

void InkStore::erase_from(std::unordered_map<int64_t, CellList>& grid, int64_t key, InkHandle h) {
    auto it = grid.find(key);
    if (it == grid.end()) return;
    CellList& list = it->second;
    // The mark leaving is nearly always the cell's oldest, at the front.
    auto at = std::find(list.begin(), list.end(), h);
    // Keeps the rest in order. Swapping with the last entry would be quicker but would break the
    // newest-last order the queries rely on.
    if (at != list.end()) list.erase(at);
    if (list.empty()) grid.erase(it);
}

// Walks the box stored at registration, so it visits exactly the cells that were filled.
void InkStore::_ink_grid_remove(const InkMark& mark, InkHandle h) {
    if (mark.floor) {
        for (int x = mark.cells_min.x; x <= mark.cells_max.x; ++x)
            for (int z = mark.cells_min.z; z <= mark.cells_max.z; ++z) erase_from(floor_grid_, key2(x, z), h);
    } else {
        for (int x = mark.cells_min.x; x <= mark.cells_max.x; ++x)
            for (int y = mark.cells_min.y; y <= mark.cells_max.y; ++y)
                for (int z = mark.cells_min.z; z <= mark.cells_max.z; ++z)
                    erase_from(wall_grid_, key3(x, y, z), h);
    }
}

size_t InkStore::floor_cell_size(const glm::vec3& pos) const {
    const glm::ivec2 c = floor_cell(pos);
    auto it = floor_grid_.find(key2(c.x, c.y));
    return it == floor_grid_.end() ? 0 : it->second.size();
}

// ---------------------------------------------------------------- queries

const InkMark* InkStore::floor_mark_at(const glm::vec3& pos) {
    // A NaN would pass through the clamp in cell_index, and casting it to int is undefined.
    if (!finite3(pos)) return nullptr;
    const glm::ivec2 c = floor_cell(pos);
    auto it = floor_grid_.find(key2(c.x, c.y));
    if (it == floor_grid_.end()) return nullptr;
    CellList& list = it->second;
    // Walking backwards lets a stale handle be erased on the way: only entries already visited
    // shift down.
    for (size_t i = list.size(); i-- > 0;) {
        const InkMark* m = get(list[i]);
        if (!m) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (std::abs(pos.y - m->position.y) > FLOOR_COVER_HEIGHT) continue;
        const glm::vec2 d(pos.x - m->position.x, pos.z - m->position.z);
        if (glm::dot(d, d) <= m->r * m->r) return m;
    }
    return nullptr;
}

const InkMark* InkStore::wall_mark_at(const glm::vec3& pos, const glm::vec3& normal) {
    if (!finite3(pos) || !finite3(normal) || glm::length(normal) < 1e-6f) return nullptr;
    const glm::vec3 n = glm::normalize(normal);
    const glm::ivec3 c = _wall_cell(pos);
    auto it = wall_grid_.find(key3(c.x, c.y, c.z));
    if (it == wall_grid_.end()) return nullptr;
    CellList& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
        const InkMark* m = get(list[i]);
        if (!m) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (glm::dot(m->normal, n) < WALL_FACING_MIN) continue;
        const glm::vec3 rel = pos - m->position;
        // Depth is measured along the asked normal, not the mark's own, which may differ by up to
        // about 41 degrees under WALL_FACING_MIN.
        const float depth = glm::dot(rel, n);
        if (std::abs(depth) > WALL_DEPTH) continue;
        const glm::vec3 in_plane = rel - n * depth;
        if (glm::dot(in_plane, in_plane) <= m->r * m->r) return m;
    }
    return nullptr;
}

// ---------------------------------------------------------------- density

bool InkStore::_is_ink_area_saturated(const glm::vec3& pos, const glm::vec4& color, bool paint_mode) {
    const glm::ivec2 c = _ink_density_cell(pos);
    auto it = density_.find(key2(c.x, c.y));
    if (it == density_.end()) return false;
    DensityCell& cell = it->second;
    // So this question can change the cell. After seven red paints, a blue one in a paint mode
    // sets the count to 0 and is let through. The new epoch keeps the red charges, when they
    // expire, from lowering the blue count. The colour itself changes only in _mark_ink_area.
    if (paint_mode && color.a > 0.0f && cell.has_color &&
        glm::any(glm::greaterThan(glm::abs(cell.color - color), glm::vec4(1.0e-3f)))) {
        cell.count = 0;
        ++cell.epoch;
    }
    return cell.count >= INK_DENSITY_CAP;
}

void InkStore::_mark_ink_area(const glm::vec3& pos, const glm::vec4& color) {
    const glm::ivec2 c = _ink_density_cell(pos);
    const int64_t key = key2(c.x, c.y);
    DensityCell& cell = density_[key];
    // Returns before adding a charge, so each charge stands for one step of the count.
    if (cell.count >= INK_DENSITY_CAP) return;
    ++cell.count;
    if (color.a > 0.0f) {
        cell.color = color;
        cell.has_color = true;
    }
    // Call this after painting, so that the newest number covers the marks just laid. Numbers
    // never go back, so the queue stays sorted by expiry and release_density need only look at its
    // front.
    charges_.push_back({next_seq_ - 1, key, cell.epoch});
}

void InkStore::release_density(int64_t evicted_seq) {
    while (!charges_.empty() && charges_.front().expires_after <= evicted_seq) {
        const DensityCharge charge = charges_.front();
        charges_.pop_front();
        auto it = density_.find(charge.key);
        if (it == density_.end() || it->second.epoch != charge.epoch) continue;
        if (--it->second.count <= 0) density_.erase(it);
    }
}

int InkStore::density_count(const glm::vec3& pos) const {
    const glm::ivec2 c = _ink_density_cell(pos);
    auto it = density_.find(key2(c.x, c.y));
    return it == density_.end() ? 0 : it->second.count;
}

}  // namespace vantrel
