#include "platform/render/visual_instance.h"

#include <algorithm>

#include "platform/assets/font.h"
#include "platform/render/render_world.h"

namespace platform {

// ---------------------------------------------------------------- VisualInstance3D

VisualInstance3D::~VisualInstance3D() {
    if (world_) world_->_remove_instance(this);
}

void VisualInstance3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    _entered_step = tree()->physics_frames();
    world_ = &tree()->service<RenderWorld>();
    world_->_add_instance(this);
}

void VisualInstance3D::_platform_exit_tree() {
    if (world_) world_->_remove_instance(this);
    world_ = nullptr;
    Node3D::_platform_exit_tree();
}

// ---------------------------------------------------------------- MeshInstance3D

void MeshInstance3D::set_surface_override_material(int surface, MaterialPtr material) {
    if (surface < 0 || surface > 4096) return;
    if (static_cast<size_t>(surface) >= surface_overrides_.size())
        surface_overrides_.resize(static_cast<size_t>(surface) + 1);
    surface_overrides_[static_cast<size_t>(surface)] = std::move(material);
}

MaterialPtr MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || static_cast<size_t>(surface) >= surface_overrides_.size()) return nullptr;
    return surface_overrides_[static_cast<size_t>(surface)];
}

AABB MeshInstance3D::local_aabb() const {
    if (!mesh) return {};
    const AABB rest = mesh->aabb();
    if (bone_palette.empty()) return rest;
    bool skinned = false;
    for (int i = 0; i < mesh->surface_count() && !skinned; ++i)
        skinned = !mesh->surface(i).arrays.bone_indices.empty();
    if (!skinned) return rest;
    // A skinned vertex is a weighted mean of its copies moved by its bones, so it stays inside the
    // union of the rest box moved by every bone: a limb swung out of the rest pose is never culled.
    AABB box = rest;
    const size_t n = std::min(bone_palette.size(), static_cast<size_t>(MAX_BONES));
    for (size_t i = 0; i < n; ++i) {
        const glm::mat4& b = bone_palette[i];
        box = box.merged(rest.transformed(Transform3D(glm::mat3(b), glm::vec3(b[3]))));
    }
    return box;
}

MaterialPtr MeshInstance3D::active_material(int surface) const {
    if (material_override) return material_override;
    if (auto m = surface_override_material(surface)) return m;
    return mesh ? mesh->surface_material(surface) : nullptr;
}

// ---------------------------------------------------------------- MultiMesh

MultiMesh::~MultiMesh() {
    if (_gpu_handle && _gpu_release) _gpu_release(_gpu_handle);
}

void MultiMesh::set_instance_count(int count) {
    count = std::max(0, count);
    if (count == count_) return;
    const int old = count_;
    data_.resize(static_cast<size_t>(count) * FLOATS_PER_INSTANCE);
    for (int i = old; i < count; ++i) {
        float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE];
        std::fill(d, d + FLOATS_PER_INSTANCE, 0.0f);
        d[0] = d[5] = d[10] = 1.0f;            // identity rows
        d[12] = d[13] = d[14] = d[15] = 1.0f;  // white
    }
    count_ = count;
    ++size_version_;
    // The GPU store is made anew at the new size: everything goes up again.
    dirty_begin_ = 0;
    dirty_end_ = count;
    aabb_dirty_ = true;
}

void MultiMesh::touch(int i) {
    if (dirty_begin_ == dirty_end_) {
        dirty_begin_ = i;
        dirty_end_ = i + 1;
    } else {
        dirty_begin_ = std::min(dirty_begin_, i);
        dirty_end_ = std::max(dirty_end_, i + 1);
    }
}

void MultiMesh::set_instance_transform(int i, const Transform3D& t) {
    if (i < 0 || i >= count_) return;
    float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE];
    for (int r = 0; r < 3; ++r) {
        d[r * 4 + 0] = t.basis[0][r];
        d[r * 4 + 1] = t.basis[1][r];
        d[r * 4 + 2] = t.basis[2][r];
        d[r * 4 + 3] = t.origin[r];
    }
    touch(i);
    aabb_dirty_ = true;
}

Transform3D MultiMesh::instance_transform(int i) const {
    if (i < 0 || i >= count_) return {};
    const float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE];
    Transform3D t;
    for (int r = 0; r < 3; ++r) {
        t.basis[0][r] = d[r * 4 + 0];
        t.basis[1][r] = d[r * 4 + 1];
        t.basis[2][r] = d[r * 4 + 2];
        t.origin[r] = d[r * 4 + 3];
    }
    return t;
}

void MultiMesh::set_instance_color(int i, const glm::vec4& c) {
    if (i < 0 || i >= count_) return;
    float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE + 12];
    d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    touch(i);
}

glm::vec4 MultiMesh::instance_color(int i) const {
    if (i < 0 || i >= count_) return glm::vec4(1.0f);
    const float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE + 12];
    return {d[0], d[1], d[2], d[3]};
}

void MultiMesh::set_instance_custom_data(int i, const glm::vec4& c) {
    if (i < 0 || i >= count_) return;
    float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE + 16];
    d[0] = c.x, d[1] = c.y, d[2] = c.z, d[3] = c.w;
    touch(i);
}

glm::vec4 MultiMesh::instance_custom_data(int i) const {
    if (i < 0 || i >= count_) return glm::vec4(0.0f);
    const float* d = &data_[static_cast<size_t>(i) * FLOATS_PER_INSTANCE + 16];
    return {d[0], d[1], d[2], d[3]};
}

AABB MultiMesh::aabb() const {
    if (has_custom_aabb_) return custom_aabb_;
    const int n = drawn_instance_count();
    if (!aabb_dirty_ && aabb_count_ == n) return cached_aabb_;
    AABB local = mesh ? mesh->aabb() : AABB{};
    AABB box;
    for (int i = 0; i < n; ++i) {
        AABB b = local.transformed(instance_transform(i));
        box = i == 0 ? b : box.merged(b);
    }
    cached_aabb_ = box;
    aabb_dirty_ = false;
    aabb_count_ = n;
    return box;
}

std::pair<int, int> MultiMesh::_take_dirty_range() {
    std::pair<int, int> r{std::min(dirty_begin_, count_), std::min(dirty_end_, count_)};
    if (r.first > r.second) r.first = r.second;
    dirty_begin_ = dirty_end_ = 0;
    return r;
}

// ---------------------------------------------------------------- sprites

void SpriteBase3D::apply_common(StandardMaterial3D& m) const {
    m.albedo_color = modulate;
    m.shading_mode = shaded ? ShadingMode::PerPixel : ShadingMode::Unshaded;
    m.cull_mode = double_sided ? CullMode::Disabled : CullMode::Back;
    m.no_depth_test = no_depth_test;
    m.billboard_mode = billboard;
    m.render_priority = render_priority;
    m.blend_mode = additive ? BlendMode::Add : BlendMode::Mix;
    m.alpha_scissor_threshold = alpha_scissor_threshold;
    if (alpha_cut == AlphaCutMode::Discard)
        m.transparency = Transparency::AlphaScissor;
    else
        m.transparency = transparent ? Transparency::Alpha : Transparency::Disabled;
    m.receive_shadows = shaded;
    m.depth_draw_mode = DepthDrawMode::OpaqueOnly;
}

glm::vec2 Sprite3D::quad_size() const {
    glm::vec2 px(0.0f);
    if (region_enabled)
        px = {region_rect.z, region_rect.w};
    else if (texture)
        px = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return glm::max(px, glm::vec2(0.0f)) * pixel_size;
}

AABB Sprite3D::local_aabb() const {
    glm::vec2 s = quad_size();
    glm::vec2 o = offset * pixel_size;
    glm::vec2 lo = centered ? o - s * 0.5f : o;
    return AABB(glm::vec3(lo, 0.0f), glm::vec3(s, 0.0f));
}

void Sprite3D::_sync() {
    apply_common(*material_);
    material_->albedo_texture = texture;
    glm::vec2 s = quad_size();
    glm::vec4 key(s, offset);
    glm::vec4 uv(0, 0, 1, 1);
    if (region_enabled && texture && texture->width() > 0 && texture->height() > 0) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        uv = {region_rect.x / w, region_rect.y / h, (region_rect.x + region_rect.z) / w,
              (region_rect.y + region_rect.w) / h};
    }
    if (flip_h) std::swap(uv.x, uv.z);
    if (flip_v) std::swap(uv.y, uv.w);
    glm::vec4 key2 = uv + glm::vec4(centered ? 0.0f : 10.0f, 0, 0, 0);
    if (key == built_key_ && key2 == built_key2_ && mesh_->surface_count() == 1) return;
    built_key_ = key;
    built_key2_ = key2;
    AABB b = local_aabb();
    glm::vec3 lo = b.position, hi = b.end();
    SurfaceArrays& a = mesh_->update_surface(0, PrimitiveType::Triangles);
    a.positions = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    a.normals.assign(4, glm::vec3(0, 0, 1));
    // Texture rows run top down: the quad's top edge shows v0.
    a.uvs = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    a.indices = {0, 1, 2, 0, 2, 3};
    mesh_->commit_surface(0);
    mesh_->set_surface_material(0, material_);
}

// ---------------------------------------------------------------- Label3D

namespace {

Label3D::LayoutFn& layout_function() {
    static Label3D::LayoutFn fn;
    return fn;
}

// A 3x5 block font for when no font is installed (headless runs, tests): one bit per cell, rows top
// down, three bits a row (high bit on the left).
struct BlockGlyph {
    char c;
    uint16_t rows[5];
};
constexpr BlockGlyph BLOCK_FONT[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},  {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},  {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}},  {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}},  {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}},  {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},  {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}},  {'Q', {7, 5, 5, 7, 1}}, {'R', {7, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}},  {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},  {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'!', {2, 2, 2, 0, 2}}, {'?', {7, 1, 2, 0, 2}},  {'.', {0, 0, 0, 0, 2}}, {',', {0, 0, 0, 2, 4}},
    {':', {0, 2, 0, 2, 0}}, {'-', {0, 0, 7, 0, 0}},  {'+', {0, 2, 7, 2, 0}}, {'/', {1, 1, 2, 4, 4}},
    {'%', {5, 1, 2, 4, 5}}, {'\'', {2, 2, 0, 0, 0}}, {'x', {0, 5, 2, 5, 0}},
};

const BlockGlyph* find_block_glyph(char c) {
    if (c >= 'a' && c <= 'z' && c != 'x') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& g : BLOCK_FONT)
        if (g.c == c) return &g;
    return nullptr;
}

// Lays the text out as cell quads (no atlas): fill cells and, with an outline, the same cells grown.
void block_layout(int size, int outline, const std::string& text, Label3D::Layout& out) {
    const float cell = std::max(1.0f, static_cast<float>(size) / 6.0f);
    const float advance = cell * 4.0f, line = cell * 7.0f;
    const float grow = std::min(static_cast<float>(outline) * 0.5f, cell);
    float x = 0, y = 0, width = 0;
    int lines = 1;
    for (char c : text) {
        if (c == '\n') {
            x = 0;
            y += line;
            ++lines;
            continue;
        }
        if (const BlockGlyph* g = find_block_glyph(c))
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col) {
                    if (!(g->rows[r] & (4 >> col))) continue;
                    glm::vec4 rect(x + col * cell, y + r * cell, cell, cell);
                    out.fill.push_back({rect, glm::vec4(0, 0, 1, 1)});
                    if (outline > 0)
                        out.outline.push_back(
                            {glm::vec4(rect.x - grow, rect.y - grow, cell + 2 * grow, cell + 2 * grow),
                             glm::vec4(0, 0, 1, 1)});
                }
        x += advance;
        width = std::max(width, x - cell);
    }
    out.size = {width, lines * line - 2 * cell};
}

// The default layout: glyphs of the TrueType font (the default font when no path is given), each
// line aligned within the block. False when no font face could be loaded (the block font draws).
// Glyphs on atlas pages after the first of their kind are left out (a label rarely fills one page).
bool font_layout(const std::string& font_path, int size, int outline, const std::string& text,
                 Label3D::Align align, Label3D::Layout& out) {
    FontPtr font = font_path.empty() ? Font::default_font() : Font::load(font_path);
    if (!font || !font->has_face()) return false;
    const float line_h = font->line_height(size);
    std::string_view rest(text);
    std::vector<std::string_view> lines;
    for (;;) {
        size_t nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    float width = 0;
    for (auto l : lines)
        width = std::max(width, font->string_width(l, size));
    const float pad = static_cast<float>(std::max(0, outline));
    for (size_t i = 0; i < lines.size(); ++i) {
        const float w = font->string_width(lines[i], size);
        const float x = align == Label3D::Align::Left    ? 0.0f
                        : align == Label3D::Align::Right ? width - w
                                                         : (width - w) * 0.5f;
        const glm::vec2 baseline(x + pad, pad + static_cast<float>(i) * line_h + font->ascent(size));
        for (const DrawGlyphs& run : font->shape_line(baseline, lines[i], size, glm::vec4(1.0f), outline)) {
            TexturePtr& atlas = run.outline ? out.outline_atlas : out.fill_atlas;
            if (!atlas) atlas = run.atlas;
            if (atlas != run.atlas) continue;
            auto& quads = run.outline ? out.outline : out.fill;
            for (const GlyphQuad& g : run.glyphs)
                quads.push_back({glm::vec4(g.rect.position, g.rect.size),
                                 glm::vec4(g.uv.position, g.uv.position + g.uv.size)});
        }
    }
    out.size = {width + 2 * pad, static_cast<float>(lines.size()) * line_h + 2 * pad};
    return true;
}

}  // namespace

Label3D::Label3D(std::string name) : SpriteBase3D(std::move(name)) {
    billboard = BillboardMode::Disabled;
    pixel_size = 0.005f;
}

void Label3D::set_layout_function(LayoutFn fn) {
    layout_function() = std::move(fn);
}

AABB Label3D::local_aabb() const {
    glm::vec2 s = size_px_ * pixel_size;
    glm::vec2 o = offset * pixel_size;
    float pad = static_cast<float>(std::max(0, outline_size)) * pixel_size;
    glm::vec2 lo = o - glm::vec2(s.x * 0.5f, s.y * 0.5f);
    if (horizontal_alignment == Align::Left) lo.x = o.x;
    if (horizontal_alignment == Align::Right) lo.x = o.x - s.x;
    return AABB(glm::vec3(lo - glm::vec2(pad), 0.0f), glm::vec3(s + glm::vec2(2 * pad), 0.0f));
}

void Label3D::_sync() {
    apply_common(*fill_);
    apply_common(*outline_);
    fill_->transparency = Transparency::Alpha;
    outline_->transparency = Transparency::Alpha;
    outline_->albedo_color = outline_modulate * glm::vec4(1, 1, 1, modulate.a);
    outline_->render_priority = outline_render_priority;

    const glm::vec4 key(static_cast<float>(font_size), static_cast<float>(outline_size), pixel_size,
                        static_cast<float>(horizontal_alignment) + 4.0f * offset.x + 1000.0f * offset.y);
    Layout layout;
    bool have = false;
    auto& fn = layout_function();
    uint64_t atlas_version = 0;
    // The layout is cheap to ask for but the atlas may have grown: compare its version too.
    auto atlas_sum = [](const TexturePtr& fill, const TexturePtr& outline) {
        return (fill ? fill->version() : 0) + (outline ? outline->version() * 7919 : 0);
    };
    auto lay_out = [&] {
        return fn ? fn(font_path, font_size, outline_size, text, layout)
                  : font_layout(font_path, font_size, outline_size, text, horizontal_alignment, layout);
    };
    if (text == built_text_ && key == built_key_ && mesh_->surface_count() == 2) {
        // Nothing changed, not even the atlases the quads point into: no layout needed.
        if (atlas_sum(fill_->albedo_texture, outline_->albedo_texture) == built_atlas_version_) return;
        have = lay_out();
        atlas_version = atlas_sum(layout.fill_atlas, layout.outline_atlas);
        if (atlas_version == built_atlas_version_) {
            fill_->albedo_texture = layout.fill_atlas;
            outline_->albedo_texture = layout.outline_atlas;
            return;
        }
    } else {
        have = lay_out();
        atlas_version = atlas_sum(layout.fill_atlas, layout.outline_atlas);
    }
    if (!have) {
        layout = Layout{};
        block_layout(font_size, outline_size, text, layout);
    }
    built_text_ = text;
    built_key_ = key;
    built_atlas_version_ = atlas_version;
    size_px_ = layout.size;
    fill_->albedo_texture = layout.fill_atlas;
    outline_->albedo_texture = layout.outline_atlas;

    // Pixel rectangles (y down) to the node's plane (y up), anchored by the alignment.
    glm::vec2 anchor(layout.size.x * 0.5f, layout.size.y * 0.5f);
    if (horizontal_alignment == Align::Left) anchor.x = 0;
    if (horizontal_alignment == Align::Right) anchor.x = layout.size.x;
    auto build = [&](int surface, const std::vector<std::pair<glm::vec4, glm::vec4>>& quads,
                     const std::shared_ptr<StandardMaterial3D>& mat) {
        SurfaceArrays& a = mesh_->update_surface(surface, PrimitiveType::Triangles);
        for (const auto& [r, uv] : quads) {
            const uint32_t base = static_cast<uint32_t>(a.positions.size());
            const float x0 = (r.x - anchor.x + offset.x) * pixel_size,
                        x1 = (r.x + r.z - anchor.x + offset.x) * pixel_size;
            const float y0 = -(r.y - anchor.y - offset.y) * pixel_size,
                        y1 = -(r.y + r.w - anchor.y - offset.y) * pixel_size;
            a.positions.insert(a.positions.end(), {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}});
            a.uvs.insert(a.uvs.end(), {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}});
            a.normals.insert(a.normals.end(), 4, glm::vec3(0, 0, 1));
            a.indices.insert(a.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        mesh_->commit_surface(surface);
        mesh_->set_surface_material(surface, mat);
    };
    // The outline surface comes first so that, at equal priority, the fill draws over it.
    build(0, outline_size > 0 ? layout.outline : decltype(layout.outline){}, outline_);
    build(1, layout.fill, fill_);
}

}  // namespace platform
