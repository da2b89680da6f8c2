#include "platform/ui/basic_controls.h"

#include <algorithm>
#include <cmath>

namespace platform {

void draw_text_line(CanvasCommandList& list, const Font& font, glm::vec2 baseline, const std::string& text,
                    int size, const glm::vec4& color, int outline, const glm::vec4& outline_color) {
    if (text.empty()) return;
    // Whole pixels keep the glyphs sharp.
    baseline = glm::floor(baseline + glm::vec2(0.5f));
    for (DrawGlyphs& run : font.shape_line(baseline, text, size, color, outline, outline_color))
        list.draw_glyphs(std::move(run));
}

// ------------------------------------------------------------------ ColorRect, Panel

void ColorRect::draw(CanvasCommandList& list) {
    if (size().x > 0 && size().y > 0) list.draw_rect(Rect2({0, 0}, size()), color_);
}

void Panel::draw(CanvasCommandList& list) {
    if (StyleBoxPtr s = get_theme_stylebox("panel")) s->draw(list, Rect2({0, 0}, size()));
}

// ------------------------------------------------------------------ TextureRect

glm::vec2 TextureRect::minimum_size() const {
    if (!texture_ || ignore_size_) return {0, 0};
    return {float(texture_->width()), float(texture_->height())};
}

void TextureRect::draw(CanvasCommandList& list) {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    const glm::vec2 box = size();
    if (box.x <= 0 || box.y <= 0) return;
    const glm::vec2 tex(float(texture_->width()), float(texture_->height()));
    DrawTextureRect cmd;
    cmd.texture = texture_;
    cmd.rect = Rect2({0, 0}, box);
    switch (stretch_) {
        case TextureStretchMode::Scale:
            break;
        case TextureStretchMode::Tile:
            cmd.stretch = TextureStretch::Tile;
            break;
        case TextureStretchMode::Keep:
            cmd.rect = Rect2({0, 0}, tex);
            break;
        case TextureStretchMode::KeepCentered:
            cmd.rect = Rect2(glm::floor((box - tex) * 0.5f), tex);
            break;
        case TextureStretchMode::KeepAspect:
        case TextureStretchMode::KeepAspectCentered: {
            const float k = std::min(box.x / tex.x, box.y / tex.y);
            const glm::vec2 s = tex * k;
            cmd.rect = Rect2(stretch_ == TextureStretchMode::KeepAspect ? glm::vec2(0) : (box - s) * 0.5f, s);
            break;
        }
        case TextureStretchMode::KeepAspectCovered: {
            const float k = std::max(box.x / tex.x, box.y / tex.y);
            const glm::vec2 shown = box / (tex * k);  // fraction of the texture that fits
            cmd.uv = Rect2((glm::vec2(1.0f) - shown) * 0.5f, shown);
            break;
        }
    }
    if (flip_h_) {
        cmd.uv.position.x += cmd.uv.size.x;
        cmd.uv.size.x = -cmd.uv.size.x;
    }
    if (flip_v_) {
        cmd.uv.position.y += cmd.uv.size.y;
        cmd.uv.size.y = -cmd.uv.size.y;
    }
    list.draw_texture_rect(std::move(cmd));
}

// ------------------------------------------------------------------ Label

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    wrap_.valid = false;
    queue_redraw();
    update_minimum_size();
}

void Label::set_autowrap(bool on) {
    autowrap_ = on;
    queue_redraw();
    update_minimum_size();
}

void Label::set_clip_text(bool on) {
    clip_text_ = on;
    queue_redraw();
    update_minimum_size();
}

std::vector<std::string> Label::lines() const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    const float width = autowrap_ ? std::max(1.0f, size().x) : 0.0f;
    if (!wrap_.valid || wrap_.font != font.get() || wrap_.size != fs || wrap_.width != width) {
        wrap_.lines = font->wrap_lines(text_, fs, width);
        wrap_.font = font.get();
        wrap_.size = fs;
        wrap_.width = width;
        wrap_.valid = true;
    }
    return wrap_.lines;
}

float Label::content_height() const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    const float spacing = get_theme_constant("line_spacing");
    const size_t n = std::max<size_t>(1, lines().size());
    return float(n) * font->line_height(fs) + float(n - 1) * spacing;
}

glm::vec2 Label::minimum_size() const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    if (autowrap_) return {1.0f, clip_text_ ? font->line_height(fs) : content_height()};
    if (clip_text_) return {0.0f, font->line_height(fs)};
    glm::vec2 s = font->string_size(text_, fs);
    const size_t n = std::max<size_t>(1, lines().size());
    s.y += float(n - 1) * get_theme_constant("line_spacing");
    return s;
}

void Label::draw(CanvasCommandList& list) {
    if (text_.empty()) return;
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    const glm::vec4 color = get_theme_color("font_color");
    const int outline = int(get_theme_constant("outline_size"));
    const glm::vec4 outline_color = get_theme_color("font_outline_color", {0, 0, 0, 1});
    const float spacing = get_theme_constant("line_spacing");
    const float lh = font->line_height(fs);
    const auto ls = lines();
    const float total = float(ls.size()) * lh + float(ls.size() - 1) * spacing;
    float y = 0.0f;
    if (v_align_ == VAlign::Center) y = (size().y - total) * 0.5f;
    if (v_align_ == VAlign::Bottom) y = size().y - total;
    if (clip_text_) list.push_clip(Rect2({0, 0}, size()));
    for (const std::string& line : ls) {
        const float w = font->string_width(line, fs);
        float x = 0.0f;
        if (h_align_ == HAlign::Center) x = (size().x - w) * 0.5f;
        if (h_align_ == HAlign::Right) x = size().x - w;
        draw_text_line(list, *font, {x, y + font->ascent(fs)}, line, fs, color, outline, outline_color);
        y += lh + spacing;
    }
    if (clip_text_) list.pop_clip();
}

}  // namespace platform
