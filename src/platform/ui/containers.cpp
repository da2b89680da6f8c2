#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_events.h"
#include "platform/ui/gui.h"

namespace platform {

// ------------------------------------------------------------------ Container

Container::Container(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

std::vector<Control*> Container::visible_children() const {
    std::vector<Control*> out;
    for (const auto& child : children())
        if (auto* c = dynamic_cast<Control*>(child.get()); c && c->is_visible()) out.push_back(c);
    return out;
}

namespace {
void fit_axis(float start, float extent, float min, int flags, float& out_start, float& out_extent) {
    if (flags & size_flags::FILL) {
        out_start = start;
        out_extent = std::max(extent, min);
        return;
    }
    out_extent = min;
    out_start = start;
    if (flags & size_flags::SHRINK_CENTER)
        out_start = start + std::floor((extent - min) * 0.5f);
    else if (flags & size_flags::SHRINK_END)
        out_start = start + extent - min;
}
}  // namespace

void Container::place_child(Control* child, const Rect2& rect) {
    child->anchors_ = {0, 0, 0, 0};
    child->offsets_ = {rect.position.x, rect.position.y, rect.end().x, rect.end().y};
    child->update_layout();
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    const glm::vec2 min = child->combined_minimum_size();
    float x, w, y, h;
    fit_axis(rect.position.x, rect.size.x, min.x, child->h_size_flags(), x, w);
    fit_axis(rect.position.y, rect.size.y, min.y, child->v_size_flags(), y, h);
    place_child(child, Rect2(x, y, w, h));
}

void Container::sort_children() {
    for (Control* c : visible_children())
        fit_child_in_rect(c, Rect2({0, 0}, size()));
}

// ------------------------------------------------------------------ BoxContainer

BoxContainer::BoxContainer(std::string name, bool vertical)
    : Container(std::move(name)), vertical_(vertical) {}

glm::vec2 BoxContainer::minimum_size() const {
    const auto kids = visible_children();
    glm::vec2 s(0.0f);
    for (Control* c : kids) {
        glm::vec2 m = c->combined_minimum_size();
        if (vertical_) {
            s.y += m.y;
            s.x = std::max(s.x, m.x);
        } else {
            s.x += m.x;
            s.y = std::max(s.y, m.y);
        }
    }
    if (kids.size() > 1) (vertical_ ? s.y : s.x) += separation() * float(kids.size() - 1);
    return s;
}

void BoxContainer::sort_children() {
    const auto kids = visible_children();
    if (kids.empty()) return;
    const int axis = vertical_ ? 1 : 0;
    const float sep = separation();
    const float avail = size()[axis];
    float min_total = sep * float(kids.size() - 1);
    float ratio_total = 0.0f;
    std::vector<float> extents;
    for (Control* c : kids) {
        const float m = c->combined_minimum_size()[axis];
        extents.push_back(m);
        min_total += m;
        const int flags = vertical_ ? c->v_size_flags() : c->h_size_flags();
        if (flags & size_flags::EXPAND) ratio_total += c->stretch_ratio();
    }
    float extra = std::max(0.0f, avail - min_total);
    // Children that expand take the spare room by their ratios; a child whose share would fall below
    // its minimum keeps the minimum and the rest is shared again among the others.
    if (ratio_total > 0.0f && extra > 0.0f) {
        std::vector<bool> fixed(kids.size(), false);
        float expandable_min = 0.0f;
        for (size_t i = 0; i < kids.size(); ++i) {
            const int flags = vertical_ ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
            if (flags & size_flags::EXPAND)
                expandable_min += extents[i];
            else
                fixed[i] = true;
        }
        float pool = extra + expandable_min;
        bool again = true;
        while (again) {
            again = false;
            float ratios = 0.0f;
            for (size_t i = 0; i < kids.size(); ++i)
                if (!fixed[i]) ratios += kids[i]->stretch_ratio();
            if (ratios <= 0.0f) break;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (fixed[i]) continue;
                const float share = pool * kids[i]->stretch_ratio() / ratios;
                if (share < kids[i]->combined_minimum_size()[axis]) {
                    fixed[i] = true;
                    pool -= kids[i]->combined_minimum_size()[axis];
                    again = true;
                    break;
                }
            }
            if (!again) {
                for (size_t i = 0; i < kids.size(); ++i)
                    if (!fixed[i]) extents[i] = pool * kids[i]->stretch_ratio() / ratios;
            }
        }
        extra = 0.0f;
    }
    float pos = 0.0f;
    if (align_ == BoxAlignment::Center) pos = std::floor(extra * 0.5f);
    if (align_ == BoxAlignment::End) pos = extra;
    for (size_t i = 0; i < kids.size(); ++i) {
        Rect2 r;
        if (vertical_)
            r = Rect2(0.0f, pos, size().x, extents[i]);
        else
            r = Rect2(pos, 0.0f, extents[i], size().y);
        fit_child_in_rect(kids[i], r);
        pos += extents[i] + sep;
    }
}

// ------------------------------------------------------------------ GridContainer

GridContainer::Tracks GridContainer::measure(const std::vector<Control*>& kids) const {
    Tracks t;
    const size_t cols = size_t(columns_);
    const size_t rows = (kids.size() + cols - 1) / cols;
    t.widths.assign(std::min(cols, kids.size()), 0.0f);
    t.heights.assign(rows, 0.0f);
    t.expand_col.assign(t.widths.size(), false);
    t.expand_row.assign(rows, false);
    for (size_t i = 0; i < kids.size(); ++i) {
        const glm::vec2 m = kids[i]->combined_minimum_size();
        const size_t c = i % cols, r = i / cols;
        t.widths[c] = std::max(t.widths[c], m.x);
        t.heights[r] = std::max(t.heights[r], m.y);
        if (kids[i]->h_size_flags() & size_flags::EXPAND) t.expand_col[c] = true;
        if (kids[i]->v_size_flags() & size_flags::EXPAND) t.expand_row[r] = true;
    }
    return t;
}

glm::vec2 GridContainer::minimum_size() const {
    const auto kids = visible_children();
    if (kids.empty()) return {0, 0};
    const Tracks t = measure(kids);
    glm::vec2 s(0.0f);
    for (float w : t.widths)
        s.x += w;
    for (float h : t.heights)
        s.y += h;
    s.x += get_theme_constant("h_separation", 4.0f) * float(t.widths.size() - 1);
    s.y += get_theme_constant("v_separation", 4.0f) * float(t.heights.size() - 1);
    return s;
}

void GridContainer::sort_children() {
    const auto kids = visible_children();
    if (kids.empty()) return;
    Tracks t = measure(kids);
    const float hsep = get_theme_constant("h_separation", 4.0f),
                vsep = get_theme_constant("v_separation", 4.0f);
    auto share = [](std::vector<float>& tracks, const std::vector<bool>& expand, float avail) {
        float used = 0.0f;
        int n = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            used += tracks[i];
            n += expand[i] ? 1 : 0;
        }
        const float extra = avail - used;
        if (n == 0 || extra <= 0.0f) return;
        for (size_t i = 0; i < tracks.size(); ++i)
            if (expand[i]) tracks[i] += extra / float(n);
    };
    share(t.widths, t.expand_col, size().x - hsep * float(t.widths.size() - 1));
    share(t.heights, t.expand_row, size().y - vsep * float(t.heights.size() - 1));
    const size_t cols = size_t(columns_);
    float y = 0.0f;
    for (size_t r = 0; r < t.heights.size(); ++r) {
        float x = 0.0f;
        for (size_t c = 0; c < t.widths.size(); ++c) {
            const size_t i = r * cols + c;
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], Rect2(x, y, t.widths[c], t.heights[r]));
            x += t.widths[c] + hsep;
        }
        y += t.heights[r] + vsep;
    }
}

// ------------------------------------------------------------------ MarginContainer

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
    update_layout();
}

Rect2 MarginContainer::inner() const {
    return Rect2({0, 0}, size())
        .grown_sides(-get_theme_constant("margin_left"), -get_theme_constant("margin_top"),
                     -get_theme_constant("margin_right"), -get_theme_constant("margin_bottom"));
}

glm::vec2 MarginContainer::minimum_size() const {
    glm::vec2 s(0.0f);
    for (Control* c : visible_children())
        s = glm::max(s, c->combined_minimum_size());
    return s + glm::vec2(get_theme_constant("margin_left") + get_theme_constant("margin_right"),
                         get_theme_constant("margin_top") + get_theme_constant("margin_bottom"));
}

void MarginContainer::sort_children() {
    const Rect2 r = inner();
    for (Control* c : visible_children())
        fit_child_in_rect(c, r);
}

// ------------------------------------------------------------------ CenterContainer

glm::vec2 CenterContainer::minimum_size() const {
    glm::vec2 s(0.0f);
    for (Control* c : visible_children())
        s = glm::max(s, c->combined_minimum_size());
    return s;
}

void CenterContainer::sort_children() {
    for (Control* c : visible_children()) {
        const glm::vec2 m = c->combined_minimum_size();
        place_child(c, Rect2(glm::floor((size() - m) * 0.5f), m));
    }
}

// ------------------------------------------------------------------ PanelContainer

glm::vec2 PanelContainer::minimum_size() const {
    glm::vec2 s(0.0f);
    for (Control* c : visible_children())
        s = glm::max(s, c->combined_minimum_size());
    StyleBoxPtr st = get_theme_stylebox("panel");
    return s + (st ? st->minimum_size() : glm::vec2(0.0f));
}

void PanelContainer::draw(CanvasCommandList& list) {
    if (StyleBoxPtr s = get_theme_stylebox("panel")) s->draw(list, Rect2({0, 0}, size()));
}

void PanelContainer::sort_children() {
    StyleBoxPtr st = get_theme_stylebox("panel");
    const Rect2 r = st ? st->content_rect(Rect2({0, 0}, size())) : Rect2({0, 0}, size());
    for (Control* c : visible_children())
        fit_child_in_rect(c, r);
}

// ------------------------------------------------------------------ ScrollContainer

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Stop);
}

Control* ScrollContainer::content() const {
    auto kids = visible_children();
    return kids.empty() ? nullptr : kids.front();
}

glm::vec2 ScrollContainer::minimum_size() const {
    // Only the width: the height is what scrolls.
    Control* c = content();
    return {c ? c->combined_minimum_size().x + bar_width() : 0.0f, 0.0f};
}

float ScrollContainer::max_scroll() const {
    Control* c = content();
    if (!c) return 0.0f;
    return std::max(0.0f, c->combined_minimum_size().y - size().y);
}

void ScrollContainer::set_scroll_vertical(float px) {
    if (!std::isfinite(px)) return;
    px = std::clamp(px, 0.0f, max_scroll());
    if (px == scroll_) return;
    scroll_ = px;
    sort_children();
    queue_redraw();
    scrolled.emit(scroll_);
}

void ScrollContainer::sort_children() {
    Control* c = content();
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
    for (Control* other : visible_children())
        if (other != c) fit_child_in_rect(other, Rect2({0, 0}, size()));
    if (!c) return;
    const float bar = is_bar_visible() ? bar_width() + 2.0f : 0.0f;
    const float h = std::max(size().y, c->combined_minimum_size().y);
    place_child(c, Rect2(0.0f, -scroll_, size().x - bar, h));
    queue_redraw();
}

void ScrollContainer::ensure_control_visible(Control* target) {
    if (!target || !is_ancestor_of(target)) return;
    // Both rectangles in this container's pixels (the scroll is already in the child's position).
    const Transform2D to_here = global_transform().affine_inverse() * target->global_transform();
    const Rect2 r = to_here.xform_rect(Rect2({0, 0}, target->size()));
    if (r.position.y < 0.0f)
        set_scroll_vertical(scroll_ + r.position.y);
    else if (r.end().y > size().y)
        set_scroll_vertical(scroll_ + std::min(r.position.y, r.end().y - size().y));
}

Rect2 ScrollContainer::grabber_rect() const {
    const float total = size().y + max_scroll();
    const float gh = std::max(20.0f, size().y * size().y / std::max(total, 1.0f));
    const float m = max_scroll();
    const float gy = m > 0.0f ? (size().y - gh) * scroll_ / m : 0.0f;
    return Rect2(size().x - bar_width(), gy, bar_width(), std::min(gh, size().y));
}

void ScrollContainer::draw(CanvasCommandList& list) {
    if (!is_bar_visible()) return;
    if (StyleBoxPtr s = get_theme_stylebox("scroll"))
        s->draw(list, Rect2(size().x - bar_width(), 0.0f, bar_width(), size().y));
    if (StyleBoxPtr g = get_theme_stylebox("grabber")) g->draw(list, grabber_rect());
}

void ScrollContainer::gui_input(InputEvent& event) {
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        if (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN) {
            if (!mb->pressed || max_scroll() <= 0.0f) return;
            const float f = std::isfinite(mb->factor) && mb->factor > 0.0f ? mb->factor : 1.0f;
            set_scroll_vertical(scroll_ + (mb->button == MOUSE_WHEEL_UP ? -1.0f : 1.0f) * wheel_step * f);
            event.handled = true;
            return;
        }
        // Fingers scroll through their touch and drag events; the mouse copies of them are left.
        if (mb->button != MOUSE_LEFT || mb->from_touch) return;
        if (mb->pressed) {
            const bool on_bar = is_bar_visible() && mb->position.x >= size().x - bar_width();
            drag_ = on_bar ? Drag::Bar : Drag::Content;
            drag_from_y_ = mb->position.y;
            drag_from_scroll_ = scroll_;
            if (on_bar && !grabber_rect().has_point(mb->position)) {
                // A click on the bar's track jumps the grabber there.
                const float gh = grabber_rect().size.y;
                const float span = std::max(1.0f, size().y - gh);
                set_scroll_vertical((mb->position.y - gh * 0.5f) / span * max_scroll());
                drag_from_scroll_ = scroll_;
            }
        } else {
            drag_ = Drag::None;
        }
        event.handled = true;
        return;
    }
    if (auto* mm = event_as<MouseMotionEvent>(event)) {
        if (drag_ == Drag::None || mm->from_touch) return;
        const float dy = mm->position.y - drag_from_y_;
        if (drag_ == Drag::Content) {
            set_scroll_vertical(drag_from_scroll_ - dy);
        } else {
            const float span = std::max(1.0f, size().y - grabber_rect().size.y);
            set_scroll_vertical(drag_from_scroll_ + dy / span * max_scroll());
        }
        event.handled = true;
        return;
    }
    if (auto* t = event_as<TouchEvent>(event)) {
        if (t->pressed) touch_travel_ = 0.0f;
        return;
    }
    if (auto* d = event_as<DragEvent>(event)) {
        if (max_scroll() <= 0.0f || !std::isfinite(d->relative.y)) return;
        const bool was_scrolling = touch_travel_ > TOUCH_SCROLL_DEADZONE;
        touch_travel_ += std::fabs(d->relative.y);
        set_scroll_vertical(scroll_ - d->relative.y);
        if (!was_scrolling && touch_travel_ > TOUCH_SCROLL_DEADZONE) {
            if (Gui* g = gui()) g->cancel_presses_under(this);
        }
        event.handled = true;
    }
}

}  // namespace platform
