#pragma once
// VirtualStick: the floating touch stick on the left of the screen. value is the stick's deflection
// (x right, y down, length at most 1; zero while untouched); sneak_held while it is pushed gently.
#include <glm/glm.hpp>

#include "platform/ui/control.h"

namespace vantrel {

class VirtualStick : public platform::Control {
public:
    VirtualStick() : platform::Control("VirtualStick") {}

    glm::vec2 value{0.0f};
    bool sneak_held = false;
};

}  // namespace vantrel
