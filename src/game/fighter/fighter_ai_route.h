#pragma once
// The AI's way round cover: a grid of half-metre cells over the arena, each holding up to three
// surfaces one can stand on (the floor, a roof, a bridge deck above it...), and a breadth-first walk
// from the goal's surface that tells every surface its next step toward the goal. A step joins
// neighbouring surfaces when the upper one is at most a stair's height above the lower, or drops
// down any height (walking off a roof); so a fighter finds its way out of an alley, round a long
// wall and down from a bridge, and up a ramp. The obstacle steering only bends round a post.
//
// The grid is learnt once, on first use, from what the two arena queries answer; the arena does
// not move. A plain class: no node, no scene.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

class FloorRoute {
public:
    static constexpr float CELL = 0.5f;  // m
    static constexpr float MIN_X = -23.0f, MAX_X = 23.0f, MIN_Z = -18.0f, MAX_Z = 18.0f;  // the arena
    static constexpr int COLUMNS = static_cast<int>((MAX_X - MIN_X) / CELL);
    static constexpr int ROWS = static_cast<int>((MAX_Z - MIN_Z) / CELL);
    static constexpr int LAYERS = 3;          // surfaces kept per cell, highest first
    static constexpr float TOP = 14.0f;       // m: the rays down start here
    static constexpr float STAIR = 0.3f;      // m: the most a step climbs
    static constexpr float FLAT_ENOUGH = 0.7f;  // the up part of a surface's normal one stands on
    // The body-sized spheres that must touch nothing above a surface: wider than the body, so a
    // cell beside a thin wall is closed on both sides of it and no step passes through.
    static constexpr float PROBE_LOW = 0.8f, PROBE_HIGH = 1.4f;  // m above the surface
    static constexpr float PROBE_RADIUS = 0.36f;                // m

    struct Surface {
        float height;
        float up;  // the up part of its normal
    };
    // The first surface at or below `from` straight down to `to_y`, if any.
    using DownRay = std::function<std::optional<Surface>(const glm::vec3& from, float to_y)>;
    // Whether a sphere at a point touches nothing.
    using OpenTest = std::function<bool(const glm::vec3& centre, float radius)>;

    bool learnt() const { return !height_.empty(); }
    void learn(const DownRay& down, const OpenTest& open);
    // Whether the cell holds a surface one can stand on near `height` (within a stair).
    bool standable(int column, int row, float height) const;
    // The flat unit direction of the next step from `from` toward `goal`; the zero vector when a
    // point is off the grid, both stand on the same surface cell, or no way joins them.
    glm::vec3 next_step(const glm::vec3& from, const glm::vec3& goal);

private:
    int node_of(const glm::vec3& p) const;  // the surface a point stands on (or its nearest); -1 none
    // The cell's surface nearest `y` and not above it by more than a stair; with `below`, the
    // highest at or below `y`. -1 none.
    int node_in(int cell, float y, bool below) const;
    glm::vec3 centre_of(int cell) const;
    bool can_step(int from, int to) const;  // neighbouring nodes only
    // Any surface of the cell (standable or not) above `low` and at most `high`.
    bool _something_between(int cell, float low, float high) const;
    void walk_from(int goal);

    std::vector<float> height_;    // per node (cell x LAYERS + layer), highest first; NaN: none to stand on
    std::vector<float> surfaces_;  // every surface the ray met, standable or not (same layout)
    std::vector<std::vector<int>> drops_from_;  // per landing node: the nodes that walk off an edge onto it
    std::vector<int> steps_;     // steps to the goal node; -1 unreached
    std::vector<int> queue_;
    int goal_ = -1;
};

}  // namespace vantrel
