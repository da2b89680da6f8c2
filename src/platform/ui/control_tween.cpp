#include "platform/ui/control_tween.h"

namespace platform {

namespace {

template <class T, class Get, class Set>
ValueTweener<T>& tween_of(Tween& tween, Control* c, T to, double seconds, Get get, Set set) {
    Ref<Control> ref(c);
    std::function<T()> getter = [ref, get, to]() -> T {
        Control* ctl = ref.get();
        return ctl ? (ctl->*get)() : to;
    };
    std::function<void(T)> setter = [ref, set](T v) {
        if (Control* ctl = ref.get()) (ctl->*set)(v);
    };
    return tween.tween_property<T>(std::move(getter), std::move(setter), to, seconds);
}

}  // namespace

ValueTweener<glm::vec2>& tween_position(Tween& tween, Control* c, glm::vec2 to, double seconds) {
    return tween_of<glm::vec2>(tween, c, to, seconds, &Control::position, &Control::set_position);
}

ValueTweener<glm::vec2>& tween_size(Tween& tween, Control* c, glm::vec2 to, double seconds) {
    return tween_of<glm::vec2>(tween, c, to, seconds, &Control::size, &Control::set_size);
}

ValueTweener<glm::vec2>& tween_scale(Tween& tween, Control* c, glm::vec2 to, double seconds) {
    return tween_of<glm::vec2>(tween, c, to, seconds, &Control::scale, &Control::set_scale);
}

ValueTweener<float>& tween_rotation(Tween& tween, Control* c, float to, double seconds) {
    return tween_of<float>(tween, c, to, seconds, &Control::rotation, &Control::set_rotation);
}

ValueTweener<glm::vec4>& tween_modulate(Tween& tween, Control* c, glm::vec4 to, double seconds) {
    return tween_of<glm::vec4>(tween, c, to, seconds, &Control::modulate, &Control::set_modulate);
}

ValueTweener<glm::vec4>& tween_self_modulate(Tween& tween, Control* c, glm::vec4 to, double seconds) {
    return tween_of<glm::vec4>(tween, c, to, seconds, &Control::self_modulate, &Control::set_self_modulate);
}

}  // namespace platform
