#pragma once
// Tweens of control properties through the core tween. The tweener holds a weak handle: once the
// control is freed the tweener keeps running to its end but touches nothing.
#include "platform/core/tween.h"
#include "platform/ui/control.h"

namespace platform {

ValueTweener<glm::vec2>& tween_position(Tween& tween, Control* c, glm::vec2 to, double seconds);
ValueTweener<glm::vec2>& tween_size(Tween& tween, Control* c, glm::vec2 to, double seconds);
ValueTweener<glm::vec2>& tween_scale(Tween& tween, Control* c, glm::vec2 to, double seconds);
ValueTweener<float>& tween_rotation(Tween& tween, Control* c, float to, double seconds);
ValueTweener<glm::vec4>& tween_modulate(Tween& tween, Control* c, glm::vec4 to, double seconds);
ValueTweener<glm::vec4>& tween_self_modulate(Tween& tween, Control* c, glm::vec4 to, double seconds);

}  // namespace platform
