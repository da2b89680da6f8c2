#include "platform/core/tween.h"

#include <cmath>

namespace platform {

namespace {
constexpr double PI = 3.14159265358979323846;

double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Quint: return t * t * t * t * t;
        case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Trans::Back: {
            const double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::Elastic: {
            if (t <= 0.0 || t >= 1.0) return t;
            const double p = 0.3;
            return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - p / 4.0) * (2.0 * PI) / p);
        }
        case Trans::Bounce: {
            // Bounce-in is the mirrored bounce-out.
            double u = 1.0 - t;
            double out;
            if (u < 1.0 / 2.75) out = 7.5625 * u * u;
            else if (u < 2.0 / 2.75) { u -= 1.5 / 2.75; out = 7.5625 * u * u + 0.75; }
            else if (u < 2.5 / 2.75) { u -= 2.25 / 2.75; out = 7.5625 * u * u + 0.9375; }
            else { u -= 2.625 / 2.75; out = 7.5625 * u * u + 0.984375; }
            return 1.0 - out;
        }
    }
    return t;
}
}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (trans == Trans::Linear) return t;
    switch (ease) {
        case Ease::In: return ease_in(trans, t);
        case Ease::Out: return 1.0 - ease_in(trans, 1.0 - t);
        case Ease::InOut:
            return t < 0.5 ? 0.5 * ease_in(trans, 2.0 * t) : 1.0 - 0.5 * ease_in(trans, 2.0 - 2.0 * t);
        case Ease::OutIn:
            return t < 0.5 ? 0.5 * (1.0 - ease_in(trans, 1.0 - 2.0 * t)) : 0.5 + 0.5 * ease_in(trans, 2.0 * t - 1.0);
    }
    return t;
}

namespace {
class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    bool step(double dt) override {
        elapsed_ += dt;
        if (elapsed_ < delay_) return false;
        if (fn_) fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds) : seconds_(seconds) {}

protected:
    bool step(double dt) override {
        elapsed_ += dt;
        return elapsed_ >= seconds_;
    }

private:
    double seconds_;
};
}  // namespace

Tweener& Tween::tween_callback(std::function<void()> fn) { return add(std::make_unique<CallbackTweener>(std::move(fn))); }
Tweener& Tween::tween_interval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }

bool Tween::advance(double dt) {
    if (killed_ || finished_) return false;
    if (!owner_alive()) {
        killed_ = true;
        return false;
    }
    if (paused_) return true;
    if (steps_.empty()) {
        finished_ = true;
        finished.emit();
        return false;
    }
    dt *= speed_scale_;
    // A step that ends early hands its remaining time to the next one; bounded so that an endless
    // loop of zero-length steps cannot spin.
    for (int guard = 0; guard < 1024; ++guard) {
        auto& step = steps_[current_];
        if (!step_started_) {
            done_.assign(step.size(), false);
            for (auto& w : step) {
                w->elapsed_ = 0.0;
                w->start();
            }
            step_started_ = true;
        }
        bool all = true;
        for (size_t i = 0; i < step.size(); ++i) {
            if (done_[i]) continue;
            if (step[i]->step(dt)) done_[i] = true;
            else all = false;
            if (killed_) return false;  // a callback killed the tween
        }
        if (!all) return true;
        step_started_ = false;
        dt = 0.0;
        ++current_;
        if (current_ >= steps_.size()) {
            current_ = 0;
            ++loops_done_;
            if (loops_ != 0 && loops_done_ >= loops_) {
                finished_ = true;
                finished.emit();
                return false;
            }
            if (loops_ == 0) return true;  // one pass per frame at most for endless loops
        }
    }
    return true;
}

}  // namespace platform
