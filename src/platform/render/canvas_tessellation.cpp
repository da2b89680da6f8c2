// Canvas tessellation: a recorded command list becomes triangles in one vertex and index array,
// batched by texture and clip (see `tessellate` in canvas.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/canvas.h"

namespace platform {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TAU = 6.28318530717959f;
// Tiled textures with tiny tiles over a huge rectangle would make millions of quads.
constexpr int MAX_TILES = 16384;
constexpr int MAX_CORNER_DETAIL = 64;
constexpr int MAX_ARC_SEGMENTS = 512;

// Working arrays of the tessellators, kept between calls: the interface tessellates its lists every
// frame, and a steady frame allocates nothing.
struct TessScratch {
    std::vector<glm::vec2> ring_a, ring_b, miters, arc;
    std::vector<uint32_t> left, right, tris, ears;
};
TessScratch& scratch() {
    thread_local TessScratch s;
    return s;
}

class MeshBuilder {
public:
    MeshBuilder(CanvasMesh& out, const CanvasCommandList& list) : out_(out), list_(list) {}

    // Starts (or continues) a batch for the command; false when its clip leaves nothing to draw.
    bool begin(const CanvasCommand& c, const TexturePtr& texture) {
        cmd_ = &c;
        bool has_clip = c.clip >= 0 && size_t(c.clip) < list_.clip_rects().size();
        Rect2 clip = has_clip ? list_.clip_rects()[size_t(c.clip)] : Rect2{};
        if (has_clip && !clip.has_area()) return false;
        while (!out_.batches.empty() && out_.batches.back().index_count == 0)
            out_.batches.pop_back();
        if (!out_.batches.empty()) {
            const CanvasBatch& b = out_.batches.back();
            if (b.texture == texture && b.has_clip == has_clip && (!has_clip || b.clip == clip)) return true;
        }
        CanvasBatch b;
        b.texture = texture;
        b.alpha_mask = texture && texture->image().channels == 1;
        b.has_clip = has_clip;
        b.clip = clip;
        b.first_index = uint32_t(out_.indices.size());
        out_.batches.push_back(std::move(b));
        return true;
    }

    uint32_t vertex(glm::vec2 local, glm::vec2 uv, const glm::vec4& color) {
        out_.vertices.push_back({cmd_->transform.xform(local), uv, color * cmd_->modulate});
        return uint32_t(out_.vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        out_.indices.insert(out_.indices.end(), {a, b, c});
        out_.batches.back().index_count += 3;
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    void rect(const Rect2& r, const Rect2& uv, const glm::vec4& color) {
        uint32_t a = vertex(r.position, uv.position, color);
        uint32_t b = vertex({r.end().x, r.position.y}, {uv.end().x, uv.position.y}, color);
        uint32_t c = vertex(r.end(), uv.end(), color);
        uint32_t d = vertex({r.position.x, r.end().y}, {uv.position.x, uv.end().y}, color);
        quad(a, b, c, d);
    }
    // Joins two rings of equal length with quads (closed around).
    void ring_strip(uint32_t first_a, uint32_t first_b, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t j = (i + 1) % n;
            quad(first_a + i, first_a + j, first_b + j, first_b + i);
        }
    }

    CanvasMesh& out_;
    const CanvasCommandList& list_;
    const CanvasCommand* cmd_ = nullptr;
};

glm::vec4 clear_of(const glm::vec4& c) {
    return {c.r, c.g, c.b, 0.0f};
}

// ---- textured rectangles

void tess_texture_rect(MeshBuilder& mb, const CanvasCommand& c, const DrawTextureRect& d) {
    if (!mb.begin(c, d.texture)) return;
    const Rect2& r = d.rect;
    int tw = d.texture ? d.texture->width() : 0;
    int th = d.texture ? d.texture->height() : 0;
    if (!d.texture || tw <= 0 || th <= 0 || d.stretch == TextureStretch::Stretch) {
        mb.rect(r, d.uv, d.modulate);
        return;
    }
    if (d.stretch == TextureStretch::Tile) {
        glm::vec2 tile(std::fabs(d.uv.size.x) * float(tw), std::fabs(d.uv.size.y) * float(th));
        if (tile.x < 1e-3f || tile.y < 1e-3f || !r.has_area()) return;
        int nx = int(std::ceil(r.size.x / tile.x)), ny = int(std::ceil(r.size.y / tile.y));
        if (int64_t(nx) * ny > MAX_TILES) {
            // Too many tiles: one quad whose UVs run past 1 (correct with a repeating texture).
            Rect2 uv(d.uv.position, d.uv.size * (r.size / tile));
            mb.rect(r, uv, d.modulate);
            return;
        }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                glm::vec2 p = r.position + glm::vec2(i, j) * tile;
                glm::vec2 sz = glm::min(tile, r.end() - p);
                Rect2 uv(d.uv.position, d.uv.size * (sz / tile));
                mb.rect(Rect2(p, sz), uv, d.modulate);
            }
        return;
    }
    // Nine-patch.
    float ml = std::max(0.0f, d.margins[0]), mt = std::max(0.0f, d.margins[1]);
    float mr = std::max(0.0f, d.margins[2]), mbm = std::max(0.0f, d.margins[3]);
    const glm::vec2 tex_px{float(tw), float(th)};
    // Source margins in UV units.
    float ul = ml / tex_px.x, ut = mt / tex_px.y, ur = mr / tex_px.x, ub = mbm / tex_px.y;
    // Destination margins shrink evenly when the rectangle cannot hold both.
    float dl = ml, dr = mr, dt = mt, db = mbm;
    float w = std::fabs(r.size.x), h = std::fabs(r.size.y);
    if (dl + dr > w && dl + dr > 0) {
        float k = w / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > h && dt + db > 0) {
        float k = h / (dt + db);
        dt *= k;
        db *= k;
    }
    float xs[4] = {r.position.x, r.position.x + dl, r.end().x - dr, r.end().x};
    float ys[4] = {r.position.y, r.position.y + dt, r.end().y - db, r.end().y};
    float us[4] = {d.uv.position.x, d.uv.position.x + ul, d.uv.end().x - ur, d.uv.end().x};
    float vs[4] = {d.uv.position.y, d.uv.position.y + ut, d.uv.end().y - ub, d.uv.end().y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !d.draw_center) continue;
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            mb.rect(Rect2::from_min_max({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                    Rect2::from_min_max({us[i], vs[j]}, {us[i + 1], vs[j + 1]}), d.modulate);
        }
}

// ---- rounded rectangles

struct RoundedShape {
    Rect2 rect;
    std::array<float, 4> radii;  // tl, tr, br, bl, already fitted to the rectangle
    int detail;
};

// Points of the outline inset by (left, top, right, bottom); negative insets grow it. Every ring of
// one shape has the same number of points, so rings can be joined point to point.
void ring_points(const RoundedShape& s, float il, float it, float ir, float ib, std::vector<glm::vec2>& out) {
    out.clear();
    Rect2 in = s.rect.grown_sides(-il, -it, -ir, -ib);
    // Per corner: the insets along x and y that meet there.
    const float ix[4] = {il, ir, ir, il};
    const float iy[4] = {it, it, ib, ib};
    const glm::vec2 corner[4] = {
        in.position, {in.end().x, in.position.y}, in.end(), {in.position.x, in.end().y}};
    const glm::vec2 dir[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};  // toward the inside
    for (int k = 0; k < 4; ++k) {
        float rx = std::max(0.0f, s.radii[size_t(k)] - ix[k]);
        float ry = std::max(0.0f, s.radii[size_t(k)] - iy[k]);
        glm::vec2 center = corner[k] + dir[k] * glm::vec2(rx, ry);
        float a0 = PI + float(k) * PI * 0.5f;
        for (int i = 0; i <= s.detail; ++i) {
            float a = a0 + (PI * 0.5f) * float(i) / float(s.detail);
            out.push_back(center + glm::vec2(std::cos(a) * rx, std::sin(a) * ry));
        }
    }
}

RoundedShape fit_shape(const Rect2& rect, const std::array<float, 4>& radii, int detail) {
    RoundedShape s{rect, radii, std::clamp(detail, 1, MAX_CORNER_DETAIL)};
    for (float& r : s.radii)
        r = std::max(0.0f, r);
    float w = rect.size.x, h = rect.size.y;
    float k = 1.0f;
    auto fit = [&](float side, float a, float b) {
        if (a + b > side && a + b > 0) k = std::min(k, side / (a + b));
    };
    fit(w, s.radii[0], s.radii[1]);
    fit(w, s.radii[3], s.radii[2]);
    fit(h, s.radii[0], s.radii[3]);
    fit(h, s.radii[1], s.radii[2]);
    for (float& r : s.radii)
        r *= k;
    bool round = false;
    for (float r : s.radii)
        round |= r > 0.0f;
    if (!round) s.detail = 1;
    return s;
}

uint32_t push_ring(MeshBuilder& mb, const std::vector<glm::vec2>& pts, const glm::vec4& color) {
    uint32_t first = uint32_t(mb.out_.vertices.size());
    for (auto& p : pts)
        mb.vertex(p, {0, 0}, color);
    return first;
}

void fan(MeshBuilder& mb, glm::vec2 center, uint32_t ring, uint32_t n, const glm::vec4& color) {
    uint32_t c = mb.vertex(center, {0, 0}, color);
    for (uint32_t i = 0; i < n; ++i)
        mb.triangle(c, ring + i, ring + (i + 1) % n);
}

void tess_style_rect(MeshBuilder& mb, const CanvasCommand& c, const DrawStyleRect& d) {
    if (!d.rect.has_area()) return;
    if (!mb.begin(c, nullptr)) return;
    std::vector<glm::vec2>& a = scratch().ring_a;
    std::vector<glm::vec2>& b = scratch().ring_b;

    if (d.shadow_size > 0.0f && d.shadow_color.a > 0.0f) {
        Rect2 sr(d.rect.position + d.shadow_offset, d.rect.size);
        RoundedShape s = fit_shape(sr, d.corner_radii, d.corner_detail);
        ring_points(s, 0, 0, 0, 0, a);
        float g = -d.shadow_size;
        ring_points(s, g, g, g, g, b);
        uint32_t n = uint32_t(a.size());
        uint32_t core = push_ring(mb, a, d.shadow_color);
        uint32_t edge = push_ring(mb, b, clear_of(d.shadow_color));
        fan(mb, sr.center(), core, n, d.shadow_color);
        mb.ring_strip(core, edge, n);
    }

    RoundedShape s = fit_shape(d.rect, d.corner_radii, d.corner_detail);
    float half_aa = (d.anti_aliased && d.aa_size > 0.0f) ? d.aa_size * 0.5f : 0.0f;
    float bw[4];
    bool has_border = false;
    for (int i = 0; i < 4; ++i) {
        bw[i] = std::max(0.0f, d.border_widths[size_t(i)]);
        has_border |= bw[i] > 0.0f;
    }
    has_border = has_border && d.border_color.a > 0.0f;
    if (!d.filled && !has_border) return;

    // The solid outline sits half a feather inside the rectangle; the feather reaches half outside.
    ring_points(s, half_aa, half_aa, half_aa, half_aa, a);
    const uint32_t n = uint32_t(a.size());
    const glm::vec4 edge_color = has_border ? d.border_color : d.color;
    uint32_t outer = push_ring(mb, a, edge_color);
    if (has_border) {
        ring_points(s, std::max(bw[0], half_aa), std::max(bw[1], half_aa), std::max(bw[2], half_aa),
                    std::max(bw[3], half_aa), b);
        uint32_t inner_border = push_ring(mb, b, d.border_color);
        mb.ring_strip(outer, inner_border, n);
        if (d.filled) {
            uint32_t inner_fill = push_ring(mb, b, d.color);
            Rect2 in = d.rect.grown_sides(-bw[0], -bw[1], -bw[2], -bw[3]);
            fan(mb, in.center(), inner_fill, n, d.color);
        }
    } else {
        fan(mb, d.rect.center(), outer, n, d.color);
    }
    if (half_aa > 0.0f) {
        ring_points(s, -half_aa, -half_aa, -half_aa, -half_aa, b);
        uint32_t feather = push_ring(mb, b, clear_of(edge_color));
        mb.ring_strip(outer, feather, n);
    }
}

// ---- lines

void tess_strip(MeshBuilder& mb, const std::vector<glm::vec2>& pts, const std::vector<glm::vec4>& colors,
                const glm::vec4& color, float width, bool closed, bool aa) {
    const size_t n = pts.size();
    if (n < 2) return;
    float half = std::max(width, 0.5f) * 0.5f;
    auto col = [&](size_t i) { return colors.size() == n ? colors[i] : color; };
    auto seg_normal = [&](size_t i, size_t j) {
        glm::vec2 d = pts[j] - pts[i];
        float len = glm::length(d);
        if (len < 1e-6f) return glm::vec2(0.0f);
        d /= len;
        return glm::vec2(-d.y, d.x);
    };
    // Miter offsets per point, limited so sharp turns do not spike.
    std::vector<glm::vec2>& offs = scratch().miters;
    offs.assign(n, glm::vec2(0.0f));
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 n_prev(0.0f), n_next(0.0f);
        if (i > 0)
            n_prev = seg_normal(i - 1, i);
        else if (closed)
            n_prev = seg_normal(n - 1, 0);
        if (i + 1 < n)
            n_next = seg_normal(i, i + 1);
        else if (closed)
            n_next = seg_normal(n - 1, 0);
        glm::vec2 m = n_prev + n_next;
        float ml = glm::length(m);
        if (ml < 1e-6f) {
            offs[i] = (glm::length(n_next) > 0 ? n_next : n_prev);
            continue;
        }
        m /= ml;
        glm::vec2 ref = glm::length(n_next) > 0 ? n_next : n_prev;
        float cosv = glm::dot(m, ref);
        float scale = cosv > 0.25f ? 1.0f / cosv : 4.0f;
        offs[i] = m * scale;
    }
    auto build = [&](float inner, float outer_w, bool fade) {
        // Two rows of vertices offset along the miters: -outer..+outer, or the feathers beside them.
        std::vector<uint32_t>& left = scratch().left;
        std::vector<uint32_t>& right = scratch().right;
        left.assign(n, 0);
        right.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            glm::vec4 ci = col(i);
            left[i] = mb.vertex(pts[i] + offs[i] * outer_w, {0, 0}, fade ? clear_of(ci) : ci);
            right[i] = mb.vertex(pts[i] + offs[i] * inner, {0, 0}, ci);
        }
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            size_t j = (i + 1) % n;
            mb.quad(left[i], left[j], right[j], right[i]);
        }
    };
    build(-half, half, false);
    if (aa) {
        build(half, half + 1.0f, true);
        build(-half, -half - 1.0f, true);
    }
}

void tess_polyline(MeshBuilder& mb, const CanvasCommand& c, const DrawPolyline& d) {
    if (!mb.begin(c, nullptr)) return;
    tess_strip(mb, d.points, d.colors, d.color, d.width, d.closed && d.points.size() > 2, d.anti_aliased);
}

void tess_arc(MeshBuilder& mb, const CanvasCommand& c, const DrawArc& d) {
    if (d.radius <= 0.0f) return;
    if (!mb.begin(c, nullptr)) return;
    float span = d.end_angle - d.start_angle;
    if (std::fabs(span) < 1e-6f) return;
    if (std::fabs(span) > TAU) span = span > 0 ? TAU : -TAU;
    bool full = std::fabs(std::fabs(span) - TAU) < 1e-4f;
    int segs =
        d.segments > 0 ? d.segments : int(std::ceil(std::fabs(span) * std::max(d.radius, 1.0f) / 4.0f));
    segs = std::clamp(segs, 3, MAX_ARC_SEGMENTS);
    std::vector<glm::vec2>& pts = scratch().arc;
    pts.clear();
    int count = full ? segs : segs + 1;
    for (int i = 0; i < count; ++i) {
        float a = d.start_angle + span * float(i) / float(segs);
        pts.push_back(d.center + glm::vec2(std::cos(a), std::sin(a)) * d.radius);
    }
    if (!d.filled) {
        tess_strip(mb, pts, {}, d.color, d.width, full, d.anti_aliased);
        return;
    }
    uint32_t first = uint32_t(mb.out_.vertices.size());
    for (auto& p : pts)
        mb.vertex(p, {0, 0}, d.color);
    uint32_t center = mb.vertex(d.center, {0, 0}, d.color);
    uint32_t n = uint32_t(pts.size());
    uint32_t tris = full ? n : n - 1;
    for (uint32_t i = 0; i < tris; ++i)
        mb.triangle(center, first + i, first + (i + 1) % n);
    if (d.anti_aliased) {
        uint32_t feather = uint32_t(mb.out_.vertices.size());
        for (auto& p : pts) {
            glm::vec2 dir = glm::normalize(p - d.center);
            mb.vertex(p + dir, {0, 0}, clear_of(d.color));
        }
        for (uint32_t i = 0; i < tris; ++i) {
            uint32_t j = (i + 1) % n;
            mb.quad(first + i, first + j, feather + j, feather + i);
        }
    }
}

// ---- polygons

float signed_area(const std::vector<glm::vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a * 0.5f;
}

bool point_in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

namespace {

// Ear clipping into `out` (cleared first), with `idx` as working space.
void triangulate_into(const std::vector<glm::vec2>& pts, std::vector<uint32_t>& out,
                      std::vector<uint32_t>& idx) {
    out.clear();
    size_t n = pts.size();
    if (n < 3) return;
    float area = signed_area(pts);
    if (std::fabs(area) < 1e-9f) return;
    idx.resize(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = uint32_t(area > 0 ? i : n - 1 - i);
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    size_t guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(b - a, c - b) <= 0) continue;  // reflex or flat
            bool inside = false;
            for (uint32_t k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                if (point_in_triangle(pts[k], a, b, c)) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-crossing or numerically flat rest: finish with a fan so something is drawn.
            for (size_t i = 1; i + 1 < idx.size(); ++i)
                out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
            return;
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
}

}  // namespace

// Ear clipping; returns triangles as point indices (empty for a degenerate polygon).
std::vector<uint32_t> triangulate_polygon(const std::vector<glm::vec2>& pts) {
    std::vector<uint32_t> out, idx;
    triangulate_into(pts, out, idx);
    return out;
}

namespace {

void tess_polygon(MeshBuilder& mb, const CanvasCommand& c, const DrawPolygon& d) {
    if (!mb.begin(c, d.texture)) return;
    std::vector<uint32_t>& tris = scratch().tris;
    triangulate_into(d.points, tris, scratch().ears);
    if (tris.empty()) return;
    size_t n = d.points.size();
    uint32_t first = uint32_t(mb.out_.vertices.size());
    for (size_t i = 0; i < n; ++i)
        mb.vertex(d.points[i], d.uvs.size() == n ? d.uvs[i] : glm::vec2(0.0f),
                  d.colors.size() == n ? d.colors[i] * d.color : d.color);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        mb.triangle(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
}

void tess_glyphs(MeshBuilder& mb, const CanvasCommand& c, const DrawGlyphs& d) {
    if (!mb.begin(c, d.atlas)) return;
    for (const GlyphQuad& g : d.glyphs)
        mb.rect(g.rect, g.uv, d.color);
}

}  // namespace

void tessellate(const CanvasCommandList& list, CanvasMesh& out) {
    MeshBuilder mb(out, list);
    for (const CanvasCommand& c : list.commands()) {
        std::visit(
            [&](const auto& d) {
                using T = std::decay_t<decltype(d)>;
                if constexpr (std::is_same_v<T, DrawTextureRect>)
                    tess_texture_rect(mb, c, d);
                else if constexpr (std::is_same_v<T, DrawStyleRect>)
                    tess_style_rect(mb, c, d);
                else if constexpr (std::is_same_v<T, DrawPolyline>)
                    tess_polyline(mb, c, d);
                else if constexpr (std::is_same_v<T, DrawArc>)
                    tess_arc(mb, c, d);
                else if constexpr (std::is_same_v<T, DrawPolygon>)
                    tess_polygon(mb, c, d);
                else if constexpr (std::is_same_v<T, DrawGlyphs>)
                    tess_glyphs(mb, c, d);
            },
            c.payload);
    }
    if (!out.batches.empty() && out.batches.back().index_count == 0) out.batches.pop_back();
}

}  // namespace platform
