#pragma once
// The 2D canvas: everything the interface draws over the 3D view, recorded as plain data. Each canvas
// layer holds a list of draw commands in draw order; every command carries the transform, clip
// rectangle and modulate that were current when it was recorded, so a backend draws a list front to
// back with no state of its own, and headless tests read exactly what would be drawn.
//
// Coordinates are pixels, origin at the top-left of the window, y down. Colours are RGBA 0..1.
// A texture with one channel is a coverage mask: it draws as (1, 1, 1, r) times the colour (font
// atlases, soft brushes); four channels draw as RGBA times the colour.
//
// `tessellate` turns a list into triangles batched by texture and clip, which is all a GPU backend
// needs; tests use it too, to check geometry without a GPU.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/glyph_run.h"
#include "platform/assets/texture.h"
#include "platform/core/rect2.h"
#include "platform/core/scene_tree.h"

namespace platform {

// A 2D affine transform: columns x and y are the images of the unit axes, origin the translation.
struct Transform2D {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 origin{0.0f};

    static Transform2D identity() { return {}; }
    static Transform2D translation(glm::vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static Transform2D scaling(glm::vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    // Positive angles turn clockwise on screen (x toward y, y pointing down).
    static Transform2D rotation(float radians);
    // Position, then rotation and scale about `pivot` (in local coordinates): a control's transform.
    static Transform2D from_parts(glm::vec2 position, float rotation, glm::vec2 scale, glm::vec2 pivot);

    glm::vec2 xform(glm::vec2 p) const { return x * p.x + y * p.y + origin; }
    glm::vec2 basis_xform(glm::vec2 v) const { return x * v.x + y * v.y; }
    Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    float determinant() const { return x.x * y.y - x.y * y.x; }
    // The identity for a transform that squashes everything to a line.
    Transform2D affine_inverse() const;
    // True when the transform only moves and scales along the axes (a rectangle stays one).
    bool is_axis_aligned() const { return x.y == 0.0f && y.x == 0.0f; }
    // The axis-aligned box around a rectangle's four corners after the transform.
    Rect2 xform_rect(const Rect2& r) const;
    glm::mat3 to_mat3() const { return glm::mat3(glm::vec3(x, 0), glm::vec3(y, 0), glm::vec3(origin, 1)); }
    bool operator==(const Transform2D& o) const { return x == o.x && y == o.y && origin == o.origin; }
};

// ------------------------------------------------------------------ commands

enum class TextureStretch {
    Stretch,    // the UV rect fills the rectangle
    Tile,       // repeats at the texture's own pixel size from the rectangle's top-left
    NinePatch,  // corners keep their size, edges stretch along one axis, the centre along both
};

// A textured (or, without texture, plain) rectangle.
struct DrawTextureRect {
    TexturePtr texture;  // null: a flat rectangle of `modulate`
    Rect2 rect;
    Rect2 uv{0.0f, 0.0f, 1.0f, 1.0f};  // part of the texture, in 0..1
    glm::vec4 modulate{1.0f};
    TextureStretch stretch = TextureStretch::Stretch;
    // Nine-patch margins in texture pixels (left, top, right, bottom); drawn at the same pixel size,
    // shrunk evenly when the rectangle is smaller than two margins.
    std::array<float, 4> margins{0, 0, 0, 0};
    bool draw_center = true;  // nine-patch: false leaves a frame
};

// A rectangle with rounded corners and a border: what flat style boxes draw.
struct DrawStyleRect {
    Rect2 rect;
    glm::vec4 color{1.0f};  // fill
    bool filled = true;
    std::array<float, 4> border_widths{0, 0, 0, 0};  // left, top, right, bottom
    glm::vec4 border_color{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> corner_radii{0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
    int corner_detail = 8;                          // segments per rounded corner
    bool anti_aliased = true;
    float aa_size = 1.0f;  // width of the feathered edge, pixels
    glm::vec4 shadow_color{0.0f};
    float shadow_size = 0.0f;  // blur reach, pixels; 0 means no shadow
    glm::vec2 shadow_offset{0.0f};
};

// A line strip of a given width (a closed one joins its ends). Per-point colours when `colors` has one
// entry per point, else `color` throughout.
struct DrawPolyline {
    std::vector<glm::vec2> points;
    std::vector<glm::vec4> colors;
    glm::vec4 color{1.0f};
    float width = 1.0f;
    bool closed = false;
    bool anti_aliased = false;
};

// A circle or an arc from start to end angle (radians, clockwise on screen from +x). Filled arcs are
// pie slices; stroked ones are a band of `width` centred on the radius.
struct DrawArc {
    glm::vec2 center{0.0f};
    float radius = 1.0f;
    float start_angle = 0.0f;
    float end_angle = 6.283185307f;
    bool filled = true;
    float width = 1.0f;
    glm::vec4 color{1.0f};
    int segments = 0;  // 0: chosen from the radius
    bool anti_aliased = false;
};

// A simple polygon (convex or not, no self-crossings), filled; optional per-point colours and UVs.
struct DrawPolygon {
    std::vector<glm::vec2> points;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uvs;
    TexturePtr texture;
    glm::vec4 color{1.0f};
};

using CanvasPayload =
    std::variant<DrawTextureRect, DrawStyleRect, DrawPolyline, DrawArc, DrawPolygon, DrawGlyphs>;

struct CanvasCommand {
    CanvasPayload payload;
    Transform2D transform;     // local to canvas pixels
    int clip = -1;             // index into the list's clip rectangles, -1 for none
    glm::vec4 modulate{1.0f};  // the stack's modulate, already multiplied down
    uint32_t owner = 0;        // who drew it (a control's id), 0 when nobody said

    template <class T>
    const T* as() const {
        return std::get_if<T>(&payload);
    }
};

// ------------------------------------------------------------------ recording

// A recorder and the list it fills. Draw calls use the current transform, clip and modulate.
class CanvasCommandList {
public:
    // ---- state stacks (each push must be popped; extra pops are ignored)
    void push_transform(const Transform2D& t);  // multiplies onto the current one
    void pop_transform();
    const Transform2D& transform() const { return transform_stack_.back(); }
    // The clip is given in the current local coordinates; it becomes the canvas-space box around it,
    // intersected with the enclosing clip.
    void push_clip(const Rect2& local_rect);
    void pop_clip();
    int current_clip() const { return clip_stack_.back(); }
    void push_modulate(const glm::vec4& m);  // multiplies onto the current one
    void pop_modulate();
    const glm::vec4& modulate() const { return modulate_stack_.back(); }
    void set_owner(uint32_t owner) { owner_ = owner; }
    uint32_t owner() const { return owner_; }

    // ---- drawing
    void draw_rect(const Rect2& rect, const glm::vec4& color);
    // An outline of width `width` inside the rectangle.
    void draw_rect_outline(const Rect2& rect, const glm::vec4& color, float width = 1.0f);
    void draw_texture_rect(DrawTextureRect cmd);
    void draw_texture(const TexturePtr& texture, glm::vec2 position,
                      const glm::vec4& modulate = glm::vec4(1.0f));
    void draw_style_rect(DrawStyleRect cmd);
    void draw_line(glm::vec2 from, glm::vec2 to, const glm::vec4& color, float width = 1.0f,
                   bool anti_aliased = false);
    void draw_polyline(DrawPolyline cmd);
    void draw_circle(glm::vec2 center, float radius, const glm::vec4& color, bool filled = true,
                     float width = 1.0f, bool anti_aliased = false);
    void draw_arc(DrawArc cmd);
    void draw_polygon(DrawPolygon cmd);
    void draw_glyphs(DrawGlyphs cmd);
    // Copies another list's commands in, under the current transform, clip and modulate.
    void append(const CanvasCommandList& other);

    // ---- reading
    const std::vector<CanvasCommand>& commands() const { return commands_; }
    const std::vector<Rect2>& clip_rects() const { return clip_rects_; }
    size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    // Forgets the commands and resets the stacks.
    void clear();

private:
    void record(CanvasPayload payload);

    std::vector<CanvasCommand> commands_;
    std::vector<Rect2> clip_rects_;
    std::vector<Transform2D> transform_stack_{Transform2D{}};
    std::vector<int> clip_stack_{-1};
    std::vector<glm::vec4> modulate_stack_{glm::vec4(1.0f)};
    uint32_t owner_ = 0;
};

// One layer of the canvas. Higher indices draw over lower ones; equal indices in creation order.
struct CanvasLayerData {
    int index = 0;
    bool visible = true;
    // Whether the layer's owner keeps drawing while the tree is paused (the draw list stays valid
    // either way; this only tells what the owner does).
    bool process_while_paused = false;
    std::string name;
    CanvasCommandList list;
    uint64_t _serial = 0;  // creation order, the tie-break between equal indices
};

// The canvas of a tree: its layers, which the backend draws over the 3D view after each frame.
class Canvas : public TreeService {
public:
    // Creates the layer on first use. The name is only for debugging.
    CanvasLayerData& layer(const std::string& name, int index = 0);
    CanvasLayerData* find_layer(const std::string& name);
    void remove_layer(const std::string& name);
    // Layers in draw order (index, then creation order).
    std::vector<const CanvasLayerData*> draw_order() const;
    // The same into a list the caller keeps, so a renderer asking every frame allocates nothing.
    void draw_order(std::vector<const CanvasLayerData*>& out) const;
    size_t layer_count() const { return layers_.size(); }
    // Bumped by whoever re-records, so a backend can tell a new frame's lists from the last.
    uint64_t version() const { return version_; }
    void bump_version() { ++version_; }

private:
    struct Entry {
        uint64_t serial;
        std::unique_ptr<CanvasLayerData> data;
    };
    std::map<std::string, Entry> layers_;
    uint64_t serial_ = 0;
    uint64_t version_ = 0;
};

// ------------------------------------------------------------------ tessellation

struct CanvasVertex {
    glm::vec2 position;  // canvas pixels
    glm::vec2 uv;
    glm::vec4 color;  // already times the command's modulate
};

// A run of triangles that share a texture and a clip rectangle.
struct CanvasBatch {
    TexturePtr texture;       // null: untextured (colour only)
    bool alpha_mask = false;  // the texture has one channel (coverage)
    bool has_clip = false;
    Rect2 clip;  // canvas pixels, when has_clip
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

struct CanvasMesh {
    std::vector<CanvasVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<CanvasBatch> batches;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// Triangles (as point indices) that fill a simple polygon of either winding; empty when degenerate.
std::vector<uint32_t> triangulate_polygon(const std::vector<glm::vec2>& points);

// Appends a list's triangles to `out`, in draw order. Commands clipped away entirely are skipped.
void tessellate(const CanvasCommandList& list, CanvasMesh& out);

}  // namespace platform
