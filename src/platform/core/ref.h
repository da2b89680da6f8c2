#pragma once
// Weak handles to objects of the tree. A Ref reads null once its object has been freed, so code
// that outlives a node (a timer callback, another node) never touches a dangling pointer.
#include <memory>

namespace platform {

class Node;

// Shared by a node and every handle to it; the node clears it when it is destroyed.
struct Anchor {
    Node* node = nullptr;
};
using AnchorPtr = std::shared_ptr<Anchor>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);  // defined in node.h, where Node is complete
    template <class U>
    Ref(const Ref<U>& other) : anchor_(other.anchor_), ptr_(other.ptr_) {}

    T* get() const { return (anchor_ && anchor_->node) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    AnchorPtr anchor_;
    T* ptr_ = nullptr;
};

}  // namespace platform
