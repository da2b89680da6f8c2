#pragma once
// The drawable scene objects. Each registers with its tree's RenderWorld while inside the tree; the
// backend draws them at their render-interpolated transform.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/node3d.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class RenderWorld;

class VisualInstance3D : public Node3D {
public:
    explicit VisualInstance3D(std::string name) : Node3D(std::move(name)) {}
    ~VisualInstance3D() override;

    // Bounds in the node's own space (before its transform).
    virtual AABB local_aabb() const = 0;
    // Cameras and viewports draw an instance when its layers meet their cull mask.
    uint32_t layers = 1;
    bool cast_shadow = true;
    // Added to the view depth when transparent objects are sorted: larger draws in front.
    double sort_offset = 0.0;
    // Drawn over whatever the material says when set (every surface, every pass).
    MaterialPtr material_override;
    // A see-through look that keeps the opaque pass: this share (0..1) of its pixels is left out in a
    // fixed 4x4 screen pattern, in every pass but the shadow one. 0 draws it whole.
    float dither_fade = 0.0f;

    uint64_t _render_serial = 0;  // order of registration, the tie-break of every sort
    size_t _render_index = SIZE_MAX;
    // The tree's fixed-step count when this entered: until the next step there is no previous
    // transform to come from, so it draws where it is (no glide from wherever it was added).
    uint64_t _entered_step = 0;
    // Drawn merged with others by a StaticBatch3D, not on its own.
    bool _drawn_by_batch = false;
    // Geometry that never moves (a batch's merged mesh): the sun's shadow of it is drawn once and kept.
    bool _static_shadow = false;

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;
    RenderWorld* world_ = nullptr;
};

class MeshInstance3D : public VisualInstance3D {
public:
    explicit MeshInstance3D(std::string name = "MeshInstance3D") : VisualInstance3D(std::move(name)) {}
    MeshInstance3D(MeshPtr m, MaterialPtr material, std::string name = "MeshInstance3D")
        : VisualInstance3D(std::move(name)), mesh(std::move(m)) {
        material_override = std::move(material);
    }
    // The mesh's box; while skinned, grown to hold every pose the palette can give it.
    AABB local_aabb() const override;

    MeshPtr mesh;
    // One entry per surface (empty entries use the mesh's material); below material_override.
    void set_surface_override_material(int surface, MaterialPtr material);
    MaterialPtr surface_override_material(int surface) const;
    // The material a surface draws with: the override, else the surface override, else the mesh's.
    MaterialPtr active_material(int surface) const;
    const std::vector<MaterialPtr>& surface_override_materials() const { return surface_overrides_; }

    // GPU skinning: bone matrices (mesh space, bind pose already folded in). Surfaces with bone
    // arrays are skinned while the palette is not empty. At most MAX_BONES entries are used.
    static constexpr int MAX_BONES = 128;
    std::vector<glm::mat4> bone_palette;

private:
    std::vector<MaterialPtr> surface_overrides_;
};

// Many copies of one mesh in one draw: per instance a transform, a colour and four custom floats.
class MultiMesh {
public:
    static constexpr int FLOATS_PER_INSTANCE = 20;  // 3x4 transform rows, colour, custom data

    MeshPtr mesh;
    bool use_colors = true;
    bool use_custom_data = true;

    // Resizes the instance store (new instances: identity, white, zero custom data).
    void set_instance_count(int count);
    int instance_count() const { return count_; }
    // How many instances from the start are drawn; -1 draws them all.
    void set_visible_instance_count(int count) { visible_ = count < -1 ? -1 : count; }
    int visible_instance_count() const { return visible_; }
    int drawn_instance_count() const { return visible_ < 0 ? count_ : std::min(visible_, count_); }

    void set_instance_transform(int i, const Transform3D& t);
    Transform3D instance_transform(int i) const;
    void set_instance_color(int i, const glm::vec4& c);
    glm::vec4 instance_color(int i) const;
    void set_instance_custom_data(int i, const glm::vec4& d);
    glm::vec4 instance_custom_data(int i) const;

    // Culling box: a fixed one when set (a flat one too; zero size in every direction unsets it), else
    // the union of the drawn instances (recomputed after changes).
    void set_custom_aabb(const AABB& box) {
        custom_aabb_ = box;
        has_custom_aabb_ = box.size != glm::vec3(0.0f);
    }
    AABB aabb() const;

    // The packed store and the range of instances changed since the backend last took it.
    const std::vector<float>& _data() const { return data_; }
    // Returns [begin, end) of changed instances and clears it; begin == end when nothing changed.
    std::pair<int, int> _take_dirty_range();
    uint64_t _size_version() const { return size_version_; }
    uint32_t _gpu_handle = 0;
    static inline void (*_gpu_release)(uint32_t handle) = nullptr;
    ~MultiMesh();

private:
    void touch(int i);
    std::vector<float> data_;
    int count_ = 0;
    int visible_ = -1;
    int dirty_begin_ = 0, dirty_end_ = 0;
    uint64_t size_version_ = 0;
    AABB custom_aabb_;
    bool has_custom_aabb_ = false;
    mutable AABB cached_aabb_;
    mutable bool aabb_dirty_ = true;
    mutable int aabb_count_ = -1;
};
using MultiMeshPtr = std::shared_ptr<MultiMesh>;

class MultiMeshInstance3D : public VisualInstance3D {
public:
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D")
        : VisualInstance3D(std::move(name)) {}
    AABB local_aabb() const override { return multimesh ? multimesh->aabb() : AABB{}; }
    MultiMeshPtr multimesh;
};

enum class AlphaCutMode { Disabled, Discard };

// Shared by sprites and 3D text: a quad (or glyph quads) with a material the node keeps up to date.
class SpriteBase3D : public VisualInstance3D {
public:
    explicit SpriteBase3D(std::string name) : VisualInstance3D(std::move(name)) {}

    glm::vec4 modulate{1.0f};
    float pixel_size = 0.01f;  // metres per texture pixel
    BillboardMode billboard = BillboardMode::Disabled;
    bool centered = true;
    glm::vec2 offset{0.0f};  // pixels
    bool flip_h = false, flip_v = false;
    bool transparent = true;
    bool additive = false;
    bool shaded = false;
    bool double_sided = true;
    bool no_depth_test = false;
    AlphaCutMode alpha_cut = AlphaCutMode::Disabled;
    float alpha_scissor_threshold = 0.5f;
    int render_priority = 0;

    // The mesh and material the renderer draws, brought up to date.
    virtual void _sync() = 0;
    const MeshPtr& _mesh() const { return mesh_; }

protected:
    void apply_common(StandardMaterial3D& m) const;
    MeshPtr mesh_ = std::make_shared<Mesh>();
};

class Sprite3D : public SpriteBase3D {
public:
    explicit Sprite3D(std::string name = "Sprite3D") : SpriteBase3D(std::move(name)) {}
    TexturePtr texture;
    // Part of the texture in pixels; empty: all of it.
    bool region_enabled = false;
    glm::vec4 region_rect{0.0f};  // x, y, w, h
    AABB local_aabb() const override;
    void _sync() override;
    const std::shared_ptr<StandardMaterial3D>& _material() const { return material_; }

private:
    glm::vec2 quad_size() const;
    std::shared_ptr<StandardMaterial3D> material_ = std::make_shared<StandardMaterial3D>();
    glm::vec4 built_key_{-1.0f};
    glm::vec4 built_key2_{-1.0f};
};

// 3D text: glyph quads from a font atlas, with an outline drawn beneath.
class Label3D : public SpriteBase3D {
public:
    explicit Label3D(std::string name = "Label3D");
    std::string text;
    std::string font_path;  // empty: the default font
    int font_size = 32;     // pixels
    int outline_size = 12;  // pixels
    glm::vec4 outline_modulate{0, 0, 0, 1};
    int outline_render_priority = -1;
    enum class Align { Left, Center, Right } horizontal_alignment = Align::Center;
    float line_spacing = 0.0f;

    AABB local_aabb() const override;
    void _sync() override;

    // Text layout, supplied by the font code: glyph rectangles in pixels (y down, origin at the
    // first line's top-left) with atlas UVs, for the fill and (when outline > 0) the outline.
    struct Layout {
        TexturePtr fill_atlas, outline_atlas;
        std::vector<std::pair<glm::vec4, glm::vec4>> fill, outline;  // (x, y, w, h), (u0, v0, u1, v1)
        glm::vec2 size{0.0f};
    };
    using LayoutFn = std::function<bool(const std::string& font_path, int size, int outline,
                                        const std::string& text, Layout& out)>;
    // Replaces the text layout (the FreeType fonts install theirs); without one, a built-in stroke
    // font draws the text as plain quads.
    static void set_layout_function(LayoutFn fn);
    const std::shared_ptr<StandardMaterial3D>& _fill_material() const { return fill_; }
    const std::shared_ptr<StandardMaterial3D>& _outline_material() const { return outline_; }

private:
    std::shared_ptr<StandardMaterial3D> fill_ = std::make_shared<StandardMaterial3D>();
    std::shared_ptr<StandardMaterial3D> outline_ = std::make_shared<StandardMaterial3D>();
    std::string built_text_;
    glm::vec4 built_key_{-1.0f};
    uint64_t built_atlas_version_ = 0;
    glm::vec2 size_px_{0.0f};
};

}  // namespace platform
