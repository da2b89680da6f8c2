#pragma once
// One ink mark: a flat textured quad of paint lying on a floor or a wall. Marks live in the ink
// store's ring (InkStore) and are drawn from there in one instanced batch (InkMarkBatch); a mark is
// named by an InkHandle, which reads as gone once its slot has been reused.
#include <cstdint>

#include <glm/glm.hpp>

namespace vantrel {

enum class InkMarkKind : uint8_t {
    FloorPuddle,    // "FloorInkPuddle"
    SurfaceSplat,   // "SurfaceInkSplat"
    WetBrushSmear,  // "WetBrushSmear"
    Drip,           // runs down under a wall splat; counts against the budget, no query sees it
};

const char* ink_mark_name(InkMarkKind kind);

struct InkHandle {
    static constexpr uint32_t NONE = 0xffffffffu;
    uint32_t slot = NONE;
    uint32_t generation = 0;
    bool operator==(const InkHandle&) const = default;
};

struct InkMark {
    InkMarkKind kind = InkMarkKind::SurfaceSplat;
    // The queries' fields (puddles, splats and smears; a drip has none).
    glm::vec4 ink{0.0f};  // the colour painted (a drip's colour too)
    bool floor = false;   // lies on a floor: registered in the floor grid, else in the wall grid
    float r = 0.0f;       // coverage radius, m
    int64_t order = 0;    // registration number: higher is newer
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // the facing axis it was painted with (unit)
    // Where it was registered: floor cells (x, z) or wall cells (x, y, z), an inclusive box of keys.
    glm::ivec3 cells_min{0}, cells_max{-1};

    // Drawing: the quad's full-size axes (columns: along, across, normal) and which atlas tile.
    glm::mat3 basis{1.0f};
    int tile = 0;
    bool dark_edge = false;
    glm::vec2 edge_scale{1.0f};  // the dark edge's scale across (x) and along (y) the quad
    // Growing in: in-plane scale from grow_from to 1 over grow_time seconds after born (ink clock).
    float grow_from = 1.0f;
    float grow_time = 0.0f;
    double born = 0.0;

    // Store bookkeeping.
    int64_t seq = 0;  // place in the store's history: oldest first
    bool has_fields() const { return kind != InkMarkKind::Drip; }
};

}  // namespace vantrel
