#pragma once
// Containers place their visible child controls themselves (the children's anchors and offsets are
// overwritten): boxes stack them, a margin container insets them, a centre container centres them at
// their minimum size, a panel container draws a style box behind them, and a scroll container shows
// one child through a window that scrolls vertically.
//
// Along a box's axis each child gets its minimum size; children flagged EXPAND share what is left by
// their stretch ratios. Across, and in the other containers, a child fills the space (FILL) or keeps
// its minimum size at the start, centre or end (SHRINK_*).
#include <algorithm>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

class Container : public Control {
public:
    explicit Container(std::string name = "Container");
    // Places a child in a rectangle (this container's pixels) by its size flags.
    static void fit_child_in_rect(Control* child, const Rect2& rect);
    // Places a child at exactly this rectangle.
    static void place_child(Control* child, const Rect2& rect);
    // The visible child controls.
    std::vector<Control*> visible_children() const;

protected:
    void layout_children() override { sort_children(); }
    virtual void sort_children();
};

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
public:
    BoxContainer(std::string name, bool vertical);
    const char* theme_type() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }
    const char* theme_fallback_type() const override { return "BoxContainer"; }
    bool is_vertical() const { return vertical_; }
    BoxAlignment alignment() const { return align_; }
    void set_alignment(BoxAlignment a) {
        align_ = a;
        update_layout();
    }
    // Pixels between children (theme constant "separation").
    void set_separation(float px) { add_theme_constant_override("separation", px); }
    float separation() const { return get_theme_constant("separation", 4.0f); }
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    bool vertical_;
    BoxAlignment align_ = BoxAlignment::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(std::move(name), true) {}
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(std::move(name), false) {}
};

// Children in rows of `columns`, left to right then top to bottom. A column is as wide as its widest
// child's minimum and a row as high as its tallest; columns (rows) holding a child that expands
// horizontally (vertically) share the spare room equally. Theme constants h_separation, v_separation.
class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = "GridContainer", int columns = 1)
        : Container(std::move(name)), columns_(std::max(1, columns)) {}
    const char* theme_type() const override { return "GridContainer"; }
    int columns() const { return columns_; }
    void set_columns(int n) {
        columns_ = std::max(1, n);
        update_layout();
    }
    void set_separation(float h, float v) {
        add_theme_constant_override("h_separation", h);
        add_theme_constant_override("v_separation", v);
        update_layout();
    }
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    struct Tracks {
        std::vector<float> widths, heights;
        std::vector<bool> expand_col, expand_row;
    };
    Tracks measure(const std::vector<Control*>& kids) const;
    int columns_;
};

// Theme constants margin_left, margin_top, margin_right, margin_bottom.
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}
    const char* theme_type() const override { return "MarginContainer"; }
    void set_margins(float left, float top, float right, float bottom);
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    Rect2 inner() const;
};

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}
    const char* theme_type() const override { return "CenterContainer"; }
    glm::vec2 minimum_size() const override;

protected:
    void sort_children() override;
};

// Draws its "panel" style and places children in the style's content rectangle.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "PanelContainer") : Container(std::move(name)) {}
    const char* theme_type() const override { return "PanelContainer"; }
    glm::vec2 minimum_size() const override;

protected:
    void draw(CanvasCommandList& list) override;
    void sort_children() override;
};

// Scrolls its first visible child control vertically: the mouse wheel, dragging the content or the
// scroll bar, touch drags, and focus moving to a control inside all scroll it. Theme: styles scroll
// and grabber of the bar, constant bar_width.
class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");
    const char* theme_type() const override { return "ScrollContainer"; }

    float scroll_vertical() const { return scroll_; }
    void set_scroll_vertical(float px);
    float max_scroll() const;
    bool is_bar_visible() const { return max_scroll() > 0.0f; }
    // Scrolls the least that brings the control (somewhere inside) fully into view.
    void ensure_control_visible(Control* c);
    float wheel_step = 40.0f;  // px per wheel notch
    // A touch that drags further than this scrolls and no longer presses what it started on.
    static constexpr float TOUCH_SCROLL_DEADZONE = 8.0f;  // px
    glm::vec2 minimum_size() const override;

    Signal<float> scrolled;

    void gui_input(InputEvent& event) override;

protected:
    void draw(CanvasCommandList& list) override;
    void sort_children() override;
    void descendant_focused(Control* c) override { ensure_control_visible(c); }

private:
    Control* content() const;
    float bar_width() const { return get_theme_constant("bar_width", 8.0f); }
    Rect2 grabber_rect() const;

    float scroll_ = 0.0f;
    float touch_travel_ = 0.0f;  // how far the current touch has dragged, px
    enum class Drag { None, Content, Bar } drag_ = Drag::None;
    float drag_from_y_ = 0.0f;
    float drag_from_scroll_ = 0.0f;
};

}  // namespace platform
