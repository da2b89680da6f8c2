#pragma once
// SceneTree: the running world. It holds the root node, the groups, pause and time scale, timers,
// tweens, waiting tasks, the deferred frees and the services (render world, physics world, input,
// audio...) that nodes of this tree register with.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/signal.h"
#include "platform/core/task.h"
#include "platform/core/tween.h"

namespace platform {

class Node3D;

// A countdown owned by the tree; `timeout` is emitted once.
class SceneTreeTimer {
public:
    double time_left = 0.0;
    TimerOptions options;
    Signal<> timeout;
    // When set, the timer counts only while this node can process (task waits use their owner).
    AnchorPtr bound;
    bool has_bound = false;
};

// Base of a per-tree service; destroyed after the root has left the tree, in reverse order of creation.
class TreeService {
public:
    virtual ~TreeService() = default;
};

class SceneTree {
public:
    static constexpr int DEFAULT_PHYSICS_TICKS = 60;
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // ---- root
    Node* set_root(std::unique_ptr<Node> root);
    template <class T>
    T* set_root(std::unique_ptr<T> root) {
        T* raw = root.get();
        set_root(std::unique_ptr<Node>(std::move(root)));
        return raw;
    }
    Node* root() const { return root_.get(); }
    // Frees the root now (exit_tree runs). The tree stays usable.
    void clear_root();

    // ---- the loop
    // One whole frame: fixed-rate steps from the accumulator (at most 8), the per-frame update, then the
    // deferred frees. Input must have been pushed before. Returns the number of fixed steps run.
    int advance_frame(double real_delta);
    // Pieces of a frame, for drivers that need them apart.
    void physics_step();
    void process_frame(double real_delta);
    void flush_deletions();
    void push_input(InputEvent& event);
    void notify(int what);

    // Fraction of a fixed step elapsed since the last one, for drawing bodies between steps.
    double physics_interpolation_fraction() const { return accumulator_ * physics_ticks_; }
    // Whether the tree records each moved node's transform at the start of every fixed step, for
    // drawing between steps (on by default). Off, nothing is listed or recorded as nodes move; a
    // node's previous transform (Node3D::previous_global_transform) is then worked out when asked
    // for and comes out the same, so a tree that draws nothing, or only now and then, loses nothing
    // but the cost. Turning it back on records every node afresh at the next step.
    void set_interpolation_wanted(bool on);
    bool interpolation_wanted() const { return interpolation_wanted_; }
    // How many nodes are listed to have their previous transform recorded at the next step.
    size_t _moved_count() const { return moved_.size(); }
    int physics_ticks_per_second() const { return physics_ticks_; }
    void set_physics_ticks_per_second(int ticks);
    double physics_step_seconds() const { return 1.0 / physics_ticks_; }

    // ---- time
    void set_time_scale(double scale);
    double time_scale() const { return time_scale_; }
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }
    double process_delta() const { return process_delta_; }          // scaled, last frame
    double real_process_delta() const { return real_process_delta_; }  // unscaled, last frame
    uint64_t process_frames() const { return process_frames_; }
    uint64_t physics_frames() const { return physics_frames_; }
    bool is_in_physics_step() const { return in_physics_; }

    Clock& clock() const { return *clock_; }
    // The tree does not own an injected clock; null restores the real one.
    void set_clock(Clock* clock) { clock_ = clock ? clock : &steady_clock_; }
    // The tree's own StepClock from here on, starting at `start_msec` and moved by every fixed step:
    // the simulated real time of a headless run or a test.
    void use_step_clock(int64_t start_msec = 0);
    bool uses_step_clock() const { return clock_ == step_clock_.get(); }
    int64_t ticks_msec() const { return clock_->ticks_msec(); }
    // Two generators: rng() for what changes the match (decisions, rolls, where ink lands), and
    // cosmetic_rng() for what only looks or sounds different (rain, drips, ribbons, pitch jitter), so
    // the theme, the quality or what is drawn never moves the match's numbers. set_seed seeds both.
    Random& rng() { return rng_; }
    Random& cosmetic_rng() { return cosmetic_rng_; }
    void set_seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, TimerOptions options = {});
    std::shared_ptr<SceneTreeTimer> create_timer_bound(double seconds, const Node* owner, TimerOptions options = {});
    // A tween not bound to any node (it follows the tree's pause state).
    std::shared_ptr<Tween> create_tween();
    void adopt_tween(const std::shared_ptr<Tween>& tween) { tweens_.push_back(tween); }
    size_t active_tween_count() const { return tweens_.size(); }
    size_t active_timer_count() const { return timers_.size(); }

    // ---- groups (in the order nodes joined them)
    std::vector<Node*> nodes_in_group(const std::string& group) const;
    size_t group_size(const std::string& group) const;
    template <class F>
    void for_each_in_group(const std::string& group, F&& f) const {
        for (Node* n : nodes_in_group(group)) f(n);
    }

    // ---- input dispatch: pre-GUI hooks (Node::input), the GUI, then Node::unhandled_input
    using GuiInputHandler = std::function<void(InputEvent&)>;
    void set_gui_input_handler(GuiInputHandler handler) { gui_handler_ = std::move(handler); }

    // ---- services
    // One per type and tree. service<T>() makes it on first use; set_service installs a given one
    // (a second install of the same type is refused with a warning and the first kept); find_service
    // answers null when there is none. A lookup is an index into a table: each type gets its slot the
    // first time any tree asks for it.
    template <class T>
    T& service() {
        const size_t slot = service_slot<T>();
        if (TreeService* s = slot < services_.size() ? services_[slot] : nullptr) return static_cast<T&>(*s);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        install_service(slot, std::move(owned));
        return ref;
    }
    template <class T>
    T* find_service() const {
        const size_t slot = service_slot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }
    template <class T>
    T& set_service(std::unique_ptr<T> s) {
        T& ref = *s;
        install_service(service_slot<T>(), std::move(s));
        return ref;
    }

    // ---- internal hooks for nodes and waits
    void _queue_delete(Node* node);
    void _register_group(Node* node, const std::string& group);
    void _unregister_group(Node* node, const std::string& group);
    void _register_spatial(Node3D* node);
    void _unregister_spatial(Node3D* node);
    // A node entered, left or moved in the tree, or changed its process mode: the hook lists are
    // rebuilt before they are next read.
    void _hook_order_changed() { hook_order_dirty_ = true; }
    void _children_reordered() {
        hook_order_dirty_ = true;
        ++child_order_version_;
    }
    // A node turned out not to have a hook: its entry goes at the end of the pass.
    void _hook_dropped() { hook_prune_ = true; }
    void _node_leaving(Node* node);
    // A Node3D's global transform changed: its previous transform is recorded at the next step.
    void _spatial_moved(Node3D* node);
    void _wait_frame(std::weak_ptr<TaskControl> task) { frame_waiters_.push_back(std::move(task)); }
    void _wait_physics(std::weak_ptr<TaskControl> task) { physics_waiters_.push_back(std::move(task)); }
    const std::vector<Node3D*>& _spatial_nodes() const { return spatials_; }
    // Increases whenever some node's children are put in another order (services that keep lists of
    // nodes in tree order look at it; entering and leaving they hear from the nodes themselves).
    uint64_t child_order_version() const { return child_order_version_; }
    // The nodes each hook is called on, in tree order (rebuilt first when the tree changed).
    std::vector<Node*> _hook_nodes(NodeHook hook);
    // Benchmarks only: walk the whole tree for every hook and record every Node3D's previous
    // transform at each step, as before the hook lists.
    void _set_full_walk(bool on) { full_walk_ = on; }
    // How many times the hook lists were rebuilt (each is one walk of the parts of the tree that may
    // hold hooks).
    uint64_t _hook_rebuilds() const { return hook_version_; }
    // How many nodes those rebuilds visited in all (quiet subtrees are stepped over).
    uint64_t _hook_walk_visits() const { return hook_walk_visits_; }

    // Emitted around each fixed step and frame (the render and physics worlds listen).
    Signal<> physics_step_started;
    Signal<> physics_step_finished;
    Signal<> process_frame_finished;

private:
    // The slot of a service type in every tree's table, assigned once per type and process.
    static size_t next_service_slot();
    template <class T>
    static size_t service_slot() {
        static const size_t slot = next_service_slot();
        return slot;
    }
    void install_service(size_t slot, std::unique_ptr<TreeService> s);
    struct HookEntry {
        Node* node;
        ProcessMode mode;  // resolved
    };
    // A pass over one hook's list in progress. When the lists are rebuilt during it, `resume` is
    // where the pass goes on: the place of `cursor` (the node being called) in the new list, or, once
    // that node left the tree, the place it had: slot `cursor_slot` among `cursor_parent`'s children.
    struct HookPass {
        NodeHook hook;
        uint32_t serial;
        Node* cursor = nullptr;
        Node* cursor_parent = nullptr;
        size_t cursor_slot = 0;
        size_t resume = 0;
        bool cursor_listed = false;
        uint64_t version = 0;
    };
    template <class Call>
    void run_hook(NodeHook hook, bool backwards, const InputEvent* stop_when_handled, Call&& call);
    void rebuild_hook_lists();
    // From now on the tree keeps this hook's list (a rebuild follows when it is new).
    void keep_hook_list(NodeHook hook);
    void collect_hooks(Node* node, ProcessMode inherited);
    void prune_hook_lists();
    void walk_process(Node* node, ProcessMode inherited, double delta, bool physics);
    void walk_input(Node* node, ProcessMode inherited, InputEvent& event, bool unhandled);
    void update_timers(double scaled, double real);
    void update_tweens(double scaled, double real);
    void resume_waiters(std::vector<std::weak_ptr<TaskControl>>& list);
    bool mode_runs(ProcessMode mode) const;

    std::unique_ptr<Node> root_;
    std::unordered_map<std::string, std::vector<Node*>> groups_;
    std::vector<Node3D*> spatials_;
    std::vector<Node3D*> moved_;  // spatial nodes moved since the last step began
    std::array<std::vector<HookEntry>, NODE_HOOK_COUNT> hook_lists_;
    std::array<uint32_t, NODE_HOOK_COUNT> hook_serial_{};
    std::vector<HookPass*> hook_passes_;  // passes in progress, outermost first
    uint64_t hook_version_ = 0;
    uint64_t hook_walk_visits_ = 0;
    bool hook_order_dirty_ = true;
    uint8_t kept_hooks_ = 0;  // NodeHook bits whose lists have been asked for
    bool hook_prune_ = false;
    bool full_walk_ = false;
    bool interpolation_wanted_ = true;
    uint64_t child_order_version_ = 0;
    std::vector<AnchorPtr> delete_queue_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    // Spare lists for the frame's pass over timers and tweens (empty between passes).
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_made_, timers_kept_;
    std::vector<std::shared_ptr<Tween>> tweens_made_, tweens_kept_;
    std::vector<std::weak_ptr<TaskControl>> frame_waiters_;
    std::vector<std::weak_ptr<TaskControl>> physics_waiters_;
    std::vector<TreeService*> services_;  // by slot; null where this tree has none
    std::vector<std::unique_ptr<TreeService>> service_order_;
    GuiInputHandler gui_handler_;

    int physics_ticks_ = DEFAULT_PHYSICS_TICKS;
    double accumulator_ = 0.0;
    double time_scale_ = 1.0;
    bool paused_ = false;
    bool in_physics_ = false;
    double process_delta_ = 0.0;
    double real_process_delta_ = 0.0;
    uint64_t process_frames_ = 0;
    uint64_t physics_frames_ = 0;
    SteadyClock steady_clock_;
    std::unique_ptr<StepClock> step_clock_;
    Clock* clock_ = &steady_clock_;
    Random rng_;
    Random cosmetic_rng_{0x2545f4914f6cdd1dULL};
    uint64_t seed_ = 0x853c49e6748fea9bULL;
};

}  // namespace platform
