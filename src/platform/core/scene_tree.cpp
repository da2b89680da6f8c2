#include "platform/core/scene_tree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "platform/core/log.h"
#include "platform/core/node3d.h"

namespace platform {

SceneTree::SceneTree() = default;

SceneTree::~SceneTree() {
    clear_root();
    timers_.clear();
    tweens_.clear();
    // Services go last, newest first: nodes unregistered from them while leaving the tree.
    services_.clear();
    while (!service_order_.empty()) service_order_.pop_back();
}

Node* SceneTree::set_root(std::unique_ptr<Node> root) {
    clear_root();
    root_ = std::move(root);
    if (root_) {
        root_->propagate_enter(this);
        root_->propagate_ready();
    }
    return root_.get();
}

void SceneTree::clear_root() {
    if (!root_) return;
    root_->propagate_exit();
    root_.reset();
    delete_queue_.clear();
}

void SceneTree::set_physics_ticks_per_second(int ticks) { physics_ticks_ = std::clamp(ticks, 1, 1000); }

void SceneTree::set_time_scale(double scale) { time_scale_ = std::max(0.0, scale); }

void SceneTree::set_interpolation_wanted(bool on) {
    if (on == interpolation_wanted_) return;
    if (!on) {
        // What each node reports for the step under way stays as recorded; from the next step on it
        // is worked out from the local transforms.
        for (Node3D* n : spatials_) n->_keep_previous_for_this_step(physics_frames_);
        for (Node3D* n : moved_) n->_moved_index = SIZE_MAX;
        moved_.clear();
        interpolation_wanted_ = false;
        return;
    }
    // Each node keeps what it reports now, and is recorded afresh when the next step begins.
    for (Node3D* n : spatials_) {
        n->_keep_previous_for_this_step(physics_frames_);
        if (n->_moved_index == SIZE_MAX) _spatial_moved(n);
    }
    interpolation_wanted_ = true;
}

bool SceneTree::mode_runs(ProcessMode mode) const {
    switch (mode) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        default: return !paused_;
    }
}

int SceneTree::advance_frame(double real_delta) {
    if (!(real_delta >= 0.0)) real_delta = 0.0;  // also catches NaN
    const double step = physics_step_seconds();
    accumulator_ += real_delta;
    int steps = 0;
    while (accumulator_ + 1e-9 >= step && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
        accumulator_ -= step;
        physics_step();
        ++steps;
    }
    // A long stall drops the time it cannot catch up instead of spiralling.
    if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    process_frame(real_delta);
    flush_deletions();
    return steps;
}

void SceneTree::set_seed(uint64_t seed) {
    seed_ = seed;
    rng_.set_seed(seed);
    cosmetic_rng_.set_seed(seed ^ 0x2545f4914f6cdd1dULL);
}

void SceneTree::use_step_clock(int64_t start_msec) {
    step_clock_ = std::make_unique<StepClock>(start_msec);
    clock_ = step_clock_.get();
}

void SceneTree::physics_step() {
    in_physics_ = true;
    ++physics_frames_;
    // The step's real time has passed when it begins.
    if (step_clock_ && clock_ == step_clock_.get()) step_clock_->step(physics_ticks_);
    if (full_walk_) {
        for (Node3D* n : spatials_) n->_capture_previous();
    }
    // Only what moved since the last step has a previous transform that differs from its own.
    for (Node3D* n : moved_) {
        n->_capture_previous();
        n->_moved_index = SIZE_MAX;
    }
    moved_.clear();
    physics_step_started.emit();
    resume_waiters(physics_waiters_);
    const double delta = physics_step_seconds() * time_scale_;
    if (full_walk_) {
        if (root_) walk_process(root_.get(), ProcessMode::Pausable, delta, true);
    } else {
        run_hook(NodeHook::PhysicsProcess, false, nullptr, [delta](Node* n) { n->physics_process(delta); });
    }
    physics_step_finished.emit();
    in_physics_ = false;
}

void SceneTree::process_frame(double real_delta) {
    ++process_frames_;
    real_process_delta_ = real_delta;
    process_delta_ = real_delta * time_scale_;
    if (full_walk_) {
        if (root_) walk_process(root_.get(), ProcessMode::Pausable, process_delta_, false);
    } else {
        const double delta = process_delta_;
        run_hook(NodeHook::Process, false, nullptr, [delta](Node* n) { n->process(delta); });
    }
    update_timers(process_delta_, real_delta);
    update_tweens(process_delta_, real_delta);
    resume_waiters(frame_waiters_);
    process_frame_finished.emit();
}

void SceneTree::walk_process(Node* node, ProcessMode inherited, double delta, bool physics) {
    ProcessMode mode = node->process_mode_ == ProcessMode::Inherit ? inherited : node->process_mode_;
    if (mode_runs(mode) && !node->queued_for_deletion_) {
        if (physics) node->physics_process(delta);
        else node->process(delta);
    }
    if (mode == ProcessMode::Disabled) return;
    // Index loop: children added during the walk run this frame, after their older siblings.
    for (size_t i = 0; i < node->children_.size(); ++i) walk_process(node->children_[i].get(), mode, delta, physics);
}

void SceneTree::push_input(InputEvent& event) {
    if (!root_) return;
    if (full_walk_) {
        walk_input(root_.get(), ProcessMode::Pausable, event, false);
    } else {
        run_hook(NodeHook::Input, true, &event, [&event](Node* n) { n->input(event); });
    }
    if (event.handled) return;
    if (gui_handler_) gui_handler_(event);
    if (event.handled || !root_) return;
    if (full_walk_) {
        walk_input(root_.get(), ProcessMode::Pausable, event, true);
    } else {
        run_hook(NodeHook::UnhandledInput, true, &event, [&event](Node* n) { n->unhandled_input(event); });
    }
}

// ------------------------------------------------------------------ hook lists
//
// Each hook has a list of the nodes that have it, in tree order (a parent before its children,
// children in the order added), with their resolved process mode; subtrees under a Disabled node are
// left out. Process and the fixed step run the list forwards; input runs it backwards, which is
// last-added first and children before their parent. Nodes whose class lacks a hook drop out of its
// list the first time the base version runs.
//
// A list is kept only once it has been asked for (a tree that never gets input keeps no input lists).
// A rebuild walks only what may hold hooks: each node remembers which hooks no node of its subtree
// has (Node::quiet_, found by the walk once the base versions have run), and the walk steps over a
// subtree that is quiet for every kept list, unless a pass in progress has its place inside it.
//
// While a pass runs, nodes may enter, leave, move or be freed. Entering or leaving marks the lists for
// a rebuild, done before the pass reads its next entry, so a node that left is never called; the
// pass goes on from where its current node now stands, so a node added after it (in tree order) runs
// in the same pass and one added before it waits for the next, and no node runs twice in one pass.

template <class Call>
void SceneTree::run_hook(NodeHook hook, bool backwards, const InputEvent* stop_when_handled, Call&& call) {
    keep_hook_list(hook);
    if (hook_passes_.empty()) {
        if (hook_order_dirty_) rebuild_hook_lists();
        else if (hook_prune_) prune_hook_lists();
    } else if (hook_order_dirty_) {
        rebuild_hook_lists();
    }
    const size_t h = size_t(hook);
    const uint8_t bit = Node::hook_bit(hook);
    HookPass pass{hook, ++hook_serial_[h]};
    pass.version = hook_version_;
    hook_passes_.push_back(&pass);
    const std::vector<HookEntry>& list = hook_lists_[h];
    size_t i = backwards ? list.size() : 0;
    while (backwards ? i > 0 : i < list.size()) {
        const HookEntry e = backwards ? list[--i] : list[i++];
        Node* n = e.node;
        if (!(n->hooks_ & bit) || n->hook_pass_[h] == pass.serial) continue;
        if (!mode_runs(e.mode) || n->queued_for_deletion_) continue;
        n->hook_pass_[h] = pass.serial;
        pass.cursor = n;
        pass.cursor_parent = nullptr;
        call(n);
        if (hook_order_dirty_) rebuild_hook_lists();
        if (pass.version != hook_version_) {
            pass.version = hook_version_;
            // Backwards, the place holds the current node itself (skipped: it ran).
            i = std::min(pass.resume + (backwards && pass.cursor_listed ? 1 : 0), list.size());
        }
        if (stop_when_handled && stop_when_handled->handled) break;
    }
    hook_passes_.pop_back();
}

void SceneTree::keep_hook_list(NodeHook hook) {
    const uint8_t bit = Node::hook_bit(hook);
    if (kept_hooks_ & bit) return;
    kept_hooks_ = uint8_t(kept_hooks_ | bit);
    hook_order_dirty_ = true;
}

void SceneTree::rebuild_hook_lists() {
    hook_order_dirty_ = false;
    hook_prune_ = false;
    ++hook_version_;
    for (auto& l : hook_lists_) l.clear();
    for (HookPass* p : hook_passes_) {
        p->resume = 0;
        p->cursor_listed = false;
        // The walk goes into every subtree that holds a pass's place (its current node, or the
        // parent of the place it left), quiet or not.
        for (Node* n = p->cursor ? p->cursor : p->cursor_parent; n && !n->hook_place_; n = n->parent_)
            n->hook_place_ = true;
    }
    if (root_) collect_hooks(root_.get(), ProcessMode::Pausable);
    for (HookPass* p : hook_passes_)
        for (Node* n = p->cursor ? p->cursor : p->cursor_parent; n && n->hook_place_; n = n->parent_)
            n->hook_place_ = false;
}

void SceneTree::collect_hooks(Node* node, ProcessMode inherited) {
    ++hook_walk_visits_;
    const uint8_t kept = kept_hooks_;
    const ProcessMode mode = node->process_mode_ == ProcessMode::Inherit ? inherited : node->process_mode_;
    for (HookPass* p : hook_passes_) {
        if (p->cursor != node) continue;
        p->resume = hook_lists_[size_t(p->hook)].size();
        p->cursor_listed = mode != ProcessMode::Disabled && (node->hooks_ & Node::hook_bit(p->hook));
    }
    if (mode == ProcessMode::Disabled) {
        // A current node that was disabled (or went under a disabled node) still marks its place.
        for (HookPass* p : hook_passes_) {
            const Node* place = p->cursor ? p->cursor : p->cursor_parent;
            if (place && (place == node || node->is_ancestor_of(place)))
                p->resume = hook_lists_[size_t(p->hook)].size();
        }
        return;
    }
    for (size_t h = 0; h < NODE_HOOK_COUNT; ++h)
        if (node->hooks_ & kept & Node::hook_bit(NodeHook(h))) hook_lists_[h].push_back({node, mode});
    auto mark_left_place = [this, node](size_t slot) {
        for (HookPass* p : hook_passes_) {
            if (p->cursor || p->cursor_parent != node || p->cursor_slot != slot) continue;
            p->resume = hook_lists_[size_t(p->hook)].size();
            p->cursor_listed = false;
        }
    };
    uint8_t quiet_below = 0xFF;
    size_t i = 0;
    for (; i < node->children_.size(); ++i) {
        mark_left_place(i);
        Node* c = node->children_[i].get();
        // Nothing in a quiet subtree is listed, and no pass's place is in it: its entries are none.
        if ((c->quiet_ & kept) != kept || c->hook_place_) collect_hooks(c, mode);
        quiet_below &= c->quiet_;
    }
    for (HookPass* p : hook_passes_)
        if (!p->cursor && p->cursor_parent == node && p->cursor_slot >= i) mark_left_place(p->cursor_slot);
    // The kept hooks' bits are known now; the others stay as they were.
    node->quiet_ = uint8_t((node->quiet_ & ~kept) | (kept & ~node->hooks_ & quiet_below));
}

void SceneTree::prune_hook_lists() {
    hook_prune_ = false;
    for (size_t h = 0; h < NODE_HOOK_COUNT; ++h) {
        const uint8_t bit = Node::hook_bit(NodeHook(h));
        auto& l = hook_lists_[h];
        l.erase(std::remove_if(l.begin(), l.end(), [bit](const HookEntry& e) { return !(e.node->hooks_ & bit); }),
                l.end());
    }
}

void SceneTree::_node_leaving(Node* node) {
    hook_order_dirty_ = true;
    // A pass whose current node leaves goes on from the place it had (exit runs children first, so
    // this climbs to the place of the top of the subtree that left).
    for (HookPass* p : hook_passes_) {
        if (p->cursor != node && (p->cursor || p->cursor_parent != node)) continue;
        p->cursor = nullptr;
        p->cursor_parent = node->parent();
        const int slot = node->index_in_parent();
        p->cursor_slot = slot < 0 ? 0 : size_t(slot);
    }
}

std::vector<Node*> SceneTree::_hook_nodes(NodeHook hook) {
    keep_hook_list(hook);
    if (hook_order_dirty_) rebuild_hook_lists();
    else if (hook_prune_ && hook_passes_.empty()) prune_hook_lists();
    std::vector<Node*> out;
    for (const HookEntry& e : hook_lists_[size_t(hook)])
        if (e.node->has_hook(hook)) out.push_back(e.node);
    return out;
}

void SceneTree::walk_input(Node* node, ProcessMode inherited, InputEvent& event, bool unhandled) {
    ProcessMode mode = node->process_mode_ == ProcessMode::Inherit ? inherited : node->process_mode_;
    if (mode == ProcessMode::Disabled) return;
    // Last-added first, children before their parent.
    for (size_t i = node->children_.size(); i-- > 0;) {
        if (i >= node->children_.size()) continue;
        walk_input(node->children_[i].get(), mode, event, unhandled);
        if (event.handled) return;
    }
    if (!mode_runs(mode) || node->queued_for_deletion_) return;
    if (unhandled) node->unhandled_input(event);
    else node->input(event);
}

static void notify_walk(Node* node, int what) {
    node->notification(what);
    for (size_t i = 0; i < node->children().size(); ++i) notify_walk(node->children()[i].get(), what);
}

void SceneTree::notify(int what) {
    if (root_) notify_walk(root_.get(), what);
}

void SceneTree::flush_deletions() {
    // Frees queued while freeing are handled in the same flush.
    while (!delete_queue_.empty()) {
        auto queue = std::move(delete_queue_);
        delete_queue_.clear();
        for (auto& anchor : queue) {
            Node* n = anchor->node;
            if (!n) continue;  // went with a freed parent
            if (n == root_.get()) {
                clear_root();
                continue;
            }
            if (Node* p = n->parent()) p->remove_child(n);  // the returned owner frees it here
        }
    }
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, TimerOptions options) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left = seconds;
    t->options = options;
    timers_.push_back(t);
    return t;
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer_bound(double seconds, const Node* owner, TimerOptions options) {
    auto t = create_timer(seconds, options);
    if (owner) {
        t->bound = owner->anchor();
        t->has_bound = true;
    }
    return t;
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto t = std::make_shared<Tween>();
    tweens_.push_back(t);
    return t;
}

void SceneTree::update_timers(double scaled, double real) {
    if (timers_.empty()) return;
    // Timers made by a timeout callback start counting next frame. The lists are kept from frame to
    // frame, so a steady frame allocates nothing.
    auto current = std::move(timers_);
    timers_ = std::move(timers_made_);
    timers_.clear();
    auto keep = std::move(timers_kept_);
    keep.clear();
    for (auto& t : current) {
        if (t->has_bound) {
            Node* owner = t->bound->node;
            if (!owner) continue;  // its node is gone: drop silently
            if (!t->options.process_always && !owner->can_process()) {
                keep.push_back(std::move(t));
                continue;
            }
        } else if (paused_ && !t->options.process_always) {
            keep.push_back(std::move(t));
            continue;
        }
        t->time_left -= t->options.ignore_time_scale ? real : scaled;
        if (t->time_left <= 0.0) {
            t->time_left = 0.0;
            t->timeout.emit();
        } else {
            keep.push_back(std::move(t));
        }
    }
    keep.insert(keep.end(), std::make_move_iterator(timers_.begin()), std::make_move_iterator(timers_.end()));
    timers_.clear();
    timers_made_ = std::move(timers_);
    timers_ = std::move(keep);
    current.clear();
    timers_kept_ = std::move(current);
}

void SceneTree::update_tweens(double scaled, double real) {
    if (tweens_.empty()) return;
    // Tweens made during the pass run from the next frame, after the ones running now.
    auto current = std::move(tweens_);
    tweens_ = std::move(tweens_made_);
    tweens_.clear();
    auto keep = std::move(tweens_kept_);
    keep.clear();
    for (auto& t : current) {
        if (!t->owner_alive() || !t->is_valid()) continue;
        bool runs;
        switch (t->pause_mode()) {
            case TweenPauseMode::Process: runs = true; break;
            case TweenPauseMode::Stop: runs = !paused_; break;
            default: {
                Node* owner = t->owner();
                runs = owner ? owner->can_process() : !paused_;
            }
        }
        if (!runs) {
            keep.push_back(std::move(t));
            continue;
        }
        if (t->advance(t->ignores_time_scale() ? real : scaled)) keep.push_back(std::move(t));
    }
    keep.insert(keep.end(), std::make_move_iterator(tweens_.begin()), std::make_move_iterator(tweens_.end()));
    tweens_.clear();
    tweens_made_ = std::move(tweens_);
    tweens_ = std::move(keep);
    current.clear();
    tweens_kept_ = std::move(current);
}

void SceneTree::resume_waiters(std::vector<std::weak_ptr<TaskControl>>& list) {
    if (list.empty()) return;
    auto current = std::move(list);
    list.clear();
    for (auto& w : current) {
        auto c = w.lock();
        if (!c || !c->alive) continue;
        // A paused owner keeps waiting.
        if (c->owner && !c->owner->can_process()) {
            list.push_back(w);
            continue;
        }
        resume_task(c);
    }
}

std::vector<Node*> SceneTree::nodes_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    if (it == groups_.end()) return {};
    return it->second;
}

size_t SceneTree::group_size(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 0 : it->second.size();
}

void SceneTree::_queue_delete(Node* node) { delete_queue_.push_back(node->anchor()); }

void SceneTree::_register_group(Node* node, const std::string& group) { groups_[group].push_back(node); }

void SceneTree::_unregister_group(Node* node, const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), node), v.end());
    if (v.empty()) groups_.erase(it);
}

void SceneTree::_register_spatial(Node3D* node) {
    node->_spatial_index = spatials_.size();
    spatials_.push_back(node);
}

void SceneTree::_spatial_moved(Node3D* node) {
    node->_moved_index = moved_.size();
    moved_.push_back(node);
}

void SceneTree::_unregister_spatial(Node3D* node) {
    if (size_t m = node->_moved_index; m < moved_.size() && moved_[m] == node) {
        moved_[m] = moved_.back();
        moved_[m]->_moved_index = m;
        moved_.pop_back();
    }
    node->_moved_index = SIZE_MAX;
    size_t i = node->_spatial_index;
    if (i >= spatials_.size() || spatials_[i] != node) return;
    spatials_[i] = spatials_.back();
    spatials_[i]->_spatial_index = i;
    spatials_.pop_back();
    node->_spatial_index = SIZE_MAX;
}

size_t SceneTree::next_service_slot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void SceneTree::install_service(size_t slot, std::unique_ptr<TreeService> s) {
    if (slot < services_.size() && services_[slot]) {
        log_warn("a tree service was installed twice; keeping the first");
        return;
    }
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = s.get();
    service_order_.push_back(std::move(s));
}

}  // namespace platform
