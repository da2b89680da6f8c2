#include "platform/input/input_events.h"

namespace platform {

const char* pad_button_name(PadButton b) {
    static const char* const NAMES[] = {
        "bottom",    "right",      "left",        "top",           "back",           "guide",
        "start",     "left_stick", "right_stick", "left_shoulder", "right_shoulder", "dpad_up",
        "dpad_down", "dpad_left",  "dpad_right",  "misc",          "paddle1",        "paddle2",
        "paddle3",   "paddle4",    "touchpad",    "left_trigger",  "right_trigger",
    };
    static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == static_cast<size_t>(PadButton::Count));
    const int i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(PadButton::Count) ? NAMES[i] : "";
}

const char* pad_axis_name(PadAxis a) {
    static const char* const NAMES[] = {"left_x",  "left_y",       "right_x",
                                        "right_y", "trigger_left", "trigger_right"};
    static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == static_cast<size_t>(PadAxis::Count));
    const int i = static_cast<int>(a);
    return i >= 0 && i < static_cast<int>(PadAxis::Count) ? NAMES[i] : "";
}

bool event_is_pressed(const InputEvent& e) {
    if (auto* k = event_as<KeyEvent>(e)) return k->pressed;
    if (auto* m = event_as<MouseButtonEvent>(e)) return m->pressed;
    if (auto* p = event_as<PadButtonEvent>(e)) return p->pressed;
    if (auto* t = event_as<TouchEvent>(e)) return t->pressed;
    return false;
}

bool event_is_repeat(const InputEvent& e) {
    auto* k = event_as<KeyEvent>(e);
    return k && k->repeat;
}

bool event_is_from_pad(const InputEvent& e) {
    return event_as<PadButtonEvent>(e) || event_as<PadAxisEvent>(e);
}

}  // namespace platform
