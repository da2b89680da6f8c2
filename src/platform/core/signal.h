#pragma once
// Signals: a list of callbacks an object emits to. A connection made with an owner node is cut when
// that node is freed; all are cut when the signal itself goes. Connecting or disconnecting during an
// emission is safe: new slots wait for the next emission, removed ones are skipped.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> state, std::function<void()> cut) : state_(std::move(state)), cut_(std::move(cut)) {}
    void disconnect() {
        if (!state_.expired() && cut_) cut_();
        cut_ = nullptr;
    }
    bool connected() const;

private:
    std::weak_ptr<void> state_;
    std::function<void()> cut_;
    std::function<bool()> alive_;
    template <class...>
    friend class Signal;
};

AnchorPtr anchor_of(const Node* node);

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Callback cb) { return add(nullptr, std::move(cb), false); }
    // The connection lasts only as long as `owner` does.
    Connection connect(const Node* owner, Callback cb) { return add(owner, std::move(cb), false); }
    // Cut after the first emission.
    Connection connect_once(const Node* owner, Callback cb) { return add(owner, std::move(cb), true); }

    void emit(Args... args) {
        auto state = state_;  // the signal may be destroyed by a callback
        ++state->emitting;
        const size_t n = state->slots.size();
        for (size_t i = 0; i < n && i < state->slots.size(); ++i) {
            Slot& s = state->slots[i];
            if (!s.live) continue;
            if (s.has_owner && !(s.owner && s.owner->node)) {
                s.live = false;
                continue;
            }
            if (s.once) s.live = false;
            Callback cb = s.cb;  // the slot vector may grow during the call
            cb(args...);
        }
        if (--state->emitting == 0) state->compact();
    }
    void operator()(Args... args) { emit(args...); }

    size_t connection_count() const {
        size_t n = 0;
        for (const auto& s : state_->slots)
            if (s.live && (!s.has_owner || (s.owner && s.owner->node))) ++n;
        return n;
    }
    void disconnect_all() {
        for (auto& s : state_->slots) s.live = false;
        if (state_->emitting == 0) state_->compact();
    }

private:
    struct Slot {
        uint64_t id;
        AnchorPtr owner;
        bool has_owner;
        bool once;
        bool live;
        Callback cb;
    };
    struct State {
        std::vector<Slot> slots;
        uint64_t next_id = 1;
        int emitting = 0;
        void compact() {
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.live; }),
                        slots.end());
        }
        void cut(uint64_t id) {
            for (auto& s : slots)
                if (s.id == id) s.live = false;
            if (emitting == 0) compact();
        }
    };

    Connection add(const Node* owner, Callback cb, bool once) {
        uint64_t id = state_->next_id++;
        state_->slots.push_back(Slot{id, owner ? anchor_of(owner) : nullptr, owner != nullptr, once, true, std::move(cb)});
        std::weak_ptr<State> weak = state_;
        Connection c(std::static_pointer_cast<void>(state_), [weak, id] {
            if (auto s = weak.lock()) s->cut(id);
        });
        c.alive_ = [weak, id] {
            auto s = weak.lock();
            if (!s) return false;
            for (const auto& slot : s->slots)
                if (slot.id == id) return slot.live && (!slot.has_owner || (slot.owner && slot.owner->node));
            return false;
        };
        return c;
    }

    std::shared_ptr<State> state_;
};

inline bool Connection::connected() const { return alive_ && alive_(); }

}  // namespace platform
