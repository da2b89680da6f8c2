#include "platform/ui/style_box.h"

namespace platform {

float StyleBox::content_margin(UiSide side) const {
    float m = content_margins_[int(side)];
    return m >= 0.0f ? m : default_margin(side);
}

void StyleBoxFlat::draw(CanvasCommandList& list, const Rect2& rect) const {
    DrawStyleRect cmd;
    cmd.rect = rect.grown_sides(expand_margin[0], expand_margin[1], expand_margin[2], expand_margin[3]);
    if (!cmd.rect.has_area()) return;
    cmd.color = bg_color;
    cmd.filled = draw_center;
    for (int i = 0; i < 4; ++i) {
        cmd.border_widths[size_t(i)] = border_width[size_t(i)];
        cmd.corner_radii[size_t(i)] = corner_radius[size_t(i)];
    }
    cmd.border_color = border_color;
    cmd.corner_detail = corner_detail;
    cmd.anti_aliased = anti_aliased;
    cmd.aa_size = anti_aliasing_size;
    cmd.shadow_color = shadow_color;
    cmd.shadow_size = shadow_size;
    cmd.shadow_offset = shadow_offset;
    bool any_border =
        border_width[0] > 0 || border_width[1] > 0 || border_width[2] > 0 || border_width[3] > 0;
    bool any_shadow = shadow_size > 0 && shadow_color.a > 0;
    if ((!draw_center || bg_color.a <= 0.0f) && (!any_border || border_color.a <= 0.0f) && !any_shadow)
        return;
    list.draw_style_rect(std::move(cmd));
}

void StyleBoxTexture::draw(CanvasCommandList& list, const Rect2& rect) const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    DrawTextureRect cmd;
    cmd.texture = texture;
    cmd.rect = rect.grown_sides(expand_margin[0], expand_margin[1], expand_margin[2], expand_margin[3]);
    if (!cmd.rect.has_area()) return;
    const glm::vec2 tex_size(float(texture->width()), float(texture->height()));
    if (region.has_area()) cmd.uv = Rect2(region.position / tex_size, region.size / tex_size);
    cmd.modulate = modulate;
    bool nine =
        texture_margin[0] > 0 || texture_margin[1] > 0 || texture_margin[2] > 0 || texture_margin[3] > 0;
    cmd.stretch = nine || !draw_center ? TextureStretch::NinePatch : TextureStretch::Stretch;
    cmd.margins = texture_margin;
    cmd.draw_center = draw_center;
    list.draw_texture_rect(std::move(cmd));
}

}  // namespace platform
