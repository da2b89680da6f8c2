#pragma once
// The "shape" combat event: an ink shape the online host drew for one of the fighters, as it goes to
// the guest. Points travel to the millimetre and hints to the centimetre; `follow` names the fighter
// the shape moves with ("host", "guest") or none ("").
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/value.h"

namespace vantrel {

struct InkShapeEvent {
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> hints;
    glm::vec4 color{1.0f};
    float width = 0.0f;
    float hold = 0.0f;
    float dissolve = 0.0f;
    std::string follow;
    int drops = 0;
    float inner = 0.0f;

    platform::Value encode() const;
};

}  // namespace vantrel
