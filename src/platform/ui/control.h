#pragma once
// Control: the base of every interface element. Controls form a tree whose child order is the draw
// order (later children draw over earlier ones and are hit first).
//
// Placement: each side has an anchor (0..1 of the parent's size) and a pixel offset from that anchor,
// so a control can stick to a corner, the centre or stretch with its parent. A control's parent is
// another control, or anything else (a CanvasLayer, a plain node), which stands for the whole
// viewport. Containers place their children themselves.
//
// Drawing is retained: a control records its own drawing (`draw`, then the custom draw callback)
// once into its own command list and keeps it until `queue_redraw`; the Gui composes the lists of
// visible controls into the canvas layers each frame under their transforms, clips and modulates.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/core/value.h"
#include "platform/render/canvas.h"
#include "platform/ui/theme.h"

namespace platform {

class Gui;
class CanvasLayer;

enum class MouseFilter { Stop, Pass, Ignore };
enum class FocusMode { None, Click, All };
enum class FocusDirection { Left = 0, Up = 1, Right = 2, Down = 3 };
enum class GrowDirection { Begin, End, Both };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum class LayoutPreset {
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    CenterLeft,
    CenterTop,
    CenterRight,
    CenterBottom,
    Center,
    LeftWide,
    TopWide,
    RightWide,
    BottomWide,
    VCenterWide,
    HCenterWide,
    FullRect,
};

// How a container sizes a child along one axis.
namespace size_flags {
enum : int {
    SHRINK_BEGIN = 0,
    FILL = 1,
    EXPAND = 2,
    EXPAND_FILL = 3,
    SHRINK_CENTER = 4,
    SHRINK_END = 8,
};
}

class Control : public Node {
public:
    explicit Control(std::string name = "Control");
    ~Control() override;

    // A number unique to this control, written into the commands it draws.
    uint32_t id() const { return id_; }
    // The type whose theme items this control uses ("Control", "Button", ...).
    virtual const char* theme_type() const { return "Control"; }
    // A second type looked up when the first has no such item ("Button" for a CheckButton).
    virtual const char* theme_fallback_type() const { return nullptr; }

    // ---- placement
    float anchor(UiSide side) const { return anchors_[int(side)]; }
    float offset(UiSide side) const { return offsets_[int(side)]; }
    void set_anchor(UiSide side, float value);
    void set_offset(UiSide side, float value);
    void set_anchors(float left, float top, float right, float bottom);
    void set_offsets(float left, float top, float right, float bottom);
    // Anchors only; the offsets stay (so the rectangle may move).
    void set_anchors_preset(LayoutPreset preset);
    // Anchors and offsets: keeps the current size, placed at the preset (wide presets stretch),
    // `margin` pixels in from the parent's edges.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    void set_grow_direction(GrowDirection horizontal, GrowDirection vertical);

    // Position of the top-left corner in the parent's coordinates and size; setting them rewrites
    // the offsets under the current anchors.
    glm::vec2 position() const { return position_; }
    glm::vec2 size() const { return size_; }
    Rect2 rect() const { return {position_, size_}; }
    void set_position(glm::vec2 p);
    void set_size(glm::vec2 s);
    void set_rect(const Rect2& r);
    glm::vec2 global_position() const { return global_transform().origin; }
    void set_global_position(glm::vec2 p);
    // The canvas-space box around the control (its transformed rectangle).
    Rect2 global_rect() const { return global_transform().xform_rect(Rect2({0, 0}, size_)); }

    glm::vec2 custom_minimum_size() const { return custom_minimum_size_; }
    void set_custom_minimum_size(glm::vec2 s);
    // The content's own minimum (text, children of a container); 0 for a plain control.
    virtual glm::vec2 minimum_size() const { return {0, 0}; }
    // The larger of the custom and the content minimum; kept until update_minimum_size (or, for
    // content that depends on the width, a new width).
    glm::vec2 combined_minimum_size() const;

    int h_size_flags() const { return h_size_flags_; }
    int v_size_flags() const { return v_size_flags_; }
    void set_h_size_flags(int f);
    void set_v_size_flags(int f);
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r);

    // ---- transform (about the pivot, in local pixels)
    glm::vec2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(glm::vec2 p) {
        pivot_ = p;
        canvas_changed();
    }
    glm::vec2 scale() const { return scale_; }
    void set_scale(glm::vec2 s) {
        scale_ = s;
        canvas_changed();
    }
    float rotation() const { return rotation_; }  // radians, clockwise on screen
    void set_rotation(float r) {
        rotation_ = r;
        canvas_changed();
    }
    Transform2D local_transform() const {
        return Transform2D::from_parts(position_, rotation_, scale_, pivot_);
    }
    Transform2D global_transform() const;
    glm::vec2 to_local(glm::vec2 canvas_point) const {
        return global_transform().affine_inverse().xform(canvas_point);
    }

    // ---- visibility and colour
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every control or layer above it.
    bool is_visible_in_tree() const;
    glm::vec4 modulate() const { return modulate_; }  // this control and its children
    void set_modulate(const glm::vec4& m) {
        modulate_ = m;
        canvas_changed();
    }
    glm::vec4 self_modulate() const { return self_modulate_; }  // this control only
    void set_self_modulate(const glm::vec4& m) {
        self_modulate_ = m;
        canvas_changed();
    }
    bool clip_contents() const { return clip_contents_; }
    void set_clip_contents(bool c) {
        clip_contents_ = c;
        canvas_changed();
    }

    // ---- drawing
    using DrawCallback = std::function<void(CanvasCommandList&, Control&)>;
    // Called after the control's own drawing, in local pixels, whenever it is redrawn.
    void set_draw_callback(DrawCallback cb) {
        draw_callback_ = std::move(cb);
        queue_redraw();
    }
    void queue_redraw() {
        redraw_ = true;
        canvas_changed();
    }
    bool is_redraw_queued() const { return redraw_; }
    // The control's own recorded drawing (re-recorded first when a redraw is queued).
    const CanvasCommandList& draw_list();

    // ---- input
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    // Local point inside the control (the rectangle by default).
    virtual bool has_point(glm::vec2 local) const { return Rect2({0, 0}, size_).has_point(local); }
    // Events for this control: mouse and touch positions are in its local pixels. Mark the event
    // handled to stop it.
    virtual void gui_input(InputEvent& /*event*/) {}
    Signal<InputEvent&> gui_input_received;  // emitted before gui_input
    bool is_hovered() const;
    // The last pointer position the Gui saw, in this control's pixels.
    glm::vec2 local_mouse_position() const;
    Signal<> mouse_entered;
    Signal<> mouse_exited;

    // ---- focus
    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    // Whether focus may land here now (visible, focus mode All or Click, and not disabled).
    virtual bool can_take_focus() const;
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Explicit neighbours override the geometric search in that direction.
    void set_focus_neighbor(FocusDirection dir, Control* c) { neighbors_[int(dir)] = Ref<Control>(c); }
    Control* focus_neighbor(FocusDirection dir) const { return neighbors_[int(dir)].get(); }
    Signal<> focus_entered;
    Signal<> focus_exited;

    // ---- metadata
    void set_meta(const std::string& name, Value v) { meta_[name] = std::move(v); }
    bool has_meta(const std::string& name) const { return meta_.count(name) != 0; }
    const Value& get_meta(const std::string& name) const;  // null when missing
    void remove_meta(const std::string& name) { meta_.erase(name); }

    // ---- theme
    // Every control below looks its items up again (and redraws).
    void set_theme(ThemePtr theme);
    const ThemePtr& theme() const { return theme_; }
    ThemeItems& theme_overrides() { return overrides_; }
    const ThemeItems& theme_overrides() const { return overrides_; }
    void add_theme_stylebox_override(const std::string& name, StyleBoxPtr s);
    void add_theme_color_override(const std::string& name, const glm::vec4& c);
    void add_theme_constant_override(const std::string& name, float v);
    void add_theme_font_override(const std::string& name, FontPtr f);
    void add_theme_font_size_override(const std::string& name, int s);
    void remove_theme_overrides();
    // One override taken away (the control falls back to its theme); true when there was one.
    bool remove_theme_stylebox_override(const std::string& name);
    bool remove_theme_color_override(const std::string& name);
    bool remove_theme_constant_override(const std::string& name);
    bool remove_theme_font_override(const std::string& name);
    bool remove_theme_font_size_override(const std::string& name);
    bool has_theme_stylebox_override(const std::string& name) const {
        return overrides_.styles.count(name) != 0;
    }
    bool has_theme_color_override(const std::string& name) const {
        return overrides_.colors.count(name) != 0;
    }
    bool has_theme_constant_override(const std::string& name) const {
        return overrides_.constants.count(name) != 0;
    }
    bool has_theme_font_override(const std::string& name) const { return overrides_.fonts.count(name) != 0; }
    bool has_theme_font_size_override(const std::string& name) const {
        return overrides_.font_sizes.count(name) != 0;
    }
    // Lookups: overrides, then the nearest ancestor's theme, then the built-in theme.
    StyleBoxPtr get_theme_stylebox(const std::string& name) const;
    glm::vec4 get_theme_color(const std::string& name, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    float get_theme_constant(const std::string& name, float fallback = 0.0f) const;
    FontPtr get_theme_font(const std::string& name = "font") const;  // never null
    int get_theme_font_size(const std::string& name = "font_size") const;

    Signal<> resized;
    Signal<> visibility_changed;
    Signal<> minimum_size_changed;

    // ---- layout
    // The parent control, or null under a layer or plain node.
    Control* parent_control() const;
    // The size of what this control is placed in: the parent control or the viewport.
    glm::vec2 parent_size() const;
    // Recomputes this control's rectangle from its anchors and offsets, then its children's.
    void update_layout();
    // Tells the parent (a container) that this control's minimum size changed.
    void update_minimum_size();

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;
    // The control's own drawing, in local pixels.
    virtual void draw(CanvasCommandList& /*list*/) {}
    // Children are placed: containers override this to arrange them (after this control's own
    // rectangle is known); the default places each by its anchors.
    virtual void layout_children();
    virtual void theme_changed() { queue_redraw(); }
    // True when the content's minimum size changes with the control's width (wrapped text).
    virtual bool minimum_size_depends_on_width() const { return false; }
    // Focus moved to `c`, a control somewhere below this one (scroll containers bring it into view).
    virtual void descendant_focused(Control* /*c*/) {}
    Gui* gui() const;
    // Something this control draws or where it draws changed: the Gui records its canvas again.
    void canvas_changed();

private:
    friend class Gui;
    friend class Container;
    void place_from_offsets();
    void set_rect_internal(glm::vec2 pos, glm::vec2 size);
    const ThemeItems* find_theme_items(const std::function<bool(const ThemeItems&)>& has) const;

    static uint32_t next_id_;
    uint32_t id_;
    std::array<float, 4> anchors_{0, 0, 0, 0};
    std::array<float, 4> offsets_{0, 0, 0, 0};
    GrowDirection grow_h_ = GrowDirection::End;
    GrowDirection grow_v_ = GrowDirection::End;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    glm::vec2 custom_minimum_size_{0.0f};
    int h_size_flags_ = size_flags::FILL;
    int v_size_flags_ = size_flags::FILL;
    float stretch_ratio_ = 1.0f;
    glm::vec2 pivot_{0.0f};
    glm::vec2 scale_{1.0f};
    float rotation_ = 0.0f;
    bool visible_ = true;
    glm::vec4 modulate_{1.0f};
    glm::vec4 self_modulate_{1.0f};
    bool clip_contents_ = false;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    FocusMode focus_mode_ = FocusMode::None;
    std::array<Ref<Control>, 4> neighbors_;
    std::map<std::string, Value> meta_;
    ThemePtr theme_;
    ThemeItems overrides_;
    DrawCallback draw_callback_;
    CanvasCommandList own_list_;
    bool redraw_ = true;
    Gui* gui_ = nullptr;  // while in a tree
    mutable glm::vec2 min_cache_{0.0f};
    mutable bool min_valid_ = false;
    mutable float min_width_key_ = -1.0f;
};

}  // namespace platform
