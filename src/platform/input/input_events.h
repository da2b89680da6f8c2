#pragma once
// The kinds of input event the tree dispatches: keys, mouse, controllers, touch, pinch and text.
// They carry plain numbers (no SDL types), so game and UI code can build them in tests and compare
// them with the key, button and axis constants below.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/input_event.h"

namespace platform {

// Physical key positions: the USB HID usage numbers (the numbering SDL scancodes use). A binding by
// physical position stays on the same key whatever the keyboard layout prints on it.
namespace key {
enum : int {
    UNKNOWN = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_1 = 30, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9, DIGIT_0,
    ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44,
    MINUS = 45, EQUALS = 46, LEFT_BRACKET = 47, RIGHT_BRACKET = 48, BACKSLASH = 49,
    SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56, CAPS_LOCK = 57,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PRINT_SCREEN = 70, SCROLL_LOCK = 71, PAUSE = 72,
    INSERT = 73, HOME = 74, PAGE_UP = 75, DELETE = 76, END = 77, PAGE_DOWN = 78,
    RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82,
    NUM_LOCK = 83, KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87, KP_ENTER = 88,
    KP_1 = 89, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9, KP_0, KP_PERIOD = 99,
    LEFT_CTRL = 224, LEFT_SHIFT = 225, LEFT_ALT = 226, LEFT_META = 227,
    RIGHT_CTRL = 228, RIGHT_SHIFT = 229, RIGHT_ALT = 230, RIGHT_META = 231,
};
inline constexpr int COUNT = 512;  // physical codes are below this
}  // namespace key

// Key codes: the key the current layout produces. Printable keys are their (lower-case) character;
// the others are their physical position with bit 30 set (the numbering SDL key codes use).
namespace keycode {
inline constexpr int32_t FROM_POSITION = 1 << 30;
constexpr int32_t of_position(int physical) { return physical | FROM_POSITION; }
enum : int32_t {
    UNKNOWN = 0,
    BACKSPACE = 8, TAB = 9, ENTER = 13, ESCAPE = 27, SPACE = ' ', DELETE = 127,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_0 = '0', DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    F1 = of_position(key::F1), F2 = of_position(key::F2), F3 = of_position(key::F3),
    F4 = of_position(key::F4), F5 = of_position(key::F5), F6 = of_position(key::F6),
    F7 = of_position(key::F7), F8 = of_position(key::F8), F9 = of_position(key::F9),
    F10 = of_position(key::F10), F11 = of_position(key::F11), F12 = of_position(key::F12),
    INSERT = of_position(key::INSERT), HOME = of_position(key::HOME), PAGE_UP = of_position(key::PAGE_UP),
    END = of_position(key::END), PAGE_DOWN = of_position(key::PAGE_DOWN),
    RIGHT = of_position(key::RIGHT), LEFT = of_position(key::LEFT), DOWN = of_position(key::DOWN),
    UP = of_position(key::UP), KP_ENTER = of_position(key::KP_ENTER),
    LEFT_CTRL = of_position(key::LEFT_CTRL), LEFT_SHIFT = of_position(key::LEFT_SHIFT),
    LEFT_ALT = of_position(key::LEFT_ALT), RIGHT_CTRL = of_position(key::RIGHT_CTRL),
    RIGHT_SHIFT = of_position(key::RIGHT_SHIFT), RIGHT_ALT = of_position(key::RIGHT_ALT),
};
}  // namespace keycode

// Mouse button indices. 1 to 5 are the physical buttons; the wheel comes as buttons 6 to 9, each
// notch (or trackpad amount) a press followed by a release.
enum MouseButton : int {
    MOUSE_NONE = 0,
    MOUSE_LEFT = 1,
    MOUSE_RIGHT = 2,
    MOUSE_MIDDLE = 3,
    MOUSE_EXTRA1 = 4,
    MOUSE_EXTRA2 = 5,
    MOUSE_WHEEL_UP = 6,
    MOUSE_WHEEL_DOWN = 7,
    MOUSE_WHEEL_LEFT = 8,
    MOUSE_WHEEL_RIGHT = 9,
};
inline constexpr int MOUSE_BUTTON_COUNT = 10;
// Bit of a button in MouseEvent::button_mask.
constexpr int mouse_button_bit(int button) { return button > 0 && button < 32 ? 1 << (button - 1) : 0; }

// Controller buttons by their position on the pad, whatever the family prints on them.
enum class PadButton : int {
    Bottom = 0,  // the face button nearest the player
    Right,
    Left,
    Top,
    Back,
    Guide,
    Start,
    LeftStick,   // stick pressed in
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc,        // share / capture
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
    LeftTrigger,   // a trigger pulled past PAD_TRIGGER_PRESS also reads as a button
    RightTrigger,
    Count
};
// Sticks from -1 to 1 (y grows downward, so forward is negative); triggers from 0 to 1.
enum class PadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
inline constexpr float PAD_TRIGGER_PRESS = 0.5f;  // a trigger above this reads as its button held

const char* pad_button_name(PadButton b);  // "bottom", "right", ... "left_trigger"
const char* pad_axis_name(PadAxis a);       // "left_x", ... "trigger_right"

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool operator==(const KeyModifiers&) const = default;
};

// ---- keyboard and mouse (device 0)

class KeyEvent : public InputEvent {
public:
    int physical_key = key::UNKNOWN;   // position (key::...)
    int32_t keycode = keycode::UNKNOWN;  // what the layout produces there (keycode::...)
    bool pressed = false;
    bool repeat = false;  // sent again by the OS while the key is held
    KeyModifiers mods;
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<KeyEvent>(*this); }
};

class MouseEvent : public InputEvent {
public:
    glm::vec2 position{0.0f};  // window pixels, origin top left
    int button_mask = 0;        // buttons held, mouse_button_bit(MOUSE_...)
    KeyModifiers mods;
    bool from_touch = false;    // made by the OS from a touch, which also arrives as a TouchEvent
};

class MouseButtonEvent : public MouseEvent {
public:
    int button = MOUSE_NONE;  // MouseButton
    bool pressed = false;
    bool double_click = false;
    float factor = 1.0f;  // wheel buttons: how far it turned (1 = one notch)
    // A release the interface made up because the press was taken away (what it held was hidden,
    // or a touch drag became a scroll): let go without acting on it.
    bool canceled = false;
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<MouseButtonEvent>(*this); }
};

class MouseMotionEvent : public MouseEvent {
public:
    // Movement since the last motion event, in pixels; while the mouse is captured only this counts.
    glm::vec2 relative{0.0f};
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<MouseMotionEvent>(*this); }
};

// ---- controllers (device = the controller's id, see Input::connected_controllers)

class PadButtonEvent : public InputEvent {
public:
    PadButton button = PadButton::Bottom;
    bool pressed = false;
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<PadButtonEvent>(*this); }
};

class PadAxisEvent : public InputEvent {
public:
    PadAxis axis = PadAxis::LeftX;
    float value = 0.0f;
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<PadAxisEvent>(*this); }
};

// ---- touch screens: fingers by index, 0 for the first finger down, reused once lifted

class TouchEvent : public InputEvent {
public:
    int index = 0;
    glm::vec2 position{0.0f};  // window pixels
    bool pressed = false;
    bool canceled = false;  // the OS took the touch away (focus lost)
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<TouchEvent>(*this); }
};

class DragEvent : public InputEvent {
public:
    int index = 0;
    glm::vec2 position{0.0f};
    glm::vec2 relative{0.0f};  // since the last drag of this finger
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<DragEvent>(*this); }
};

// Two fingers moving apart (factor above 1) or together (below 1) since the previous pinch event.
class PinchEvent : public InputEvent {
public:
    glm::vec2 position{0.0f};  // midpoint of the two fingers
    float factor = 1.0f;
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<PinchEvent>(*this); }
};

// Text typed while text input is on (Input::set_text_input): already composed by the layout and IME.
class TextEvent : public InputEvent {
public:
    std::string text;  // UTF-8
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<TextEvent>(*this); }
};

// ---- small queries on any event

template <class T>
T* event_as(InputEvent& e) {
    return dynamic_cast<T*>(&e);
}
template <class T>
const T* event_as(const InputEvent& e) {
    return dynamic_cast<const T*>(&e);
}
// A key, mouse button, controller button or touch going down (key repeats included).
bool event_is_pressed(const InputEvent& e);
// A key repeat.
bool event_is_repeat(const InputEvent& e);
// True for controller events (buttons and axes).
bool event_is_from_pad(const InputEvent& e);

}  // namespace platform
