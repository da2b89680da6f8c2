#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"

namespace platform {

AnchorPtr anchor_of(const Node* node) { return node ? node->anchor() : nullptr; }

Node::Node(std::string name) : name_(std::move(name)), anchor_(std::make_shared<Anchor>()) { anchor_->node = this; }

Node::~Node() {
    anchor_->node = nullptr;
    kill_tasks();
    // Children go in reverse order, so later siblings (which may refer to earlier ones) go first.
    while (!children_.empty()) children_.pop_back();
}

void Node::kill_tasks() {
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& t : tasks) {
        t->alive = false;
        if (t->handle) {
            t->handle.destroy();
            t->handle = nullptr;
        }
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        log_error("add_child: '" + child->name_ + "' already has a parent");
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    ++child_edits_;
    raw->_platform_parent_changed();
    // This subtree may now hold hooks again. A node's quiet bits are a subset of each child's, so the
    // climb stops at the first node with none.
    for (Node* n = this; n && n->quiet_; n = n->parent_) n->quiet_ = 0;
    if (tree_) {
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (tree_) child->propagate_exit();
    // exit_tree may have changed the list; look again.
    it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    ++child_edits_;
    out->parent_ = nullptr;
    out->_platform_parent_changed();
    return out;
}

void Node::move_child(Node* child, size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(owned));
    ++child_edits_;
    if (tree_) tree_->_children_reordered();
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    if (recursive)
        for (const auto& c : children_)
            if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    size_t pos = 0;
    while (cur && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            cur = cur->parent_;
        } else {
            const Node* next = nullptr;
            for (const auto& c : cur->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<Node*>(cur);
}

std::string Node::path() const {
    if (!parent_) return "/" + name_;
    return parent_->path() + "/" + name_;
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    groups_.push_back(group);
    if (tree_) tree_->_register_group(this, group);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->_unregister_group(this, group);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::set_process_mode(ProcessMode mode) {
    if (mode == process_mode_) return;
    process_mode_ = mode;
    if (tree_) tree_->_hook_order_changed();
}

void Node::_hook_absent(NodeHook hook) {
    if (!(hooks_ & hook_bit(hook))) return;
    hooks_ = uint8_t(hooks_ & ~hook_bit(hook));
    if (tree_) tree_->_hook_dropped();
}

ProcessMode Node::effective_process_mode() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!tree_) return false;
    switch (effective_process_mode()) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        default: return !tree_->is_paused();
    }
}

void Node::queue_free() {
    if (queued_for_deletion_) return;
    queued_for_deletion_ = true;
    if (tree_) {
        tree_->_queue_delete(this);
    } else if (parent_) {
        // Outside a tree there is no frame end to wait for.
        parent_->remove_child(this);
    }
}

void Node::start_task(Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    auto control = std::make_shared<TaskControl>();
    control->handle = h;
    control->owner = this;
    h.promise().control = control;
    tasks_.push_back(control);
    resume_task(control);
}

void Node::finish_task(TaskControl* control) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [control](const auto& t) { return t.get() == control; });
    if (it == tasks_.end()) return;
    std::shared_ptr<TaskControl> keep = *it;
    tasks_.erase(it);
    keep->alive = false;
    if (keep->handle) {
        keep->handle.destroy();
        keep->handle = nullptr;
    }
}

std::shared_ptr<Tween> Node::create_tween() {
    auto tween = std::make_shared<Tween>();
    tween->bind(anchor_);
    if (tree_) tree_->adopt_tween(tween);
    else log_warn("create_tween: '" + name_ + "' is not in a tree; the tween will not run");
    return tween;
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    tree->_hook_order_changed();
    for (const auto& g : groups_) tree->_register_group(this, g);
    _platform_enter_tree();
    enter_tree();
    // A child added by enter_tree above has entered already (add_child entered it).
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->tree_ != tree) children_[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    if (!ready_done_ && tree_) {
        ready_done_ = true;
        ready();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit();
    exit_tree();
    _platform_exit_tree();
    if (tree_) {
        for (const auto& g : groups_) tree_->_unregister_group(this, g);
        tree_->_node_leaving(this);
    }
    tree_ = nullptr;
}

}  // namespace platform
