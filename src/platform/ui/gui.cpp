#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/input/input_events.h"
#include "platform/render/render_world.h"

namespace platform {

Gui& Gui::of(SceneTree& tree) {
    Gui& g = tree.service<Gui>();
    if (!g.tree_) g.attach(tree);
    return g;
}

void Gui::attach(SceneTree& tree) {
    tree_ = &tree;
    tree.set_gui_input_handler([this](InputEvent& e) { handle_input(e); });
    tree.process_frame_finished.connect([this] { update(); });
}

void Gui::set_viewport_size(glm::vec2 size) {
    viewport_size_set_ = true;
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return;
    size = glm::max(size, glm::vec2(0.0f));
    if (size == viewport_size_) return;
    viewport_size_ = size;
    update_layout();
    record_pending_ = true;
}

// ------------------------------------------------------------------ layers, layout and drawing

std::vector<Gui::LayerGroup> Gui::collect_layers() const {
    std::vector<LayerGroup> groups(1);
    if (!tree_ || !tree_->root()) return groups;
    std::function<void(Node*, size_t)> visit = [&](Node* n, size_t g) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
            groups.push_back({layer, layer->layer(), {}});
            g = groups.size() - 1;
        } else if (auto* c = dynamic_cast<Control*>(n)) {
            groups[g].roots.push_back(c);
            return;
        }
        for (const auto& child : n->children())
            visit(child.get(), g);
    };
    visit(tree_->root(), 0);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const LayerGroup& a, const LayerGroup& b) { return a.index < b.index; });
    return groups;
}

bool Gui::layers_stale() const {
    return full_update_ || layers_dirty_ || !tree_ || layers_version_ != tree_->child_order_version();
}

const std::vector<Gui::LayerGroup>& Gui::layers() const {
    if (layers_stale()) {
        layers_ = collect_layers();
        layers_dirty_ = false;
        layers_version_ = tree_ ? tree_->child_order_version() : 0;
        layout_pending_ = true;
        record_pending_ = true;
    }
    return layers_;
}

void Gui::lay_out(const std::vector<LayerGroup>& groups) {
    const bool was = laying_out_;
    laying_out_ = true;
    layout_pending_ = false;
    for (const LayerGroup& g : groups)
        for (Control* c : g.roots)
            c->update_layout();
    laying_out_ = was;
}

void Gui::update_layout() { lay_out(collect_layers()); }

void Gui::set_shown(bool shown) {
    if (shown && !shown_) layout_pending_ = record_pending_ = true;
    shown_ = shown;
}

void Gui::update() {
    if (!tree_ || updating_ || !shown_) return;
    updating_ = true;
    if (!viewport_size_set_) {
        if (const RenderWorld* world = tree_->find_service<RenderWorld>()) {
            const glm::vec2 s(world->main_viewport().size());
            if (s.x > 0 && s.y > 0 && s != viewport_size_) {
                viewport_size_ = s;
                layout_pending_ = true;
                record_pending_ = true;
            }
        }
    }
    if (full_update_) layout_pending_ = record_pending_ = true;
    // Copies: a handler run by layout or drawing may add or free controls meanwhile.
    if (layout_pending_ || layers_stale()) {
        const std::vector<LayerGroup> groups = layers();
        lay_out(groups);
    }
    if (!record_pending_ && !layers_stale()) {
        updating_ = false;
        return;
    }
    const std::vector<LayerGroup> groups = layers();
    record_pending_ = false;
    Canvas& canvas = tree_->service<Canvas>();
    for (const LayerGroup& g : groups) {
        const std::string name = g.layer ? g.layer->canvas_name() : std::string("ui");
        if (!g.layer && g.roots.empty() && !canvas.find_layer(name)) continue;
        CanvasLayerData& data = canvas.layer(name, g.index);
        data.index = g.index;
        data.visible = g.layer ? g.layer->is_visible() : true;
        data.process_while_paused = g.layer && g.layer->processes_while_paused();
        data.list.clear();
        if (!data.visible) continue;
        if (g.layer) data.list.push_transform(g.layer->transform());
        for (Control* c : g.roots)
            record(c, data.list);
        if (g.layer) data.list.pop_transform();
    }
    canvas.bump_version();
    updating_ = false;
}

void Gui::record(Control* c, CanvasCommandList& list, const Rect2* view) {
    if (!c->visible_) return;
    const Transform2D local = c->local_transform();
    if (view && !view->intersects(local.xform_rect(Rect2({0, 0}, c->size_)).grown(CULL_MARGIN)))
        return;
    // What is visible of this control's own pixels, for its children.
    Rect2 inner;
    const Rect2* child_view = nullptr;
    if (c->clip_contents_) {
        inner = Rect2({0, 0}, c->size_);
        child_view = &inner;
    } else if (view) {
        inner = local.affine_inverse().xform_rect(*view);
        child_view = &inner;
    }
    list.push_transform(local);
    list.push_modulate(c->modulate_);
    list.push_modulate(c->self_modulate_);
    list.set_owner(c->id_);
    list.append(c->draw_list());
    list.pop_modulate();
    if (c->clip_contents_) list.push_clip(Rect2({0, 0}, c->size_));
    for (size_t i = 0; i < c->child_count(); ++i) {
        if (auto* cc = dynamic_cast<Control*>(c->child(i))) record(cc, list, child_view);
    }
    if (c->clip_contents_) list.pop_clip();
    list.pop_modulate();
    list.pop_transform();
}

// ------------------------------------------------------------------ hit testing

Control* Gui::hit(Control* c, const Transform2D& parent, glm::vec2 point) const {
    if (!c->visible_ || !c->can_process()) return nullptr;
    const Transform2D xf = parent * c->local_transform();
    const glm::vec2 local = xf.affine_inverse().xform(point);
    const bool inside = c->has_point(local);
    if (c->clip_contents_ && !inside) return nullptr;
    const auto& kids = c->children();
    for (size_t i = kids.size(); i-- > 0;) {
        if (auto* cc = dynamic_cast<Control*>(kids[i].get())) {
            if (Control* r = hit(cc, xf, point)) return r;
        }
    }
    return inside && c->mouse_filter_ != MouseFilter::Ignore ? c : nullptr;
}

Control* Gui::control_at(glm::vec2 point) const {
    const auto& groups = layers();
    for (size_t g = groups.size(); g-- > 0;) {
        const LayerGroup& group = groups[g];
        if (group.layer && (!group.layer->is_visible() || !group.layer->can_process())) continue;
        const Transform2D xf = group.layer ? group.layer->transform() : Transform2D{};
        for (size_t i = group.roots.size(); i-- > 0;) {
            if (Control* r = hit(group.roots[i], xf, point)) return r;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ input

namespace {

// A copy of a pointer event in the control's local pixels.
std::unique_ptr<InputEvent> localized(const InputEvent& e, const Control& c) {
    auto copy = e.clone();
    const Transform2D inv = c.global_transform().affine_inverse();
    if (auto* m = event_as<MouseEvent>(*copy)) m->position = inv.xform(m->position);
    if (auto* mm = event_as<MouseMotionEvent>(*copy)) mm->relative = inv.basis_xform(mm->relative);
    if (auto* t = event_as<TouchEvent>(*copy)) t->position = inv.xform(t->position);
    if (auto* d = event_as<DragEvent>(*copy)) {
        d->position = inv.xform(d->position);
        d->relative = inv.basis_xform(d->relative);
    }
    if (auto* p = event_as<PinchEvent>(*copy)) p->position = inv.xform(p->position);
    return copy;
}

bool is_pointer_event(const InputEvent& e) {
    return event_as<MouseEvent>(e) || event_as<TouchEvent>(e) || event_as<DragEvent>(e) ||
           event_as<PinchEvent>(e);
}

}  // namespace

bool Gui::deliver(Control* target, InputEvent& event) {
    // The wheel and touches go on past controls that stop other pointer input (until one takes
    // them), so a scroll container scrolls whatever its content is made of; they still never reach
    // the game behind the interface.
    const auto* mb = event_as<MouseButtonEvent>(event);
    const bool wheel =
        (mb && mb->button >= MOUSE_WHEEL_UP) || event_as<TouchEvent>(event) || event_as<DragEvent>(event);
    bool stopped = false;
    Ref<Control> cur(target);
    while (Control* c = cur.get()) {
        Ref<Control> next(c->parent_control());
        if (c->mouse_filter_ != MouseFilter::Ignore && c->can_process()) {
            auto local = localized(event, *c);
            c->gui_input_received.emit(*local);
            if (!local->handled && cur) c->gui_input(*local);
            if (local->handled) {
                event.handled = true;
                return true;
            }
            if (cur && c->mouse_filter_ == MouseFilter::Stop) {
                stopped = true;
                if (!wheel) {
                    event.handled = true;
                    return true;
                }
            }
        }
        cur = next;
    }
    if (stopped) event.handled = true;
    return stopped;
}

void Gui::set_hovered(Control* c) {
    Control* old = hovered_.get();
    if (old == c) return;
    hovered_ = Ref<Control>(c);
    if (old) {
        old->queue_redraw();
        old->mouse_exited.emit();
    }
    if (c) {
        c->queue_redraw();
        c->mouse_entered.emit();
    }
}

void Gui::handle_pointer(InputEvent& event) {
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        pointer_ = mb->position;
        const bool wheel = mb->button >= MOUSE_WHEEL_UP;
        const bool valid = mb->button > MOUSE_NONE && mb->button < int(mouse_owner_.size());
        if (wheel || !valid) {
            if (Control* t = control_at(mb->position)) deliver(t, event);
            return;
        }
        if (mb->pressed) {
            Control* target = control_at(mb->position);
            mouse_owner_[size_t(mb->button)] = Ref<Control>(target);
            if (!target) return;
            if (target->focus_mode() != FocusMode::None && target->can_take_focus()) set_focus(target);
            deliver(target, event);
        } else {
            Control* target = mouse_owner_[size_t(mb->button)].get();
            mouse_owner_[size_t(mb->button)].reset();
            if (!target) target = control_at(mb->position);
            if (target) deliver(target, event);
            set_hovered(control_at(mb->position));
        }
        return;
    }
    if (auto* mm = event_as<MouseMotionEvent>(event)) {
        pointer_ = mm->position;
        // A release that never came (the window lost the pointer meanwhile) is made up here, so a
        // drag or a held button never sticks.
        for (size_t b = 1; b < mouse_owner_.size(); ++b) {
            Control* o = mouse_owner_[b].get();
            if (!o || (mm->button_mask & mouse_button_bit(int(b)))) continue;
            mouse_owner_[b].reset();
            MouseButtonEvent up;
            up.position = mm->position;
            up.button = int(b);
            up.button_mask = mm->button_mask;
            deliver(o, up);
        }
        Control* owner = nullptr;
        for (const auto& o : mouse_owner_)
            if (o) {
                owner = o.get();
                break;
            }
        Control* under = control_at(mm->position);
        if (owner) {
            set_hovered(under == owner ? owner : nullptr);
            deliver(owner, event);
        } else {
            set_hovered(under);
            if (under) deliver(under, event);
        }
        return;
    }
    if (auto* t = event_as<TouchEvent>(event)) {
        if (t->pressed && !t->canceled) {
            Control* target = control_at(t->position);
            touch_owner_[t->index] = Ref<Control>(target);
            if (target) deliver(target, event);
        } else {
            Control* target = nullptr;
            if (auto it = touch_owner_.find(t->index); it != touch_owner_.end()) {
                target = it->second.get();
                touch_owner_.erase(it);
            }
            if (!target && !t->canceled) target = control_at(t->position);
            if (target) deliver(target, event);
        }
        return;
    }
    if (auto* d = event_as<DragEvent>(event)) {
        Control* target = nullptr;
        if (auto it = touch_owner_.find(d->index); it != touch_owner_.end())
            target = it->second.get();
        else
            target = control_at(d->position);
        if (target) deliver(target, event);
        return;
    }
    if (auto* p = event_as<PinchEvent>(event)) {
        if (Control* target = control_at(p->position)) deliver(target, event);
    }
}

void Gui::handle_input(InputEvent& event) {
    if (event.handled) return;
    if (is_pointer_event(event)) {
        handle_pointer(event);
        return;
    }
    // The stick's state is followed even when the focused control takes the motion (a slider).
    const int stick_dir = stick_direction(event);
    Control* f = focus_.get();
    if (f && (!f->is_visible_in_tree() || !f->can_process())) f = nullptr;
    if (f) {
        Ref<Control> keep(f);
        f->gui_input_received.emit(event);
        if (!event.handled && keep) f->gui_input(event);
        if (event.handled) return;
        if (!keep) return;
    }
    navigate(event, stick_dir);
}

UiAction ui_action_of(const InputEvent& event) {
    if (auto* k = event_as<KeyEvent>(event)) {
        if (!k->pressed) return UiAction::None;
        switch (k->physical_key) {
            case key::LEFT:
                return UiAction::Left;
            case key::RIGHT:
                return UiAction::Right;
            case key::UP:
                return UiAction::Up;
            case key::DOWN:
                return UiAction::Down;
            case key::ENTER:
            case key::KP_ENTER:
            case key::SPACE:
                return UiAction::Accept;
            case key::ESCAPE:
                return UiAction::Cancel;
            case key::TAB:
                return k->mods.shift ? UiAction::FocusPrevious : UiAction::FocusNext;
            default:
                return UiAction::None;
        }
    }
    if (auto* b = event_as<PadButtonEvent>(event)) {
        if (!b->pressed) return UiAction::None;
        switch (b->button) {
            case PadButton::DpadLeft:
                return UiAction::Left;
            case PadButton::DpadRight:
                return UiAction::Right;
            case PadButton::DpadUp:
                return UiAction::Up;
            case PadButton::DpadDown:
                return UiAction::Down;
            case PadButton::Bottom:
                return UiAction::Accept;
            case PadButton::Right:
                return UiAction::Cancel;
            default:
                return UiAction::None;
        }
    }
    return UiAction::None;
}

int Gui::stick_direction(const InputEvent& event) {
    auto* a = event_as<PadAxisEvent>(event);
    if (!a || (a->axis != PadAxis::LeftX && a->axis != PadAxis::LeftY)) return -1;
    const float v = std::isfinite(a->value) ? a->value : 0.0f;
    const int now = v > STICK_NAV_THRESHOLD ? 1 : v < -STICK_NAV_THRESHOLD ? -1 : 0;
    int& before = stick_dir_[{a->device, int(a->axis)}];
    const bool fresh = now != 0 && now != before;
    before = now;
    if (!fresh) return -1;
    if (a->axis == PadAxis::LeftX) return int(now > 0 ? FocusDirection::Right : FocusDirection::Left);
    return int(now > 0 ? FocusDirection::Down : FocusDirection::Up);
}

bool Gui::navigate(InputEvent& event, int stick_dir) {
    int dir = -1;  // FocusDirection
    int tab = 0;   // 1 next, -1 previous
    switch (ui_action_of(event)) {
        case UiAction::Left:
            dir = int(FocusDirection::Left);
            break;
        case UiAction::Right:
            dir = int(FocusDirection::Right);
            break;
        case UiAction::Up:
            dir = int(FocusDirection::Up);
            break;
        case UiAction::Down:
            dir = int(FocusDirection::Down);
            break;
        case UiAction::FocusNext:
            tab = 1;
            break;
        case UiAction::FocusPrevious:
            tab = -1;
            break;
        default:
            break;
    }
    if (stick_dir >= 0) dir = stick_dir;
    Control* from = focus_.get();
    if (!from || !from->is_visible_in_tree()) return false;
    Control* to = nullptr;
    if (dir >= 0)
        to = find_focus_neighbor(from, FocusDirection(dir));
    else if (tab != 0)
        to = find_next_focus(from, tab < 0);
    else
        return false;
    if (!to) return false;
    set_focus(to);
    event.handled = true;
    return true;
}

// ------------------------------------------------------------------ focus

void Gui::set_focus(Control* c) {
    Control* old = focus_.get();
    if (old == c) return;
    focus_ = Ref<Control>(c);
    if (old) {
        old->queue_redraw();
        old->focus_exited.emit();
    }
    if (c && focus_.get() == c) {
        c->queue_redraw();
        for (Control* p = c->parent_control(); p; p = p->parent_control())
            p->descendant_focused(c);
        c->focus_entered.emit();
    }
    focus_changed.emit(focus_.get());
}

std::vector<Control*> Gui::focusable_controls(const Node* near_node) const {
    std::vector<Control*> out;
    const CanvasLayer* want = near_node ? canvas_layer_of(near_node) : nullptr;
    std::function<void(Control*)> walk = [&](Control* c) {
        if (!c->visible_) return;
        if (c->focus_mode_ == FocusMode::All && c->can_take_focus() && c->can_process()) out.push_back(c);
        for (const auto& child : c->children())
            if (auto* cc = dynamic_cast<Control*>(child.get())) walk(cc);
    };
    for (const LayerGroup& g : layers()) {
        if (near_node && g.layer != want) continue;
        if (g.layer && !g.layer->is_visible()) continue;
        for (Control* c : g.roots)
            walk(c);
    }
    return out;
}

Control* Gui::find_focus_neighbor(Control* from, FocusDirection dir) const {
    if (!from) return nullptr;
    if (Control* n = from->focus_neighbor(dir); n && n->can_take_focus()) return n;
    const Rect2 fr = from->global_rect();
    const glm::vec2 fc = fr.center();
    const bool horizontal = dir == FocusDirection::Left || dir == FocusDirection::Right;
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Control* c : focusable_controls(from)) {
        if (c == from) continue;
        const Rect2 r = c->global_rect();
        const glm::vec2 d = r.center() - fc;
        float along = 0.0f;
        switch (dir) {
            case FocusDirection::Left:
                along = -d.x;
                break;
            case FocusDirection::Right:
                along = d.x;
                break;
            case FocusDirection::Up:
                along = -d.y;
                break;
            case FocusDirection::Down:
                along = d.y;
                break;
        }
        if (along <= 0.5f) continue;
        // Distance across the direction: the gap between the two rectangles' spans (0 when they
        // overlap, so a control in the same row or column wins over a diagonal one).
        float lo1 = horizontal ? fr.position.y : fr.position.x, hi1 = horizontal ? fr.end().y : fr.end().x;
        float lo2 = horizontal ? r.position.y : r.position.x, hi2 = horizontal ? r.end().y : r.end().x;
        const float gap = std::max(0.0f, std::max(lo1, lo2) - std::min(hi1, hi2));
        const float off_centre = std::fabs(horizontal ? d.y : d.x);
        const float score = along + 4.0f * gap + 0.1f * off_centre;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

Control* Gui::find_next_focus(Control* from, bool backwards) const {
    auto list = focusable_controls(from);
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return backwards ? list.back() : list.front();
    size_t i = size_t(it - list.begin());
    size_t n = list.size();
    size_t j = backwards ? (i + n - 1) % n : (i + 1) % n;
    return list[j] == from ? nullptr : list[j];
}

Control* Gui::first_focusable(Node* root) {
    if (!root) return nullptr;
    if (auto* c = dynamic_cast<Control*>(root)) {
        if (!c->visible_) return nullptr;
        if (c->focus_mode_ == FocusMode::All && c->can_take_focus()) return c;
    } else if (auto* l = dynamic_cast<CanvasLayer*>(root)) {
        if (!l->is_visible()) return nullptr;
    }
    for (const auto& child : root->children()) {
        if (Control* f = first_focusable(child.get())) return f;
    }
    return nullptr;
}

// ------------------------------------------------------------------ controls leaving

void Gui::cancel_presses_under(Control* c) {
    if (c) end_holds_under(c, false);
}

void Gui::end_holds_under(Node* n, bool fingers) {
    auto under = [n](Control* x) { return x && (x == n || n->is_ancestor_of(x)); };
    for (size_t b = 1; b < mouse_owner_.size(); ++b) {
        Control* o = mouse_owner_[b].get();
        if (!under(o)) continue;
        mouse_owner_[b].reset();
        // Let go far outside every control: a held button comes up without being pressed.
        MouseButtonEvent up;
        up.position = glm::vec2(-1e9f);
        up.button = int(b);
        up.canceled = true;
        deliver(o, up);
    }
    if (!fingers) return;
    // A finger's hold ends as the OS ends a touch it takes away, so a touch stick or a held touch
    // button lets go instead of staying down until the finger lifts on another screen.
    // Taken out first: a handler may hide or free more while it hears its release.
    std::vector<std::pair<int, Ref<Control>>> ended;
    for (auto it = touch_owner_.begin(); it != touch_owner_.end();) {
        if (under(it->second.get())) {
            ended.emplace_back(it->first, it->second);
            it = touch_owner_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [index, owner] : ended) {
        Control* o = owner.get();
        if (!o) continue;
        TouchEvent up;
        up.index = index;
        up.position = glm::vec2(-1e9f);
        up.canceled = true;
        deliver(o, up);
    }
}

void Gui::_control_exiting(Control* c) {
    if (focus_.get() == c) {
        focus_.reset();
        focus_changed.emit(nullptr);
    }
    if (hovered_.get() == c) hovered_.reset();
    for (auto& o : mouse_owner_)
        if (o.get() == c) o.reset();
    for (auto it = touch_owner_.begin(); it != touch_owner_.end();) {
        if (it->second.get() == c)
            it = touch_owner_.erase(it);
        else
            ++it;
    }
}

void Gui::_node_hidden(Node* n) {
    // A hold on what was hidden ends here: a button comes up without being pressed and a drag ends,
    // so neither wakes up when the control shows again.
    end_holds_under(n, true);
    auto under = [n](Control* x) { return x && (x == n || n->is_ancestor_of(x)); };
    if (under(focus_.get())) set_focus(nullptr);
    if (under(hovered_.get())) set_hovered(nullptr);
}

}  // namespace platform
