#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

// ------------------------------------------------------------------ Transform2D

Transform2D Transform2D::rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {{c, s}, {-s, c}, {0, 0}};
}

Transform2D Transform2D::from_parts(glm::vec2 position, float rot, glm::vec2 scale, glm::vec2 pivot) {
    Transform2D t = translation(position + pivot);
    if (rot != 0.0f) t = t * rotation(rot);
    if (scale != glm::vec2(1.0f)) t = t * scaling(scale);
    return t * translation(-pivot);
}

Transform2D Transform2D::affine_inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return identity();
    Transform2D inv;
    inv.x = glm::vec2(y.y, -x.y) / det;
    inv.y = glm::vec2(-y.x, x.x) / det;
    inv.origin = -(inv.x * origin.x + inv.y * origin.y);
    return inv;
}

Rect2 Transform2D::xform_rect(const Rect2& r) const {
    glm::vec2 p[4] = {xform(r.position), xform({r.end().x, r.position.y}), xform(r.end()),
                      xform({r.position.x, r.end().y})};
    glm::vec2 lo = p[0], hi = p[0];
    for (auto& q : p) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return Rect2::from_min_max(lo, hi);
}

// ------------------------------------------------------------------ recording

void CanvasCommandList::push_transform(const Transform2D& t) {
    transform_stack_.push_back(transform() * t);
}

void CanvasCommandList::pop_transform() {
    if (transform_stack_.size() > 1) transform_stack_.pop_back();
}

void CanvasCommandList::push_clip(const Rect2& local_rect) {
    Rect2 r = transform().xform_rect(local_rect);
    if (current_clip() >= 0) r = r.intersection(clip_rects_[current_clip()]);
    clip_rects_.push_back(r);
    clip_stack_.push_back(int(clip_rects_.size()) - 1);
}

void CanvasCommandList::pop_clip() {
    if (clip_stack_.size() > 1) clip_stack_.pop_back();
}

void CanvasCommandList::push_modulate(const glm::vec4& m) {
    modulate_stack_.push_back(modulate() * m);
}

void CanvasCommandList::pop_modulate() {
    if (modulate_stack_.size() > 1) modulate_stack_.pop_back();
}

void CanvasCommandList::record(CanvasPayload payload) {
    CanvasCommand c;
    c.payload = std::move(payload);
    c.transform = transform();
    c.clip = current_clip();
    c.modulate = modulate();
    c.owner = owner_;
    commands_.push_back(std::move(c));
}

void CanvasCommandList::draw_rect(const Rect2& rect, const glm::vec4& color) {
    DrawTextureRect c;
    c.rect = rect;
    c.modulate = color;
    record(std::move(c));
}

void CanvasCommandList::draw_rect_outline(const Rect2& rect, const glm::vec4& color, float width) {
    DrawStyleRect c;
    c.rect = rect;
    c.filled = false;
    c.border_widths = {width, width, width, width};
    c.border_color = color;
    c.anti_aliased = false;
    record(std::move(c));
}

void CanvasCommandList::draw_texture_rect(DrawTextureRect cmd) {
    record(std::move(cmd));
}

void CanvasCommandList::draw_texture(const TexturePtr& texture, glm::vec2 position,
                                     const glm::vec4& modulate) {
    if (!texture) return;
    DrawTextureRect c;
    c.texture = texture;
    c.rect = Rect2(position, glm::vec2(texture->width(), texture->height()));
    c.modulate = modulate;
    record(std::move(c));
}

void CanvasCommandList::draw_style_rect(DrawStyleRect cmd) {
    record(std::move(cmd));
}

void CanvasCommandList::draw_line(glm::vec2 from, glm::vec2 to, const glm::vec4& color, float width,
                                  bool aa) {
    DrawPolyline c;
    c.points = {from, to};
    c.color = color;
    c.width = width;
    c.anti_aliased = aa;
    record(std::move(c));
}

void CanvasCommandList::draw_polyline(DrawPolyline cmd) {
    if (cmd.points.size() < 2) return;
    record(std::move(cmd));
}

void CanvasCommandList::draw_circle(glm::vec2 center, float radius, const glm::vec4& color, bool filled,
                                    float width, bool aa) {
    DrawArc c;
    c.center = center;
    c.radius = radius;
    c.color = color;
    c.filled = filled;
    c.width = width;
    c.anti_aliased = aa;
    record(std::move(c));
}

void CanvasCommandList::draw_arc(DrawArc cmd) {
    record(std::move(cmd));
}

void CanvasCommandList::draw_polygon(DrawPolygon cmd) {
    if (cmd.points.size() < 3) return;
    record(std::move(cmd));
}

void CanvasCommandList::draw_glyphs(DrawGlyphs cmd) {
    if (cmd.glyphs.empty()) return;
    record(std::move(cmd));
}

void CanvasCommandList::append(const CanvasCommandList& other) {
    std::vector<int> clip_map(other.clip_rects_.size(), -2);
    commands_.reserve(commands_.size() + other.commands_.size());
    for (const CanvasCommand& src : other.commands_) {
        CanvasCommand c = src;
        c.transform = transform() * src.transform;
        c.modulate = modulate() * src.modulate;
        if (src.owner == 0) c.owner = owner_;
        if (src.clip < 0 || size_t(src.clip) >= other.clip_rects_.size()) {
            c.clip = current_clip();
        } else {
            int& mapped = clip_map[size_t(src.clip)];
            if (mapped == -2) {
                Rect2 r = transform().xform_rect(other.clip_rects_[size_t(src.clip)]);
                if (current_clip() >= 0) r = r.intersection(clip_rects_[current_clip()]);
                clip_rects_.push_back(r);
                mapped = int(clip_rects_.size()) - 1;
            }
            c.clip = mapped;
        }
        commands_.push_back(std::move(c));
    }
}

void CanvasCommandList::clear() {
    commands_.clear();
    clip_rects_.clear();
    transform_stack_.assign(1, Transform2D{});
    clip_stack_.assign(1, -1);
    modulate_stack_.assign(1, glm::vec4(1.0f));
    owner_ = 0;
}

// ------------------------------------------------------------------ Canvas

CanvasLayerData& Canvas::layer(const std::string& name, int index) {
    auto it = layers_.find(name);
    if (it != layers_.end()) return *it->second.data;
    auto data = std::make_unique<CanvasLayerData>();
    data->index = index;
    data->name = name;
    data->_serial = serial_;
    CanvasLayerData& ref = *data;
    layers_.emplace(name, Entry{serial_++, std::move(data)});
    return ref;
}

CanvasLayerData* Canvas::find_layer(const std::string& name) {
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : it->second.data.get();
}

void Canvas::remove_layer(const std::string& name) {
    layers_.erase(name);
}

std::vector<const CanvasLayerData*> Canvas::draw_order() const {
    std::vector<const CanvasLayerData*> out;
    draw_order(out);
    return out;
}

void Canvas::draw_order(std::vector<const CanvasLayerData*>& out) const {
    out.clear();
    for (auto& [name, e] : layers_)
        out.push_back(e.data.get());
    // (index, serial) is a total order, so an unstable sort (which needs no buffer) is enough.
    std::sort(out.begin(), out.end(), [](const CanvasLayerData* a, const CanvasLayerData* b) {
        if (a->index != b->index) return a->index < b->index;
        return a->_serial < b->_serial;
    });
}

}  // namespace platform
