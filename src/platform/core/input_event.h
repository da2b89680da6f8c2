#pragma once
// The base of every input event the tree dispatches; the input layer defines the kinds.
#include <memory>

namespace platform {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    // Set by whoever consumes the event; dispatch stops there.
    bool handled = false;
    // Index of the device (keyboard 0, controllers by id); -1 for none.
    int device = 0;
    virtual std::unique_ptr<InputEvent> clone() const = 0;
};

}  // namespace platform
