#pragma once
// The simple drawing controls: a flat colour, a texture, a styled panel, and a text label.
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = "ColorRect", glm::vec4 color = glm::vec4(1.0f))
        : Control(std::move(name)), color_(color) {}
    const char* theme_type() const override { return "ColorRect"; }
    glm::vec4 color() const { return color_; }
    void set_color(const glm::vec4& c) {
        color_ = c;
        queue_redraw();
    }

protected:
    void draw(CanvasCommandList& list) override;

private:
    glm::vec4 color_;
};

enum class TextureStretchMode {
    Scale,               // fills the rectangle
    Tile,                // repeats at the texture's pixel size
    Keep,                // pixel size at the top-left
    KeepCentered,        // pixel size in the centre
    KeepAspect,          // as large as fits, aspect kept, at the top-left
    KeepAspectCentered,  // as large as fits, aspect kept, centred
    KeepAspectCovered,   // covers the rectangle, aspect kept, centred and cropped
};

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = "TextureRect") : Control(std::move(name)) {}
    const char* theme_type() const override { return "TextureRect"; }
    const TexturePtr& texture() const { return texture_; }
    void set_texture(TexturePtr t) {
        texture_ = std::move(t);
        queue_redraw();
        update_minimum_size();
    }
    TextureStretchMode stretch_mode() const { return stretch_; }
    void set_stretch_mode(TextureStretchMode m) {
        stretch_ = m;
        queue_redraw();
    }
    // When set, the texture's own size is not a minimum size (the control can be any size).
    bool ignores_texture_size() const { return ignore_size_; }
    void set_ignore_texture_size(bool on) {
        ignore_size_ = on;
        update_minimum_size();
    }
    void set_flip(bool h, bool v) {
        flip_h_ = h;
        flip_v_ = v;
        queue_redraw();
    }
    glm::vec2 minimum_size() const override;

protected:
    void draw(CanvasCommandList& list) override;

private:
    TexturePtr texture_;
    TextureStretchMode stretch_ = TextureStretchMode::Scale;
    bool ignore_size_ = false;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

// Draws its "panel" style box over its rectangle.
class Panel : public Control {
public:
    explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}
    const char* theme_type() const override { return "Panel"; }

protected:
    void draw(CanvasCommandList& list) override;
};

// Text in one font, size and colour, optionally outlined, aligned in the rectangle, wrapped at word
// boundaries and clipped. Theme items: font, font_size, font_color, font_outline_color, outline_size,
// line_spacing.
class Label : public Control {
public:
    explicit Label(std::string name = "Label", std::string text = {});
    const char* theme_type() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    HAlign horizontal_alignment() const { return h_align_; }
    VAlign vertical_alignment() const { return v_align_; }
    void set_horizontal_alignment(HAlign a) {
        h_align_ = a;
        queue_redraw();
    }
    void set_vertical_alignment(VAlign a) {
        v_align_ = a;
        queue_redraw();
    }
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    bool clip_text() const { return clip_text_; }
    void set_clip_text(bool on);

    // Shorthands for the theme overrides.
    void set_font(FontPtr f) { add_theme_font_override("font", std::move(f)); }
    void set_font_size(int s) { add_theme_font_size_override("font_size", s); }
    void set_font_color(const glm::vec4& c) { add_theme_color_override("font_color", c); }
    void set_outline(int size, const glm::vec4& color) {
        add_theme_constant_override("outline_size", float(size));
        add_theme_color_override("font_outline_color", color);
    }

    // The lines as drawn at the current width.
    std::vector<std::string> lines() const;
    int line_count() const { return int(lines().size()); }
    // Height of all lines at the current width.
    float content_height() const;
    glm::vec2 minimum_size() const override;

protected:
    void draw(CanvasCommandList& list) override;
    bool minimum_size_depends_on_width() const override { return autowrap_; }

private:
    std::string text_;
    HAlign h_align_ = HAlign::Left;
    VAlign v_align_ = VAlign::Top;
    bool autowrap_ = false;
    bool clip_text_ = false;
    // The last wrap, kept while text, font, size and width stay (layout asks for it many times).
    struct WrapCache {
        bool valid = false;
        const Font* font = nullptr;
        int size = 0;
        float width = 0.0f;
        std::vector<std::string> lines;
    };
    mutable WrapCache wrap_;
};

// Records a line of text with a control's theme font at a baseline (used by the widgets).
void draw_text_line(CanvasCommandList& list, const Font& font, glm::vec2 baseline, const std::string& text,
                    int size, const glm::vec4& color, int outline = 0,
                    const glm::vec4& outline_color = glm::vec4(0, 0, 0, 1));

}  // namespace platform
