#pragma once
// Signals: a list of callbacks an object emits to. A connection made with an owner node is cut when
// that node is freed; all are cut when the signal itself goes. Connecting or disconnecting during an
// emission is safe: new slots wait for the next emission, removed ones are skipped. A slot's
// callback is called where it is kept (slots made during an emission are kept apart until it ends).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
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
        const size_t added = state->added.size();  // made during an emission this one is inside
        for (size_t i = 0; i < n; ++i) {
            Slot& s = state->slots[i];
            if (!s.takes_call()) continue;
            s.cb(args...);  // `slots` neither grows nor shrinks while an emission runs
        }
        for (size_t i = 0; i < added && i < state->added.size(); ++i) {
            Slot& s = state->added[i];
            if (!s.takes_call()) continue;
            Callback cb = s.cb;  // `added` may grow during the call
            cb(args...);
        }
        if (--state->emitting == 0) state->compact();
    }
    void operator()(Args... args) { emit(args...); }

    size_t connection_count() const {
        size_t n = 0;
        for (const auto* list : {&state_->slots, &state_->added})
            for (const auto& s : *list)
                if (s.connected()) ++n;
        return n;
    }
    void disconnect_all() {
        for (auto& s : state_->slots) s.live = false;
        for (auto& s : state_->added) s.live = false;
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
        bool connected() const { return live && (!has_owner || (owner && owner->node)); }
        // Whether this emission calls the slot (a once slot is cut as it is called).
        bool takes_call() {
            if (!live) return false;
            if (has_owner && !(owner && owner->node)) {
                live = false;
                return false;
            }
            if (once) live = false;
            return true;
        }
    };
    struct State {
        std::vector<Slot> slots;
        std::vector<Slot> added;  // made while an emission runs; joins `slots` when the last one ends
        uint64_t next_id = 1;
        int emitting = 0;
        void compact() {
            for (auto& s : added) slots.push_back(std::move(s));
            added.clear();
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.live; }),
                        slots.end());
        }
        void cut(uint64_t id) {
            for (auto* list : {&slots, &added})
                for (auto& s : *list)
                    if (s.id == id) s.live = false;
            if (emitting == 0) compact();
        }
        const Slot* find(uint64_t id) const {
            for (const auto* list : {&slots, &added})
                for (const auto& s : *list)
                    if (s.id == id) return &s;
            return nullptr;
        }
    };

    Connection add(const Node* owner, Callback cb, bool once) {
        uint64_t id = state_->next_id++;
        auto& list = state_->emitting > 0 ? state_->added : state_->slots;
        list.push_back(Slot{id, owner ? anchor_of(owner) : nullptr, owner != nullptr, once, true, std::move(cb)});
        std::weak_ptr<State> weak = state_;
        Connection c(std::static_pointer_cast<void>(state_), [weak, id] {
            if (auto s = weak.lock()) s->cut(id);
        });
        c.alive_ = [weak, id] {
            auto s = weak.lock();
            if (!s) return false;
            const Slot* slot = s->find(id);
            return slot && slot->connected();
        };
        return c;
    }

    std::shared_ptr<State> state_;
};

inline bool Connection::connected() const { return alive_ && alive_(); }

}  // namespace platform
