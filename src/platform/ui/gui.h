#pragma once
// Gui: the tree's interface service. It owns the viewport size the top-level controls are placed in,
// lays out and records every canvas layer after each frame, and is the tree's GUI input handler:
//
//   - mouse and touch go to the control under the point, hit from the top layer down (within a
//     layer from the last drawn control back); a control that lets the event pass (MouseFilter::Pass)
//     hands it on to its parent controls; Stop marks it handled; Ignore is never hit. A press makes
//     its control the owner of that button's (or finger's) motion and release until let go.
//   - keys, controller buttons and axes and typed text go to the focus owner; what it leaves is used
//     for focus navigation (arrow keys, Tab and Shift+Tab, the d-pad and the left stick).
//   - marking an event handled stops it; events nobody takes go on to the nodes' unhandled_input.
#include <array>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/scene_tree.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/control.h"

namespace platform {

// What an event means to menus: a direction, accept, cancel, or the next or previous control.
enum class UiAction { None, Left, Up, Right, Down, Accept, Cancel, FocusNext, FocusPrevious };
// Pressed keys (arrows, Enter, keypad Enter and Space to accept, Escape to cancel, Tab and
// Shift+Tab; repeats count) and controller buttons (d-pad, the bottom face button to accept, the
// right one to cancel). Stick motion is none by itself: the Gui turns its crossings into directions.
UiAction ui_action_of(const InputEvent& event);

class Gui : public TreeService {
public:
    // The tree's Gui, hooked up as its GUI input handler and after its frames.
    static Gui& of(SceneTree& tree);
    void attach(SceneTree& tree);
    SceneTree* tree() const { return tree_; }

    // The size top-level controls are placed in. Until it is set, it follows the render world's main
    // viewport (the window's drawable size) at each update.
    glm::vec2 viewport_size() const { return viewport_size_; }
    void set_viewport_size(glm::vec2 size);

    // Layout of the controls, then the canvas layers re-recorded (the tree runs this after each
    // frame; tests call it directly). Both happen only when something changed since the last update:
    // the tree's structure, a control's placement, minimum size, drawing, transform, colour or
    // visibility, a layer, or the viewport size.
    void update();
    // Off when nobody sees the interface (a match run headless): update lays out and draws nothing
    // until it is back on.
    void set_shown(bool shown);
    bool is_shown() const { return shown_; }
    void update_layout();

    // ---- input
    void handle_input(InputEvent& event);
    // The control a canvas point hits, or null (same rules as mouse input).
    Control* control_at(glm::vec2 canvas_point) const;
    Control* hovered() const { return hovered_.get(); }
    glm::vec2 pointer_position() const { return pointer_; }

    // Ends the mouse presses held on `c` or below it without pressing anything (a scroll container
    // does this once a touch drag turns out to be a scroll): each owner gets a release marked
    // canceled. Hiding a control or a layer does the same for what is under it, and also ends its
    // touches with canceled touch events.
    void cancel_presses_under(Control* c);

    // ---- focus
    Control* focus_owner() const { return focus_.get(); }
    void set_focus(Control* control);  // null clears it
    // The control focus goes to from `from` in a direction: its explicit neighbour, else the nearest
    // focusable control that way among those of the same layer; null when there is none.
    Control* find_focus_neighbor(Control* from, FocusDirection dir) const;
    Control* find_next_focus(Control* from, bool backwards) const;
    // Depth first in child order, skipping hidden controls with all below them: the first control
    // that can take focus (with focus mode All), or null.
    static Control* first_focusable(Node* root);
    Signal<Control*> focus_changed;

    // Controls that can take focus under the same layer as `near` (or every layer when null), in
    // tree order.
    std::vector<Control*> focusable_controls(const Node* near_node) const;

    static constexpr float STICK_NAV_THRESHOLD = 0.5f;  // stick travel that counts as a direction

    // ---- internal, for controls
    void _control_exiting(Control* c);
    void _canvas_changed() { record_pending_ = true; }
    void _layout_changed() { layout_pending_ = true; }
    void _layers_changed() { layers_dirty_ = true; }
    bool _laying_out() const { return laying_out_; }
    // Benchmarks only: search the tree for layers and lay out and record everything every update,
    // as before the registry.
    void _set_full_update(bool on) { full_update_ = on; }
    // A control or a canvas layer was hidden: what is under it loses focus, hover and held presses.
    void _node_hidden(Node* n);

private:
    struct LayerGroup {
        CanvasLayer* layer = nullptr;  // null: the default layer
        int index = 0;
        std::vector<Control*> roots;  // top-level controls in tree order
    };
    // The layers and their top-level controls, sorted by layer index; rebuilt when the tree changed.
    const std::vector<LayerGroup>& layers() const;
    bool layers_stale() const;
    std::vector<LayerGroup> collect_layers() const;
    void lay_out(const std::vector<LayerGroup>& groups);
    // `view`, when set, is the part of c's parent (in its pixels) that a clipping control above
    // leaves visible: a control wholly outside it, by more than CULL_MARGIN, is not recorded (the
    // rows of a long scroll list out of view).
    void record(Control* c, CanvasCommandList& list, const Rect2* view = nullptr);
    static constexpr float CULL_MARGIN = 64.0f;  // px: room for outlines and shadows past a rectangle
    Control* hit(Control* c, const Transform2D& parent, glm::vec2 point) const;
    bool deliver(Control* target, InputEvent& event);
    void set_hovered(Control* c);
    bool navigate(InputEvent& event, int stick_dir);
    // A fresh stick crossing as a FocusDirection, or -1.
    int stick_direction(const InputEvent& event);
    void handle_pointer(InputEvent& event);
    // Ends the mouse presses (and with `fingers` the touches) held on `n` or below it, each with a
    // release far outside every control.
    void end_holds_under(Node* n, bool fingers);

    SceneTree* tree_ = nullptr;
    glm::vec2 viewport_size_{1280.0f, 720.0f};
    bool viewport_size_set_ = false;
    Ref<Control> focus_;
    Ref<Control> hovered_;
    glm::vec2 pointer_{-1.0f};
    // Who owns the rest of a press: per mouse button and per finger.
    std::array<Ref<Control>, 10> mouse_owner_;
    std::map<int, Ref<Control>> touch_owner_;
    std::map<std::pair<int, int>, int> stick_dir_;  // (device, axis) -> -1, 0, 1
    bool updating_ = false;
    bool shown_ = true;
    bool laying_out_ = false;
    mutable bool layout_pending_ = true;
    mutable bool record_pending_ = true;
    bool full_update_ = false;
    mutable bool layers_dirty_ = true;
    mutable uint64_t layers_version_ = 0;
    mutable std::vector<LayerGroup> layers_;
};

}  // namespace platform
