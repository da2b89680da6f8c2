#pragma once
// Coroutine tasks owned by a node. A task runs until its first co_await when started with
// Node::start_task, and is resumed by the tree when what it waits for happens. When its node is
// freed the task's frame is destroyed and never resumed again.
//
//   platform::Task Door::close_later() {
//       const int serial = _open_serial;
//       co_await platform::wait_seconds(0.4);
//       if (serial != _open_serial) co_return;  // opened again meanwhile
//       ...
//   }
#include <coroutine>
#include <exception>
#include <memory>
#include <tuple>

namespace platform {

class Node;
class Tween;
template <class... Args>
class Signal;
struct TaskControl;

class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskControl> control;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    ~Task() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// Shared by a running task, its owner and whatever will resume it.
struct TaskControl {
    Task::Handle handle = nullptr;
    Node* owner = nullptr;
    bool alive = true;
};

// Resumes the task unless its owner is gone; cleans up when it has finished.
void resume_task(const std::shared_ptr<TaskControl>& control);

struct TimerOptions {
    bool ignore_time_scale = false;  // count real time
    bool process_always = false;     // keep counting while the tree is paused
};

// co_await wait_seconds(t): resumes after t seconds of the owner's time (scaled, and stopped while
// the owner is paused unless it always runs).
struct WaitSeconds {
    double seconds;
    TimerOptions options;
    bool bound_to_owner = true;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds, {}, true}; }
// Real seconds, ignoring the time scale.
inline WaitSeconds wait_real_seconds(double seconds) { return WaitSeconds{seconds, {true, false}, true}; }

// co_await next_frame(): resumes after the next per-frame update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

// co_await next_physics_step(): resumes at the start of the next fixed-rate step.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline NextPhysicsStep next_physics_step() { return {}; }

// co_await tween_finished(tween): resumes when the tween ends (at once when it already has).
struct TweenFinished {
    std::shared_ptr<Tween> tween;
    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline TweenFinished tween_finished(std::shared_ptr<Tween> tween) { return TweenFinished{std::move(tween)}; }

// co_await signal_emitted(signal): resumes on the signal's next emission with its arguments.
template <class... Args>
struct SignalEmitted {
    Signal<Args...>* signal;
    std::shared_ptr<std::tuple<std::decay_t<Args>...>> result = std::make_shared<std::tuple<std::decay_t<Args>...>>();
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        std::weak_ptr<TaskControl> weak = h.promise().control;
        auto res = result;
        signal->connect_once(h.promise().control->owner, [weak, res](Args... args) {
            *res = std::make_tuple(args...);
            if (auto c = weak.lock()) resume_task(c);
        });
    }
    std::tuple<std::decay_t<Args>...> await_resume() const { return *result; }
};
template <class... Args>
SignalEmitted<Args...> signal_emitted(Signal<Args...>& s) {
    return SignalEmitted<Args...>{&s};
}

}  // namespace platform
