#pragma once
// A small software rasteriser of the canvas's triangles, so interface tests can look at pixels
// without a GPU: pixel centres, straight alpha "over" blending, bilinear texture reads, clip boxes.
#include <algorithm>
#include <cmath>

#include "platform/render/canvas.h"
#include "platform/assets/texture.h"

namespace uitest {

inline glm::vec4 sample(const platform::Texture& tex, glm::vec2 uv) {
    const platform::Image& img = tex.image();
    if (img.empty()) return glm::vec4(1.0f);
    auto texel = [&](int x, int y) {
        if (tex.wrap == platform::TextureWrap::Repeat) {
            x = ((x % img.width) + img.width) % img.width;
            y = ((y % img.height) + img.height) % img.height;
        } else {
            x = std::clamp(x, 0, img.width - 1);
            y = std::clamp(y, 0, img.height - 1);
        }
        const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * img.channels];
        if (img.channels == 1) return glm::vec4(1, 1, 1, p[0] / 255.0f);
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    const float fx = uv.x * img.width - 0.5f, fy = uv.y * img.height - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - x0, ay = fy - y0;
    return glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), ax),
                    glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax), ay);
}

// Draws a mesh onto RGBA float pixels (width * height, rows top to bottom).
inline void rasterize(const platform::CanvasMesh& mesh, std::vector<glm::vec4>& px, int width, int height) {
    using platform::CanvasVertex;
    for (const platform::CanvasBatch& b : mesh.batches) {
        float cx0 = 0, cy0 = 0, cx1 = float(width), cy1 = float(height);
        if (b.has_clip) {
            cx0 = std::max(cx0, b.clip.position.x);
            cy0 = std::max(cy0, b.clip.position.y);
            cx1 = std::min(cx1, b.clip.end().x);
            cy1 = std::min(cy1, b.clip.end().y);
        }
        for (uint32_t k = 0; k + 3 <= b.index_count; k += 3) {
            const uint32_t i = b.first_index + k;
            if (i + 2 >= mesh.indices.size()) break;
            const CanvasVertex& a = mesh.vertices[mesh.indices[i]];
            const CanvasVertex& v1 = mesh.vertices[mesh.indices[i + 1]];
            const CanvasVertex& v2 = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec2 p0 = a.position, p1 = v1.position, p2 = v2.position;
            const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
            if (std::fabs(area) < 1e-8f) continue;
            const int xa = std::max(int(std::floor(std::min({p0.x, p1.x, p2.x}))), int(cx0));
            const int xb = std::min(int(std::ceil(std::max({p0.x, p1.x, p2.x}))), int(std::ceil(cx1)) - 1);
            const int ya = std::max(int(std::floor(std::min({p0.y, p1.y, p2.y}))), int(cy0));
            const int yb = std::min(int(std::ceil(std::max({p0.y, p1.y, p2.y}))), int(std::ceil(cy1)) - 1);
            for (int y = ya; y <= yb; ++y)
                for (int x = xa; x <= xb; ++x) {
                    const glm::vec2 p(x + 0.5f, y + 0.5f);
                    if (p.x < cx0 || p.x >= cx1 || p.y < cy0 || p.y >= cy1) continue;
                    const float w0 = ((p1.x - p.x) * (p2.y - p.y) - (p2.x - p.x) * (p1.y - p.y)) / area;
                    const float w1 = ((p2.x - p.x) * (p0.y - p.y) - (p0.x - p.x) * (p2.y - p.y)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    // Pixels exactly on a shared edge are drawn by both triangles; tests read
                    // pixels inside shapes.
                    if (w0 < -1e-6f || w1 < -1e-6f || w2 < -1e-6f) continue;
                    glm::vec4 c = a.color * w0 + v1.color * w1 + v2.color * w2;
                    if (b.texture) c *= sample(*b.texture, a.uv * w0 + v1.uv * w1 + v2.uv * w2);
                    glm::vec4& d = px[size_t(y) * width + x];
                    const float out_a = c.a + d.a * (1.0f - c.a);
                    if (out_a > 0.0f) {
                        const glm::vec3 rgb =
                            (glm::vec3(c) * c.a + glm::vec3(d) * d.a * (1.0f - c.a)) / out_a;
                        d = glm::vec4(rgb, out_a);
                    }
                }
        }
    }
}

// Every visible layer of a canvas, in draw order, over a background colour.
inline platform::Image render_canvas(const platform::Canvas& canvas, int width, int height,
                                     glm::vec4 background) {
    std::vector<glm::vec4> px(size_t(width) * height, background);
    for (const platform::CanvasLayerData* layer : canvas.draw_order()) {
        if (!layer->visible) continue;
        platform::CanvasMesh mesh;
        platform::tessellate(layer->list, mesh);
        rasterize(mesh, px, width, height);
    }
    platform::Image img;
    img.width = width;
    img.height = height;
    img.channels = 4;
    img.pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); ++i)
        for (int k = 0; k < 4; ++k)
            img.pixels[i * 4 + k] = uint8_t(std::clamp(px[i][k], 0.0f, 1.0f) * 255.0f + 0.5f);
    return img;
}

inline glm::vec4 pixel(const platform::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace uitest
