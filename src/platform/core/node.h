#pragma once
// Node: the object of the tree. A node owns its children (in order), belongs to groups, and gets the
// tree's callbacks: enter_tree (parent first), ready (once, children first), process per frame and
// physics_process per fixed step (parent first, children in the order added), input and
// unhandled_input (last-added first, children before parents) and exit_tree (children first).
//
// The tree calls a hook only on nodes whose class has it: the base versions below do nothing but tell
// the tree so, the first time they run, and the node then leaves that hook's list. An override should
// not call its base class's version of these four hooks (there is nothing in it to call).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input_event.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/core/task.h"

namespace platform {

class SceneTree;
class Tween;

enum class ProcessMode { Inherit, Pausable, Always, Disabled };

// The per-step, per-frame and input hooks the tree keeps a list of nodes for.
enum class NodeHook : uint8_t { Process, PhysicsProcess, Input, UnhandledInput };
inline constexpr size_t NODE_HOOK_COUNT = 4;

// Notifications that reach every node of the tree through Node::notification.
enum Notification : int {
    NOTIFICATION_WM_CLOSE_REQUEST = 1006,
    NOTIFICATION_APPLICATION_PAUSED = 1015,
    NOTIFICATION_APPLICATION_RESUMED = 1014,
    NOTIFICATION_WM_FOCUS_IN = 1004,
    NOTIFICATION_WM_FOCUS_OUT = 1005,
    NOTIFICATION_WM_SIZE_CHANGED = 1008,
};

class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity and hierarchy
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    // Makes a T, adds it as the last child and returns it.
    template <class T, class... A>
    T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Takes the child out of the tree (exit_tree runs) and hands it back.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, size_t index);
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int index_in_parent() const;
    bool is_ancestor_of(const Node* other) const;

    // Finds a descendant by name (depth first, in child order).
    Node* find_child(std::string_view name, bool recursive = true) const;
    template <class T>
    T* find_child_as(std::string_view name, bool recursive = true) const {
        return dynamic_cast<T*>(find_child(name, recursive));
    }
    // A path of names separated by '/', relative to this node; ".." steps up. Null when not found.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    std::string path() const;

    // ---- groups
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // ---- processing
    void set_process_mode(ProcessMode mode);
    ProcessMode process_mode() const { return process_mode_; }
    // The mode after resolving Inherit up the parents (Pausable at the root).
    ProcessMode effective_process_mode() const;
    // Whether this node runs now, given the tree's pause state.
    bool can_process() const;

    // ---- deferred free
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    // ---- weak handles
    const AnchorPtr& anchor() const { return anchor_; }
    template <class T>
    Ref<T> ref_as() {
        return Ref<T>(dynamic_cast<T*>(this));
    }

    // ---- time
    // Runs a coroutine owned by this node until its first wait. The task dies with the node.
    void start_task(Task task);
    size_t running_task_count() const { return tasks_.size(); }
    // A tween bound to this node: it runs while the node can process and dies with it.
    std::shared_ptr<Tween> create_tween();

    // ---- callbacks
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    virtual void process(double /*delta*/) { _hook_absent(NodeHook::Process); }
    virtual void physics_process(double /*delta*/) { _hook_absent(NodeHook::PhysicsProcess); }
    virtual void input(InputEvent& /*event*/) { _hook_absent(NodeHook::Input); }
    virtual void unhandled_input(InputEvent& /*event*/) { _hook_absent(NodeHook::UnhandledInput); }
    // Whether the tree still calls this hook on this node (false once the base version ran).
    bool has_hook(NodeHook hook) const { return (hooks_ & hook_bit(hook)) != 0; }
    virtual void notification(int /*what*/) {}

protected:
    // Platform classes register with their tree's services here, before enter_tree (and leave after
    // exit_tree), so that game subclasses can override enter_tree/exit_tree freely. An override must
    // call its base class's version.
    virtual void _platform_enter_tree() {}
    virtual void _platform_exit_tree() {}
    // Called on a child as it gets its parent (before it enters the tree) and after it lost it.
    virtual void _platform_parent_changed() {}

    // Set by Node3D so that transform code can walk the 3D chain without casts.
    bool is_spatial_ = false;

private:
    friend class SceneTree;
    friend class Node3D;
    friend struct TaskControl;
    friend void resume_task(const std::shared_ptr<TaskControl>&);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void finish_task(TaskControl* control);
    void kill_tasks();
    static constexpr uint8_t hook_bit(NodeHook hook) { return uint8_t(1u << unsigned(hook)); }
    void _hook_absent(NodeHook hook);

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    bool queued_for_deletion_ = false;
    bool ready_done_ = false;
    uint32_t child_edits_ = 0;  // counts changes to the list of children (walks that call out check it)
    uint8_t hooks_ = 0xF;  // NodeHook bits the tree still calls
    // NodeHook bits that no node of this subtree (this one included) has: the tree's walks for those
    // hooks skip it. Bits are only ever set by the tree's walk; adding a child anywhere below clears
    // them up the parent chain (hooks only drop, so nothing else can make a set bit wrong).
    uint8_t quiet_ = 0;
    bool hook_place_ = false;  // on the way to a hook pass's current place, during a walk
    std::array<uint32_t, NODE_HOOK_COUNT> hook_pass_{};  // the tree's last pass of each hook that called it
    AnchorPtr anchor_;
    std::vector<std::shared_ptr<TaskControl>> tasks_;
};

template <class T>
Ref<T>::Ref(T* object) {
    if (object) {
        anchor_ = static_cast<const Node*>(object)->anchor();
        ptr_ = object;
    }
}

template <class T>
Ref<T> make_ref(T* object) {
    return Ref<T>(object);
}

}  // namespace platform
