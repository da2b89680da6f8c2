#pragma once
// Tweens: timed changes of values and timed callbacks. A tween is a list of steps run one after the
// other; the tweeners of one step run side by side. It is bound to a node (Node::create_tween) and dies
// with it, or stands alone (SceneTree::create_tween).
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/core/signal.h"

namespace platform {

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Ease { In, Out, InOut, OutIn };

// Eases t in [0, 1] to the curve's progress (Back and Elastic overshoot).
double ease_value(Trans trans, Ease ease, double t);

enum class TweenPauseMode {
    Bound,    // runs while its node can process (a tween without node: while the tree runs)
    Stop,     // stops while the tree is paused
    Process,  // runs while the tree is paused
};

class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener& set_trans(Trans t) {
        trans_ = t;
        own_trans_ = true;
        return *this;
    }
    Tweener& set_ease(Ease e) {
        ease_ = e;
        own_ease_ = true;
        return *this;
    }
    Tweener& set_delay(double d) {
        delay_ = d;
        return *this;
    }

protected:
    friend class Tween;
    virtual void start() {}
    // Advances by dt; true once finished.
    virtual bool step(double dt) = 0;
    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;
    bool own_trans_ = false;
    bool own_ease_ = false;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
    bool started_ = false;
};

template <class T>
class ValueTweener : public Tweener {
public:
    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T to, double duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), to_(to), duration_(duration) {}
    ValueTweener& from(T value) {
        from_ = value;
        has_from_ = true;
        return *this;
    }

protected:
    void start() override {
        if (!has_from_ && getter_) from_ = getter_();
    }
    bool step(double dt) override {
        elapsed_ += dt;
        double t = elapsed_ - delay_;
        if (t < 0) return false;
        double k = duration_ <= 0 ? 1.0 : std::min(1.0, t / duration_);
        double e = ease_value(trans_, ease_, k);
        setter_(static_cast<T>(from_ + (to_ - from_) * static_cast<float>(e)));
        return k >= 1.0;
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T from_{};
    T to_;
    double duration_;
    bool has_from_ = false;
};

template <>
inline bool ValueTweener<double>::step(double dt) {
    elapsed_ += dt;
    double t = elapsed_ - delay_;
    if (t < 0) return false;
    double k = duration_ <= 0 ? 1.0 : std::min(1.0, t / duration_);
    setter_(from_ + (to_ - from_) * ease_value(trans_, ease_, k));
    return k >= 1.0;
}

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween() = default;

    // Tweens a value from its current one (read when its step starts) to `to`.
    template <class T>
    ValueTweener<T>& tween_property(std::function<T()> getter, std::function<void(T)> setter, T to,
                                    double duration) {
        return add(std::make_unique<ValueTweener<T>>(std::move(getter), std::move(setter), to, duration));
    }
    // Tweens a value by calling `setter` from `from` to `to`.
    template <class T>
    ValueTweener<T>& tween_method(std::function<void(T)> setter, T from, T to, double duration) {
        auto& tw = add(std::make_unique<ValueTweener<T>>(nullptr, std::move(setter), to, duration));
        tw.from(from);
        return tw;
    }
    Tweener& tween_callback(std::function<void()> fn);
    Tweener& tween_interval(double seconds);

    Tween& set_parallel(bool parallel = true) {
        parallel_default_ = parallel;
        return *this;
    }
    // The next tweener joins the step before it.
    Tween& parallel() {
        join_next_ = true;
        return *this;
    }
    // The next tweener starts a new step (after a set_parallel).
    Tween& chain() {
        chain_next_ = true;
        return *this;
    }
    Tween& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& set_ignore_time_scale(bool ignore = true) {
        ignore_time_scale_ = ignore;
        return *this;
    }
    Tween& set_pause_mode(TweenPauseMode mode) {
        pause_mode_ = mode;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        speed_scale_ = s;
        return *this;
    }
    // 0 loops for ever.
    Tween& set_loops(int loops = 0) {
        loops_ = loops;
        return *this;
    }

    void kill() { killed_ = true; }
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool is_running() const { return !killed_ && !finished_ && !paused_; }
    bool is_valid() const { return !killed_ && !finished_; }
    bool is_finished() const { return finished_; }
    bool ignores_time_scale() const { return ignore_time_scale_; }
    TweenPauseMode pause_mode() const { return pause_mode_; }

    Signal<> finished;

    // Advances the tween; false once it has ended (finished or killed). Used by the tree.
    bool advance(double dt);
    // Internal: the node the tween belongs to, if any.
    void bind(const AnchorPtr& owner) {
        owner_ = owner;
        bound_ = true;
    }
    bool owner_alive() const { return !bound_ || (owner_ && owner_->node); }
    Node* owner() const { return bound_ && owner_ ? owner_->node : nullptr; }

private:
    template <class W>
    W& add(std::unique_ptr<W> w) {
        W& ref = *w;
        if (!w->own_trans_) w->trans_ = trans_;
        if (!w->own_ease_) w->ease_ = ease_;
        bool join = !steps_.empty() && !chain_next_ && (join_next_ || parallel_default_);
        if (!join) steps_.emplace_back();
        steps_.back().push_back(std::move(w));
        join_next_ = false;
        chain_next_ = false;
        return ref;
    }

    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t current_ = 0;
    std::vector<bool> done_;
    bool step_started_ = false;
    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;
    bool parallel_default_ = false;
    bool join_next_ = false;
    bool chain_next_ = false;
    bool ignore_time_scale_ = false;
    TweenPauseMode pause_mode_ = TweenPauseMode::Bound;
    double speed_scale_ = 1.0;
    int loops_ = 1;
    int loops_done_ = 0;
    bool killed_ = false;
    bool finished_ = false;
    bool paused_ = false;
    bool bound_ = false;
    AnchorPtr owner_;
};

}  // namespace platform
