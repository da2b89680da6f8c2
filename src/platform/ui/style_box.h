#pragma once
// Style boxes: how a control's background is drawn, and how far its content keeps from the edges.
// Flat boxes are a filled rounded rectangle with a border; texture boxes a nine-patch (or stretched)
// image tinted by `modulate`; empty boxes draw nothing and only give margins.
#include <array>
#include <memory>

#include "platform/render/canvas.h"

namespace platform {

enum class UiSide { Left = 0, Top = 1, Right = 2, Bottom = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;
    virtual void draw(CanvasCommandList& list, const Rect2& rect) const = 0;

    // Content margins: an explicit one (set, 0 or more) wins; otherwise the box's own default (a
    // flat box's border width, a texture box's nine-patch margin, 0 for empty boxes).
    float content_margin(UiSide side) const;
    void set_content_margin(UiSide side, float px) { content_margins_[int(side)] = px; }
    void set_content_margins(float left, float top, float right, float bottom) {
        content_margins_ = {left, top, right, bottom};
    }
    void set_content_margin_all(float px) { content_margins_ = {px, px, px, px}; }
    glm::vec2 minimum_size() const {
        return {content_margin(UiSide::Left) + content_margin(UiSide::Right),
                content_margin(UiSide::Top) + content_margin(UiSide::Bottom)};
    }
    // The rectangle left for content inside `rect`.
    Rect2 content_rect(const Rect2& rect) const {
        return rect.grown_sides(-content_margin(UiSide::Left), -content_margin(UiSide::Top),
                                -content_margin(UiSide::Right), -content_margin(UiSide::Bottom));
    }

protected:
    virtual float default_margin(UiSide) const { return 0.0f; }

private:
    std::array<float, 4> content_margins_{-1, -1, -1, -1};
};

class StyleBoxEmpty : public StyleBox {
public:
    void draw(CanvasCommandList&, const Rect2&) const override {}
};

class StyleBoxFlat : public StyleBox {
public:
    glm::vec4 bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    std::array<float, 4> border_width{0, 0, 0, 0};  // left, top, right, bottom
    glm::vec4 border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> corner_radius{0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
    int corner_detail = 8;
    bool anti_aliased = true;
    float anti_aliasing_size = 1.0f;
    glm::vec4 shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0.0f;
    glm::vec2 shadow_offset{0.0f};
    // Drawn this far outside the control's rectangle (does not change the content rectangle).
    std::array<float, 4> expand_margin{0, 0, 0, 0};

    StyleBoxFlat() = default;
    explicit StyleBoxFlat(const glm::vec4& color) : bg_color(color) {}
    void set_border_width_all(float w) { border_width = {w, w, w, w}; }
    void set_corner_radius_all(float r) { corner_radius = {r, r, r, r}; }
    void set_expand_margin_all(float m) { expand_margin = {m, m, m, m}; }
    void draw(CanvasCommandList& list, const Rect2& rect) const override;

protected:
    float default_margin(UiSide side) const override { return border_width[int(side)]; }
};

class StyleBoxTexture : public StyleBox {
public:
    TexturePtr texture;
    Rect2 region;                                     // texture pixels; empty means the whole texture
    std::array<float, 4> texture_margin{0, 0, 0, 0};  // nine-patch margins, texture pixels
    glm::vec4 modulate{1.0f};
    bool draw_center = true;
    std::array<float, 4> expand_margin{0, 0, 0, 0};

    StyleBoxTexture() = default;
    explicit StyleBoxTexture(TexturePtr tex) : texture(std::move(tex)) {}
    void set_texture_margin_all(float m) { texture_margin = {m, m, m, m}; }
    void draw(CanvasCommandList& list, const Rect2& rect) const override;

protected:
    float default_margin(UiSide side) const override { return texture_margin[int(side)]; }
};

using StyleBoxPtr = std::shared_ptr<StyleBox>;

}  // namespace platform
