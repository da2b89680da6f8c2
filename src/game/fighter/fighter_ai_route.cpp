// The AI's way round cover (see fighter_ai_route.h).
#include "game/fighter/fighter_ai_route.h"

#include <cmath>
#include <limits>

namespace vantrel {

namespace {

// Offsets as column and row. The four straight ones come first because the loops over drops read
// just those; the diagonals follow. Searches that keep the first match therefore prefer a straight
// neighbour.
constexpr int AROUND[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// Marks an empty slot. NaN equals nothing, itself included, so a slot has to be tested with
// `std::isnan` and not with `==`.
constexpr float NONE = std::numeric_limits<float>::quiet_NaN();
constexpr float GAP = 0.05f;  // m: a surface this near the landing is the landing itself

}  // namespace

// Cells are numbered row by row, so cell 0 is centred on (-22.75, 0, -17.75). The height is left
// at zero; callers put in their own.
glm::vec3 FloorRoute::centre_of(int cell) const {
    const int r = cell / COLUMNS, c = cell % COLUMNS;
    return {MIN_X + (static_cast<float>(c) + 0.5f) * CELL, 0.0f, MIN_Z + (static_cast<float>(r) + 0.5f) * CELL};
}

// Works in two passes, since the drops of a cell need the heights of cells further on. The grid is
// 92 by 72 cells with three layers, 19872 nodes, and each vector indexed by node has that length.
void FloorRoute::learn(const DownRay& down, const OpenTest& open) {
    const int cells = COLUMNS * ROWS;
    height_.assign(static_cast<size_t>(cells * LAYERS), NONE);
    surfaces_.assign(static_cast<size_t>(cells * LAYERS), NONE);
    for (int cell = 0; cell < cells; ++cell) {
        const glm::vec3 at = centre_of(cell);
        float y = TOP;
        // Two counters, because `surfaces_` takes each hit while `height_` takes the standable
        // ones, packed to the front. A steep roof at 4 m over a floor at 0 m gives `surfaces_` {4,
        // 0, NaN} but `height_` {0, NaN, NaN}, so one layer index may mean different surfaces in
        // the two.
        int kept = 0, seen = 0;
        for (int guard = 0; guard < 8 && seen < LAYERS; ++guard) {
            const auto hit = down({at.x, y, at.z}, -0.5f);
            if (!hit) break;
            const size_t slot = static_cast<size_t>(cell * LAYERS);
            surfaces_[slot + static_cast<size_t>(seen++)] = hit->height;
            // The two spheres cover 0.44 m to 1.76 m above the surface with no space between them.
            // Something lower than 0.44 m does not close the cell.
            const bool stand = hit->up >= FLAT_ENOUGH &&
                               open({at.x, hit->height + PROBE_LOW, at.z}, PROBE_RADIUS) &&
                               open({at.x, hit->height + PROBE_HIGH, at.z}, PROBE_RADIUS);
            if (stand) height_[slot + static_cast<size_t>(kept++)] = hit->height;
            y = hit->height - GAP;  // on below it (a ray from inside a body does not meet it)
        }
    }
    // Walking off an edge: from a surface over the neighbour that holds nothing near its height to
    // the surface two cells on, when the air above the edge is free (no rail, no parapet).
    drops_from_.assign(height_.size(), {});
    for (int cell = 0; cell < cells; ++cell) {
        const int r = cell / COLUMNS, c = cell % COLUMNS;
        for (int layer = 0; layer < LAYERS; ++layer) {
            const int a = cell * LAYERS + layer;
            const float ha = height_[static_cast<size_t>(a)];
            if (std::isnan(ha)) continue;
            for (int k = 0; k < 4; ++k) {
                const int mc = c + AROUND[k][0], mr = r + AROUND[k][1];
                const int fc = c + 2 * AROUND[k][0], fr = r + 2 * AROUND[k][1];
                if (fc < 0 || fr < 0 || fc >= COLUMNS || fr >= ROWS) continue;
                const int mid = mr * COLUMNS + mc, far = fr * COLUMNS + fc;
                // The landing lies at least 0.35 m below the edge; smaller differences are left to
                // `can_step`.
                const int b = node_in(far, ha - STAIR - GAP, /*below=*/true);
                if (b < 0) continue;
                const float hb = height_[static_cast<size_t>(b)];
                // The cell crossed in the air must hold nothing from just above the landing to a
                // stair above the edge. Going from 3 m down to 0 m, a surface there between 0.05 m
                // and 3.3 m rules the drop out.
                if (_something_between(mid, hb, ha + STAIR)) continue;
                const glm::vec3 m = centre_of(mid);
                if (!open({m.x, ha + PROBE_LOW, m.z}, PROBE_RADIUS)) continue;
                // Filed under the landing and not under the edge, since `walk_from` works backward
                // from the goal and asks which nodes can arrive here.
                drops_from_[static_cast<size_t>(b)].push_back(a);
            }
        }
    }
    // With no goal recorded, the first valid request in `next_step` has to run the walk before it
    // reads these counts.
    steps_.assign(height_.size(), -1);
    goal_ = -1;
}

// Reads `surfaces_` and not `height_`, so a steep or cluttered surface blocks as well. The lower
// bound is raised by `GAP` so that the landing does not count as its own obstacle.
bool FloorRoute::_something_between(int cell, float low, float high) const {
    for (int l = 0; l < LAYERS; ++l) {
        const float h = surfaces_[static_cast<size_t>(cell * LAYERS + l)];
        if (!std::isnan(h) && h > low + GAP && h <= high) return true;
    }
    return false;
}

int FloorRoute::node_in(int cell, float y, bool below) const {
    int best = -1;
    float best_d = 1e9f;
    for (int l = 0; l < LAYERS; ++l) {
        const float h = height_[static_cast<size_t>(cell * LAYERS + l)];
        if (std::isnan(h)) continue;
        if (below) {
            // Layers are stored from the top down, so the first one that fits is the highest.
            if (h <= y) return cell * LAYERS + l;  // the highest one below
            continue;
        }
        // A surface more than a stair above `y` gets the starting distance and can't win the
        // strict comparison. With `y` at 1 m, a deck at 3 m is passed over and the floor at 0 m is
        // taken. There is no limit downward here; `node_of` adds one.
        const float d = h > y + STAIR ? 1e9f : std::abs(y - h);
        if (d < best_d) {
            best_d = d;
            best = cell * LAYERS + l;
        }
    }
    return best;
}

bool FloorRoute::standable(int column, int row, float height) const {
    if (!learnt() || column < 0 || row < 0 || column >= COLUMNS || row >= ROWS) return false;
    for (int l = 0; l < LAYERS; ++l) {
        const float h = height_[static_cast<size_t>((row * COLUMNS + column) * LAYERS + l)];
        if (!std::isnan(h) && std::abs(h - height) <= STAIR) return true;
    }
    return false;
}

int FloorRoute::node_of(const glm::vec3& p) const {
    // Converting a NaN or infinite float to int is undefined, so such points are turned away
    // first.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return -1;
    // `floor` and not a plain cast: x = -23.2 gives -0.4, which a cast would round to column 0 and
    // accept as inside the grid.
    const int c = static_cast<int>(std::floor((p.x - MIN_X) / CELL));
    const int r = static_cast<int>(std::floor((p.z - MIN_Z) / CELL));
    if (c < 0 || r < 0 || c >= COLUMNS || r >= ROWS) return -1;
    constexpr float REACH_DOWN = 1.5f;  // m: a fighter in a jump still belongs to the surface under it
    auto near_enough = [&](int node) {
        return node >= 0 && height_[static_cast<size_t>(node)] >= p.y - REACH_DOWN;
    };
    const int own = node_in(r * COLUMNS + c, p.y, false);
    if (near_enough(own)) return own;
    // Pressed against a wall, the fighter's own cell is closed: the nearest open neighbour stands in.
    for (const auto& n : AROUND) {
        // The first neighbour that fits is taken, in the order of `AROUND`.
        const int nc = c + n[0], nr = r + n[1];
        if (nc < 0 || nr < 0 || nc >= COLUMNS || nr >= ROWS) continue;
        const int node = node_in(nr * COLUMNS + nc, p.y, false);
        if (near_enough(node)) return node;
    }
    return -1;
}

// The relation has a direction: a climb is limited to a stair, a descent is not. From 3 m to 0 m
// may pass, from 0 m to 3 m never does, so swapping the arguments changes the answer.
bool FloorRoute::can_step(int from, int to) const {
    const float ha = height_[static_cast<size_t>(from)], hb = height_[static_cast<size_t>(to)];
    if (std::isnan(ha) || std::isnan(hb) || hb > ha + STAIR) return false;
    const int ca = from / LAYERS, cb = to / LAYERS;
    // Nothing of the neighbour between where one walks and where one lands (a deck above the floor).
    if (_something_between(cb, hb, std::max(ha, hb) + STAIR)) return false;
    const int dc = cb % COLUMNS - ca % COLUMNS, dr = cb / COLUMNS - ca / COLUMNS;
    if (dc != 0 && dr != 0) {
        // A diagonal step only past two standable corners, never across a wall's end.
        const int rows_a = ca / COLUMNS, cols_a = ca % COLUMNS;
        // Each corner may match either the higher of the two surfaces or the landing. Stepping
        // diagonally from 2 m to 0 m, a corner at 2 m or 0 m will do, one at 1 m will not.
        const float h = std::max(ha, hb);
        if (!standable(cols_a + dc, rows_a, h) && !standable(cols_a + dc, rows_a, hb)) return false;
        if (!standable(cols_a, rows_a + dr, h) && !standable(cols_a, rows_a + dr, hb)) return false;
    }
    return true;
}

// Breadth-first from the goal outward, so the first count a node gets is its smallest and is never
// overwritten. The counts are steps, not metres: a diagonal and a drop across two cells cost one
// each, like a straight step. `goal` must be a valid node.
void FloorRoute::walk_from(int goal) {
    goal_ = goal;
    steps_.assign(height_.size(), -1);
    queue_.clear();
    steps_[static_cast<size_t>(goal)] = 0;
    queue_.push_back(goal);
    // The queue grows while it is read, and growth may move its storage, so it is walked by index
    // and not by iterator.
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int b = queue_[head];
        const int next = steps_[static_cast<size_t>(b)] + 1;
        auto reach = [&](int a) {
            int& s = steps_[static_cast<size_t>(a)];
            if (s >= 0) return;
            s = next;
            queue_.push_back(a);
        };
        const int cell = b / LAYERS, r = cell / COLUMNS, c = cell % COLUMNS;
        for (const auto& n : AROUND) {
            const int nc = c + n[0], nr = r + n[1];
            if (nc < 0 || nr < 0 || nc >= COLUMNS || nr >= ROWS) continue;
            for (int l = 0; l < LAYERS; ++l) {
                const int a = (nr * COLUMNS + nc) * LAYERS + l;
                // Asked from the neighbour to `b`, the way the fighter will walk, although the
                // search runs the other way.
                if (can_step(a, b)) reach(a);
            }
        }
        for (const int a : drops_from_[static_cast<size_t>(b)]) reach(a);
    }
}

// The counts belong to the goal's node, so a fighter on the move just reads them; they are worked
// out again when the goal reaches another node.
glm::vec3 FloorRoute::next_step(const glm::vec3& from, const glm::vec3& goal) {
    if (!learnt()) return glm::vec3(0.0f);
    const int start = node_of(from);
    const int target = node_of(goal);
    // Compares cells and not nodes, so two surfaces one above the other in the same cell also give
    // the zero vector.
    if (start < 0 || target < 0 || start / LAYERS == target / LAYERS) return glm::vec3(0.0f);
    if (target != goal_) walk_from(target);
    const int have = steps_[static_cast<size_t>(start)];
    if (have < 0) return glm::vec3(0.0f);
    // The neighbour (or the cell past an edge) one step nearer the goal.
    int best = -1, best_steps = have;
    const int cell = start / LAYERS, r = cell / COLUMNS, c = cell % COLUMNS;
    // A candidate needs strictly fewer steps than the start, so each step taken brings the count
    // down and the route can't circle. On a tie the earlier candidate stays.
    auto consider = [&](int t) {
        const int s = steps_[static_cast<size_t>(t)];
        if (s >= 0 && s < best_steps) {
            best_steps = s;
            best = t;
        }
    };
    for (const auto& n : AROUND) {
        const int nc = c + n[0], nr = r + n[1];
        if (nc < 0 || nr < 0 || nc >= COLUMNS || nr >= ROWS) continue;
        for (int l = 0; l < LAYERS; ++l) {
            const int t = (nr * COLUMNS + nc) * LAYERS + l;
            if (can_step(start, t)) consider(t);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const int fc = c + 2 * AROUND[k][0], fr = r + 2 * AROUND[k][1];
        if (fc < 0 || fr < 0 || fc >= COLUMNS || fr >= ROWS) continue;
        for (int l = 0; l < LAYERS; ++l) {
            const int t = (fr * COLUMNS + fc) * LAYERS + l;
            // Drops are listed by landing, so each possible landing two cells away is searched for
            // the start node.
            const auto& from_list = drops_from_[static_cast<size_t>(t)];
            for (const int a : from_list)
                if (a == start) consider(t);
        }
    }
    if (best < 0) return glm::vec3(0.0f);
    // Measured from the fighter's real position to the centre of the next cell, which draws it
    // back to the middle of the cells it crosses.
    const glm::vec3 to = centre_of(best / LAYERS) - glm::vec3(from.x, 0.0f, from.z);
    const float len = std::sqrt(to.x * to.x + to.z * to.z);
    // The start may be a neighbour standing in for a closed cell, so the next centre can be where
    // the fighter already is; this avoids dividing by zero.
    if (len < 1e-4f) return glm::vec3(0.0f);
    return {to.x / len, 0.0f, to.z / len};
}

}  // namespace vantrel
