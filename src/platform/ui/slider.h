#pragma once
// HSlider: a value in a range, snapped to a step, set by dragging the grabber (or clicking the track)
// and, while focused, stepped by the left and right keys, the d-pad and the left stick.
// Theme items: styles slider (the track) and grabber_area (the part left of the grabber); colours
// grabber and grabber_focus; constant grabber_radius.
#include <map>

#include "platform/ui/control.h"

namespace platform {

class HSlider : public Control {
public:
    explicit HSlider(std::string name = "HSlider");
    const char* theme_type() const override { return "HSlider"; }

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    // The range; a maximum below the minimum is raised to it. The value is clamped again quietly.
    void set_range(double min, double max);
    // 0 means no snapping; keyboard steps then move a twentieth of the range.
    void set_step(double step);
    // Clamps and snaps; emits value_changed when the value changes.
    void set_value(double v);
    void set_value_no_signal(double v);
    // 0 at the minimum, 1 at the maximum.
    double ratio() const;
    bool is_editable() const { return editable_; }
    void set_editable(bool e) { editable_ = e; }
    bool is_dragging() const { return dragging_; }

    Signal<double> value_changed;
    Signal<> drag_started;
    Signal<bool> drag_ended;  // whether the value changed during the drag

    void gui_input(InputEvent& event) override;
    glm::vec2 minimum_size() const override;

    static constexpr int KEY_STEPS_WITHOUT_STEP = 20;

protected:
    void draw(CanvasCommandList& list) override;

private:
    double snapped(double v) const;
    double value_at(float local_x) const;
    void nudge(int dir);
    float grabber_radius() const;

    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double value_ = 0.0;
    double drag_start_value_ = 0.0;
    bool editable_ = true;
    bool dragging_ = false;
    std::map<int, int> stick_dir_;  // device -> -1, 0, 1
};

}  // namespace platform
