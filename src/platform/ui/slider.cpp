#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_events.h"

namespace platform {

namespace {
constexpr float STICK_THRESHOLD = 0.5f;
constexpr float TRACK_HEIGHT = 6.0f;  // px, when the track style gives none
}  // namespace

HSlider::HSlider(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
}

void HSlider::set_range(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    min_ = min;
    max_ = std::max(min, max);
    value_ = snapped(value_);
    queue_redraw();
}

void HSlider::set_step(double step) {
    step_ = std::isfinite(step) && step > 0.0 ? step : 0.0;
    value_ = snapped(value_);
    queue_redraw();
}

double HSlider::snapped(double v) const {
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (step_ > 0.0) v = std::clamp(min_ + std::round((v - min_) / step_) * step_, min_, max_);
    return v;
}

void HSlider::set_value(double v) {
    v = snapped(v);
    if (v == value_) return;
    value_ = v;
    queue_redraw();
    value_changed.emit(v);
}

void HSlider::set_value_no_signal(double v) {
    value_ = snapped(v);
    queue_redraw();
}

double HSlider::ratio() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
}

float HSlider::grabber_radius() const {
    return std::max(1.0f, get_theme_constant("grabber_radius", 8.0f));
}

double HSlider::value_at(float x) const {
    const float r = grabber_radius();
    const float span = size().x - 2.0f * r;
    const double t = span > 0.0f ? std::clamp(double(x - r) / double(span), 0.0, 1.0) : 0.0;
    return min_ + t * (max_ - min_);
}

void HSlider::nudge(int dir) {
    const double s = step_ > 0.0 ? step_ : (max_ - min_) / KEY_STEPS_WITHOUT_STEP;
    set_value(value_ + dir * s);
}

void HSlider::gui_input(InputEvent& event) {
    if (!editable_) return;
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        if (mb->button != MOUSE_LEFT) return;
        event.handled = true;
        Ref<Control> self(this);
        if (mb->pressed) {
            dragging_ = true;
            drag_start_value_ = value_;
            drag_started.emit();
            if (self) set_value(value_at(mb->position.x));
        } else if (!mb->pressed && dragging_) {
            dragging_ = false;
            drag_ended.emit(value_ != drag_start_value_);
        }
        return;
    }
    if (auto* mm = event_as<MouseMotionEvent>(event)) {
        if (dragging_) {
            set_value(value_at(mm->position.x));
            event.handled = true;
        }
        return;
    }
    if (auto* k = event_as<KeyEvent>(event)) {
        if (!k->pressed) return;
        if (k->physical_key == key::LEFT || k->physical_key == key::RIGHT) {
            nudge(k->physical_key == key::LEFT ? -1 : 1);
            event.handled = true;
        }
        return;
    }
    if (auto* b = event_as<PadButtonEvent>(event)) {
        if (b->pressed && (b->button == PadButton::DpadLeft || b->button == PadButton::DpadRight)) {
            nudge(b->button == PadButton::DpadLeft ? -1 : 1);
            event.handled = true;
        }
        return;
    }
    if (auto* a = event_as<PadAxisEvent>(event)) {
        if (a->axis != PadAxis::LeftX) return;
        const float v = std::isfinite(a->value) ? a->value : 0.0f;
        const int now = v > STICK_THRESHOLD ? 1 : v < -STICK_THRESHOLD ? -1 : 0;
        int& before = stick_dir_[a->device];
        if (now != 0 && now != before) nudge(now);
        before = now;
        event.handled = true;
    }
}

glm::vec2 HSlider::minimum_size() const {
    const float r = grabber_radius();
    return {4.0f * r, 2.0f * r};
}

void HSlider::draw(CanvasCommandList& list) {
    const float r = grabber_radius();
    const float span = std::max(0.0f, size().x - 2.0f * r);
    const float cy = size().y * 0.5f;
    StyleBoxPtr track = get_theme_stylebox("slider");
    const float th = track && track->minimum_size().y > 0 ? track->minimum_size().y : TRACK_HEIGHT;
    const Rect2 track_rect(r, cy - th * 0.5f, span, th);
    if (track) track->draw(list, track_rect);
    const float gx = r + float(ratio()) * span;
    if (StyleBoxPtr area = get_theme_stylebox("grabber_area"); area && gx > r)
        area->draw(list, Rect2(r, cy - th * 0.5f, gx - r, th));
    const glm::vec4 grab = get_theme_color(has_focus() ? "grabber_focus" : "grabber", {1, 1, 1, 1});
    list.draw_circle({gx, cy}, r, grab, true, 1.0f, true);
    if (has_focus()) list.draw_circle({gx, cy}, r + 2.0f, grab, false, 2.0f, true);
}

}  // namespace platform
