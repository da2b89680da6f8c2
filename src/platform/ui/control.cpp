#include "platform/ui/control.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/gui.h"

namespace platform {

uint32_t Control::next_id_ = 1;

Control::Control(std::string name) : Node(std::move(name)), id_(next_id_++) {}

Control::~Control() = default;

Gui* Control::gui() const {
    return gui_;
}

void Control::canvas_changed() {
    if (gui_) gui_->_canvas_changed();
}

Control* Control::parent_control() const {
    return dynamic_cast<Control*>(parent());
}

glm::vec2 Control::parent_size() const {
    if (Control* p = parent_control()) return p->size_;
    if (Gui* g = gui()) {
        glm::vec2 s = g->viewport_size();
        if (CanvasLayer* layer = canvas_layer_of(this)) {
            glm::vec2 k = layer->scale();
            if (k.x != 0.0f && k.y != 0.0f) s /= k;
        }
        return s;
    }
    return {0, 0};
}

// ------------------------------------------------------------------ placement

namespace {
// Placement from a NaN or an infinity would poison every rectangle below; such calls are ignored.
bool finite(float v) {
    return std::isfinite(v);
}
bool finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void Control::set_anchor(UiSide side, float value) {
    if (!finite(value)) return;
    anchors_[int(side)] = value;
    update_layout();
}

void Control::set_offset(UiSide side, float value) {
    if (!finite(value)) return;
    offsets_[int(side)] = value;
    update_layout();
}

void Control::set_anchors(float left, float top, float right, float bottom) {
    if (!finite(glm::vec2(left, top)) || !finite(glm::vec2(right, bottom))) return;
    anchors_ = {left, top, right, bottom};
    update_layout();
}

void Control::set_offsets(float left, float top, float right, float bottom) {
    if (!finite(glm::vec2(left, top)) || !finite(glm::vec2(right, bottom))) return;
    offsets_ = {left, top, right, bottom};
    update_layout();
}

namespace {
std::array<float, 4> preset_anchors(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::TopLeft:
            return {0, 0, 0, 0};
        case LayoutPreset::TopRight:
            return {1, 0, 1, 0};
        case LayoutPreset::BottomLeft:
            return {0, 1, 0, 1};
        case LayoutPreset::BottomRight:
            return {1, 1, 1, 1};
        case LayoutPreset::CenterLeft:
            return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::CenterTop:
            return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::CenterRight:
            return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::CenterBottom:
            return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::Center:
            return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::LeftWide:
            return {0, 0, 0, 1};
        case LayoutPreset::TopWide:
            return {0, 0, 1, 0};
        case LayoutPreset::RightWide:
            return {1, 0, 1, 1};
        case LayoutPreset::BottomWide:
            return {0, 1, 1, 1};
        case LayoutPreset::VCenterWide:
            return {0.5f, 0, 0.5f, 1};
        case LayoutPreset::HCenterWide:
            return {0, 0.5f, 1, 0.5f};
        case LayoutPreset::FullRect:
            return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

// Offsets along one axis that keep `extent` under the anchors `lo`, `hi`.
std::pair<float, float> preset_offsets(float lo, float hi, float extent, float margin) {
    if (lo == hi) {
        if (lo == 0.0f) return {margin, margin + extent};
        if (lo == 1.0f) return {-margin - extent, -margin};
        return {-extent * 0.5f, extent * 0.5f};
    }
    return {margin, -margin};
}
}  // namespace

void Control::set_anchors_preset(LayoutPreset preset) {
    anchors_ = preset_anchors(preset);
    update_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    const glm::vec2 keep = size_;
    anchors_ = preset_anchors(preset);
    auto [l, r] = preset_offsets(anchors_[0], anchors_[2], keep.x, margin);
    auto [t, b] = preset_offsets(anchors_[1], anchors_[3], keep.y, margin);
    offsets_ = {l, t, r, b};
    update_layout();
}

void Control::set_grow_direction(GrowDirection horizontal, GrowDirection vertical) {
    grow_h_ = horizontal;
    grow_v_ = vertical;
    update_layout();
}

void Control::set_position(glm::vec2 p) {
    if (!finite(p)) return;
    const glm::vec2 ps = parent_size();
    offsets_[0] = p.x - anchors_[0] * ps.x;
    offsets_[2] = p.x + size_.x - anchors_[2] * ps.x;
    offsets_[1] = p.y - anchors_[1] * ps.y;
    offsets_[3] = p.y + size_.y - anchors_[3] * ps.y;
    update_layout();
}

void Control::set_size(glm::vec2 s) {
    if (!finite(s)) return;
    s = glm::max(s, combined_minimum_size());
    const glm::vec2 ps = parent_size();
    offsets_[2] = position_.x + s.x - anchors_[2] * ps.x;
    offsets_[3] = position_.y + s.y - anchors_[3] * ps.y;
    update_layout();
}

void Control::set_rect(const Rect2& r) {
    if (!finite(r.position) || !finite(r.size)) return;
    const glm::vec2 ps = parent_size();
    const glm::vec2 s = r.size;  // update_layout grows it to the minimum
    offsets_ = {r.position.x - anchors_[0] * ps.x, r.position.y - anchors_[1] * ps.y,
                r.position.x + s.x - anchors_[2] * ps.x, r.position.y + s.y - anchors_[3] * ps.y};
    update_layout();
}

void Control::set_global_position(glm::vec2 p) {
    if (!finite(p)) return;
    Transform2D parent_xf;
    if (Control* pc = parent_control()) {
        parent_xf = pc->global_transform();
    } else if (CanvasLayer* layer = canvas_layer_of(this)) {
        parent_xf = layer->transform();
    }
    set_position(parent_xf.affine_inverse().xform(p));
}

void Control::set_custom_minimum_size(glm::vec2 s) {
    if (!finite(s)) return;
    custom_minimum_size_ = glm::max(s, glm::vec2(0.0f));
    update_minimum_size();
    update_layout();
}

void Control::set_h_size_flags(int f) {
    h_size_flags_ = f;
    update_minimum_size();
}
void Control::set_v_size_flags(int f) {
    v_size_flags_ = f;
    update_minimum_size();
}
void Control::set_stretch_ratio(float r) {
    stretch_ratio_ = std::max(0.0f, r);
    update_minimum_size();
}

namespace {
// Grows a span that is below its minimum in the control's grow direction.
void grow_span(float& start, float& extent, float min_extent, GrowDirection dir) {
    if (extent >= min_extent) return;
    const float extra = min_extent - extent;
    if (dir == GrowDirection::Begin) start -= extra;
    if (dir == GrowDirection::Both) start -= extra * 0.5f;
    extent = min_extent;
}
}  // namespace

void Control::update_layout() {
    // Placed from outside the Gui's own pass (a setter, a container sorting on its own): the pass
    // runs at the next update as well, so containers above have the last word as before.
    if (gui_ && !gui_->_laying_out()) gui_->_layout_changed();
    const glm::vec2 ps = parent_size();
    float l = anchors_[0] * ps.x + offsets_[0];
    float t = anchors_[1] * ps.y + offsets_[1];
    float w = anchors_[2] * ps.x + offsets_[2] - l;
    float h = anchors_[3] * ps.y + offsets_[3] - t;
    grow_span(l, w, combined_minimum_size().x, grow_h_);
    // The minimum height may depend on the width (wrapped text): ask it at the new width.
    const glm::vec2 old_size = size_;
    size_.x = std::max(0.0f, w);
    const float min_h = combined_minimum_size().y;
    size_ = old_size;
    grow_span(t, h, min_h, grow_v_);
    set_rect_internal({l, t}, {std::max(0.0f, w), std::max(0.0f, h)});
    layout_children();
}

void Control::set_rect_internal(glm::vec2 pos, glm::vec2 size) {
    if (pos != position_) canvas_changed();
    position_ = pos;
    if (size.x != size_.x && minimum_size_depends_on_width()) {
        for (Control* c = parent_control(); c; c = c->parent_control())
            c->min_valid_ = false;
    }
    if (size != size_) {
        size_ = size;
        queue_redraw();
        resized.emit();
    }
}

void Control::layout_children() {
    // By index: a `resized` handler may add children while this runs.
    for (size_t i = 0; i < child_count(); ++i) {
        if (auto* c = dynamic_cast<Control*>(child(i))) c->update_layout();
    }
}

glm::vec2 Control::combined_minimum_size() const {
    if (!min_valid_ || (min_width_key_ != size_.x && minimum_size_depends_on_width())) {
        min_cache_ = glm::max(custom_minimum_size_, minimum_size());
        min_valid_ = true;
        min_width_key_ = size_.x;
    }
    return min_cache_;
}

void Control::update_minimum_size() {
    queue_redraw();
    if (gui_) gui_->_layout_changed();
    // A container's minimum is made of its children's.
    for (Control* c = this; c; c = c->parent_control())
        c->min_valid_ = false;
    minimum_size_changed.emit();
}

Transform2D Control::global_transform() const {
    if (Control* pc = parent_control()) return pc->global_transform() * local_transform();
    if (CanvasLayer* layer = canvas_layer_of(this)) return layer->transform() * local_transform();
    return local_transform();
}

// ------------------------------------------------------------------ visibility and drawing

void Control::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (gui_) {
        gui_->_layout_changed();
        gui_->_canvas_changed();
    }
    if (!v) {
        if (Gui* g = gui()) g->_node_hidden(this);
    }
    if (Control* pc = parent_control()) {
        pc->update_minimum_size();
        pc->layout_children();
    }
    visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const Control*>(n)) {
            if (!c->visible_) return false;
        } else if (auto* l = dynamic_cast<const CanvasLayer*>(n)) {
            if (!l->is_visible()) return false;
        }
    }
    return true;
}

const CanvasCommandList& Control::draw_list() {
    if (redraw_) {
        redraw_ = false;
        own_list_.clear();
        own_list_.set_owner(id_);
        draw(own_list_);
        if (draw_callback_) draw_callback_(own_list_, *this);
    }
    return own_list_;
}

// ------------------------------------------------------------------ input and focus

glm::vec2 Control::local_mouse_position() const {
    Gui* g = gui();
    return to_local(g ? g->pointer_position() : glm::vec2(0.0f));
}

bool Control::is_hovered() const {
    Gui* g = gui();
    return g && g->hovered() == this;
}

void Control::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    if (m == FocusMode::None) release_focus();
}

bool Control::can_take_focus() const {
    return focus_mode_ != FocusMode::None && is_inside_tree() && is_visible_in_tree();
}

void Control::grab_focus() {
    if (!can_take_focus()) return;
    if (Gui* g = gui()) g->set_focus(this);
}

void Control::release_focus() {
    if (Gui* g = gui(); g && g->focus_owner() == this) g->set_focus(nullptr);
}

bool Control::has_focus() const {
    Gui* g = gui();
    return g && g->focus_owner() == this;
}

const Value& Control::get_meta(const std::string& name) const {
    static const Value null_value;
    auto it = meta_.find(name);
    return it == meta_.end() ? null_value : it->second;
}

// ------------------------------------------------------------------ theme

void Control::set_theme(ThemePtr theme) {
    theme_ = std::move(theme);
    std::function<void(Control*)> refresh = [&](Control* c) {
        c->theme_changed();
        c->update_minimum_size();
        for (const auto& child : c->children())
            if (auto* cc = dynamic_cast<Control*>(child.get())) refresh(cc);
    };
    refresh(this);
}

void Control::add_theme_stylebox_override(const std::string& name, StyleBoxPtr s) {
    overrides_.styles[name] = std::move(s);
    theme_changed();
    update_minimum_size();
}
void Control::add_theme_color_override(const std::string& name, const glm::vec4& c) {
    overrides_.colors[name] = c;
    theme_changed();
}
void Control::add_theme_constant_override(const std::string& name, float v) {
    overrides_.constants[name] = v;
    theme_changed();
    update_minimum_size();
}
void Control::add_theme_font_override(const std::string& name, FontPtr f) {
    overrides_.fonts[name] = std::move(f);
    theme_changed();
    update_minimum_size();
}
void Control::add_theme_font_size_override(const std::string& name, int s) {
    overrides_.font_sizes[name] = s;
    theme_changed();
    update_minimum_size();
}
namespace {
template <class Map>
bool erase_override(Map& m, const std::string& name) {
    return m.erase(name) != 0;
}
}  // namespace

bool Control::remove_theme_stylebox_override(const std::string& name) {
    if (!erase_override(overrides_.styles, name)) return false;
    theme_changed();
    update_minimum_size();
    return true;
}
bool Control::remove_theme_color_override(const std::string& name) {
    if (!erase_override(overrides_.colors, name)) return false;
    theme_changed();
    return true;
}
bool Control::remove_theme_constant_override(const std::string& name) {
    if (!erase_override(overrides_.constants, name)) return false;
    theme_changed();
    update_minimum_size();
    return true;
}
bool Control::remove_theme_font_override(const std::string& name) {
    if (!erase_override(overrides_.fonts, name)) return false;
    theme_changed();
    update_minimum_size();
    return true;
}
bool Control::remove_theme_font_size_override(const std::string& name) {
    if (!erase_override(overrides_.font_sizes, name)) return false;
    theme_changed();
    update_minimum_size();
    return true;
}

void Control::remove_theme_overrides() {
    overrides_ = {};
    theme_changed();
    update_minimum_size();
}

const ThemeItems* Control::find_theme_items(const std::function<bool(const ThemeItems&)>& has) const {
    if (has(overrides_)) return &overrides_;
    const char* types[2] = {theme_type(), theme_fallback_type()};
    for (const Node* n = this; n; n = n->parent()) {
        auto* c = dynamic_cast<const Control*>(n);
        if (!c || !c->theme_) continue;
        for (const char* type : types) {
            if (!type) continue;
            if (const ThemeItems* items = c->theme_->items(type); items && has(*items)) return items;
        }
    }
    for (const char* type : types) {
        if (!type) continue;
        if (const ThemeItems* items = Theme::fallback().items(type); items && has(*items)) return items;
    }
    return nullptr;
}

StyleBoxPtr Control::get_theme_stylebox(const std::string& name) const {
    auto has = [&](const ThemeItems& t) { return t.styles.count(name) != 0; };
    if (const ThemeItems* items = find_theme_items(has)) return items->styles.at(name);
    return nullptr;
}

glm::vec4 Control::get_theme_color(const std::string& name, const glm::vec4& fallback) const {
    auto has = [&](const ThemeItems& t) { return t.colors.count(name) != 0; };
    if (const ThemeItems* items = find_theme_items(has)) return items->colors.at(name);
    return fallback;
}

float Control::get_theme_constant(const std::string& name, float fallback) const {
    auto has = [&](const ThemeItems& t) { return t.constants.count(name) != 0; };
    if (const ThemeItems* items = find_theme_items(has)) return items->constants.at(name);
    return fallback;
}

FontPtr Control::get_theme_font(const std::string& name) const {
    auto has = [&](const ThemeItems& t) {
        auto it = t.fonts.find(name);
        return it != t.fonts.end() && it->second;
    };
    if (const ThemeItems* items = find_theme_items(has)) return items->fonts.at(name);
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const Control*>(n); c && c->theme_ && c->theme_->default_font)
            return c->theme_->default_font;
    }
    if (Theme::fallback().default_font) return Theme::fallback().default_font;
    return Font::default_font();
}

int Control::get_theme_font_size(const std::string& name) const {
    auto has = [&](const ThemeItems& t) {
        auto it = t.font_sizes.find(name);
        return it != t.font_sizes.end() && it->second > 0;
    };
    if (const ThemeItems* items = find_theme_items(has)) return items->font_sizes.at(name);
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const Control*>(n); c && c->theme_ && c->theme_->default_font_size > 0)
            return c->theme_->default_font_size;
    }
    return Theme::fallback().default_font_size > 0 ? Theme::fallback().default_font_size : 16;
}

// ------------------------------------------------------------------ tree

void Control::_platform_enter_tree() {
    gui_ = &Gui::of(*tree());
    gui_->_layers_changed();
    if (Control* pc = parent_control()) pc->update_minimum_size();
    update_layout();
    queue_redraw();
}

void Control::_platform_exit_tree() {
    if (Control* pc = parent_control()) pc->update_minimum_size();
    if (Gui* g = gui()) {
        g->_control_exiting(this);
        g->_layers_changed();
    }
    gui_ = nullptr;
}

}  // namespace platform
