#include "platform/core/task.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace platform {

void resume_task(const std::shared_ptr<TaskControl>& control) {
    if (!control || !control->alive || !control->handle) return;
    std::shared_ptr<TaskControl> keep = control;
    keep->handle.resume();
    if (keep->alive && keep->handle && keep->handle.done() && keep->owner) keep->owner->finish_task(keep.get());
}

static SceneTree* owner_tree(Task::Handle h) {
    auto& c = h.promise().control;
    return (c && c->owner) ? c->owner->tree() : nullptr;
}

void WaitSeconds::await_suspend(Task::Handle h) {
    SceneTree* tree = owner_tree(h);
    if (!tree) {
        log_warn("a task waits outside the tree and will not resume");
        return;
    }
    auto timer = bound_to_owner ? tree->create_timer_bound(seconds, h.promise().control->owner, options)
                                : tree->create_timer(seconds, options);
    std::weak_ptr<TaskControl> weak = h.promise().control;
    timer->timeout.connect([weak] {
        if (auto c = weak.lock()) resume_task(c);
    });
}

void NextFrame::await_suspend(Task::Handle h) {
    if (SceneTree* tree = owner_tree(h)) tree->_wait_frame(h.promise().control);
    else log_warn("a task waits outside the tree and will not resume");
}

void NextPhysicsStep::await_suspend(Task::Handle h) {
    if (SceneTree* tree = owner_tree(h)) tree->_wait_physics(h.promise().control);
    else log_warn("a task waits outside the tree and will not resume");
}

bool TweenFinished::await_ready() const noexcept { return !tween || tween->is_finished(); }

void TweenFinished::await_suspend(Task::Handle h) {
    std::weak_ptr<TaskControl> weak = h.promise().control;
    tween->finished.connect_once(h.promise().control->owner, [weak] {
        if (auto c = weak.lock()) resume_task(c);
    });
}

}  // namespace platform
