/*
 * Packs an ink shape into a generic value object for sending, with its points and hints flattened
 * into plain number arrays.
 */
#include "game/effects/ink_shape_event.h"

#include <cmath>

namespace vantrel {

platform::Value InkShapeEvent::encode() const {
    auto flatten = [](const std::vector<glm::vec3>& v, double step) {
        platform::Value out = platform::Value::array();
        // Three numbers per vector in x, y, z order, so a reader takes them in threes; with step
        // 0.001, 1.23456 becomes 1.235.
        for (const auto& p : v)
            for (int c = 0; c < 3; ++c) out.push_back(std::round(static_cast<double>(p[c]) / step) * step);
        return out;
    };
    platform::Value ev = platform::Value::object();
    ev["kind"] = "shape";
    ev["points"] = flatten(points, 0.001);
    ev["hints"] = flatten(hints, 0.01);
    ev["color"] = platform::value::from_vec(color);
    ev["width"] = width;
    ev["hold"] = hold;
    ev["dissolve"] = dissolve;
    ev["follow"] = follow;
    ev["drops"] = drops;
    ev["inner"] = inner;
    return ev;
}

}  // namespace vantrel
