#include "platform/input/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"

namespace platform {

namespace {

// Rumble and mapping of an SDL game controller. The bridge closes the controller after Input has
// dropped this backend.
class SdlPad : public PadBackend {
public:
    explicit SdlPad(SDL_GameController* gc) : gc_(gc) {}
    bool rumble(float weak, float strong, uint32_t duration_ms) override {
        // SDL's low-frequency motor is the heavy one, its high-frequency motor the light one.
        const auto lo = static_cast<Uint16>(std::lround(std::clamp(strong, 0.0f, 1.0f) * 0xFFFF));
        const auto hi = static_cast<Uint16>(std::lround(std::clamp(weak, 0.0f, 1.0f) * 0xFFFF));
        return SDL_GameControllerRumble(gc_, lo, hi, duration_ms) == 0;
    }
    std::string mapping() const override {
        char* m = SDL_GameControllerMapping(gc_);
        if (!m) return {};
        std::string out(m);
        SDL_free(m);
        return out;
    }

private:
    SDL_GameController* gc_;
};

KeyModifiers mods_of(Uint16 m) {
    KeyModifiers k;
    k.shift = (m & KMOD_SHIFT) != 0;
    k.ctrl = (m & KMOD_CTRL) != 0;
    k.alt = (m & KMOD_ALT) != 0;
    k.meta = (m & KMOD_GUI) != 0;
    return k;
}

int mouse_button_of(Uint8 sdl) {
    switch (sdl) {
        case SDL_BUTTON_LEFT:
            return MOUSE_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_MIDDLE;
        case SDL_BUTTON_X1:
            return MOUSE_EXTRA1;
        case SDL_BUTTON_X2:
            return MOUSE_EXTRA2;
        default:
            return MOUSE_NONE;
    }
}

// SDL's controller buttons come in the order of PadButton (positions; labels are turned off).
bool pad_button_of(Uint8 sdl, PadButton* out) {
    if (sdl >= SDL_CONTROLLER_BUTTON_MAX || sdl > static_cast<Uint8>(PadButton::Touchpad)) return false;
    *out = static_cast<PadButton>(sdl);
    return true;
}

bool pad_axis_of(Uint8 sdl, PadAxis* out) {
    switch (sdl) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            *out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            *out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            *out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            *out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            *out = PadAxis::TriggerLeft;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            *out = PadAxis::TriggerRight;
            return true;
        default:
            return false;
    }
}

float axis_value(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

struct SdlInputBridge::State {
    SceneTree& tree;
    Input& input;
    struct Pad {
        SDL_GameController* gc = nullptr;
        int id = -1;
        bool trigger_held[2] = {false, false};
    };
    std::map<SDL_JoystickID, Pad> pads;
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int index = 0;
        glm::vec2 position{0.0f};
    };
    std::vector<Finger> fingers;
    float pinch_distance = 0.0f;  // between fingers 0 and 1; 0 while fewer are down
    glm::vec2 mouse_position{0.0f};
    int mouse_mask = 0;
    SDL_Haptic* handheld = nullptr;  // a phone's own vibrator

    explicit State(SceneTree& t) : tree(t), input(Input::of(t)) {}

    void dispatch(InputEvent& e) {
        input.parse_input_event(e);
        tree.push_input(e);
    }

    glm::vec2 window_pixels(float nx, float ny) const {
        glm::vec2 size(1280.0f, 720.0f);
        if (const Display* d = tree.find_service<Display>()) size = glm::vec2(d->window_size());
        return {nx * size.x, ny * size.y};
    }

    // ---- controllers
    void open(int device_index) {
        if (!SDL_IsGameController(device_index)) return;
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
        if (instance < 0 || pads.count(instance)) return;
        SDL_GameController* gc = SDL_GameControllerOpen(device_index);
        if (!gc) {
            log_warn(std::string("A controller could not be opened: ") + SDL_GetError());
            return;
        }
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(gc)), guid, sizeof guid);
        const char* name = SDL_GameControllerName(gc);
        Pad pad;
        pad.gc = gc;
        pads[instance] = pad;
        // The connection signal may already read the pad's state: register it last.
        pads[instance].id = input.connect_controller(name ? name : "", guid, std::make_unique<SdlPad>(gc));
    }

    void close(SDL_JoystickID instance) {
        auto it = pads.find(instance);
        if (it == pads.end()) return;
        const Pad pad = it->second;
        pads.erase(it);
        input.disconnect_controller(pad.id);
        SDL_GameControllerClose(pad.gc);
    }

    void pad_button(SDL_JoystickID instance, Uint8 button, bool pressed) {
        auto it = pads.find(instance);
        PadButton b;
        if (it == pads.end() || !pad_button_of(button, &b)) return;
        PadButtonEvent e;
        e.device = it->second.id;
        e.button = b;
        e.pressed = pressed;
        dispatch(e);
    }

    void pad_axis(SDL_JoystickID instance, Uint8 axis, Sint16 value) {
        auto it = pads.find(instance);
        PadAxis a;
        if (it == pads.end() || !pad_axis_of(axis, &a)) return;
        const int id = it->second.id;
        PadAxisEvent e;
        e.device = id;
        e.axis = a;
        e.value = axis_value(value);
        if (a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight) e.value = std::max(0.0f, e.value);
        dispatch(e);
        if (a != PadAxis::TriggerLeft && a != PadAxis::TriggerRight) return;
        // The pad may be gone if a handler unplugged it.
        it = pads.find(instance);
        if (it == pads.end()) return;
        const int side = a == PadAxis::TriggerLeft ? 0 : 1;
        const bool held = e.value > PAD_TRIGGER_PRESS;
        if (held == it->second.trigger_held[side]) return;
        it->second.trigger_held[side] = held;
        PadButtonEvent b;
        b.device = id;
        b.button = side == 0 ? PadButton::LeftTrigger : PadButton::RightTrigger;
        b.pressed = held;
        dispatch(b);
    }

    // ---- touch
    Finger* finger(SDL_TouchID t, SDL_FingerID f) {
        for (auto& x : fingers)
            if (x.touch == t && x.finger == f) return &x;
        return nullptr;
    }
    const Finger* by_index(int i) const {
        for (const auto& x : fingers)
            if (x.index == i) return &x;
        return nullptr;
    }
    float first_two_distance() const {
        const Finger* a = by_index(0);
        const Finger* b = by_index(1);
        return a && b ? glm::length(a->position - b->position) : 0.0f;
    }

    void finger_down(const SDL_TouchFingerEvent& t) {
        if (finger(t.touchId, t.fingerId)) return;
        int index = 0;
        while (by_index(index))
            ++index;
        Finger f;
        f.touch = t.touchId;
        f.finger = t.fingerId;
        f.index = index;
        f.position = window_pixels(t.x, t.y);
        fingers.push_back(f);
        pinch_distance = first_two_distance();
        TouchEvent e;
        e.index = index;
        e.position = f.position;
        e.pressed = true;
        dispatch(e);
    }

    void finger_up(const SDL_TouchFingerEvent& t) {
        Finger* f = finger(t.touchId, t.fingerId);
        if (!f) return;
        TouchEvent e;
        e.index = f->index;
        e.position = window_pixels(t.x, t.y);
        e.pressed = false;
        fingers.erase(fingers.begin() + (f - fingers.data()));
        pinch_distance = first_two_distance();
        dispatch(e);
    }

    void finger_motion(const SDL_TouchFingerEvent& t) {
        Finger* f = finger(t.touchId, t.fingerId);
        if (!f) return;
        const glm::vec2 now = window_pixels(t.x, t.y);
        DragEvent e;
        e.index = f->index;
        e.position = now;
        e.relative = now - f->position;
        f->position = now;
        const int index = f->index;
        dispatch(e);
        if (index > 1) return;
        const float d = first_two_distance();
        if (pinch_distance > 1.0f && d > 1.0f && d != pinch_distance) {
            PinchEvent p;
            p.factor = d / pinch_distance;
            p.position = (by_index(0)->position + by_index(1)->position) * 0.5f;
            pinch_distance = d;
            dispatch(p);
        } else if (d > 1.0f) {
            pinch_distance = d;
        }
    }

    void cancel_touches() {
        auto gone = std::move(fingers);
        fingers.clear();
        pinch_distance = 0.0f;
        for (const auto& f : gone) {
            TouchEvent e;
            e.index = f.index;
            e.position = f.position;
            e.canceled = true;
            dispatch(e);
        }
    }
};

SdlInputBridge::SdlInputBridge(SceneTree& tree) : s_(std::make_unique<State>(tree)) {
    // Buttons by where they sit on the pad: a Nintendo pad's right face button stays "right".
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // SDL turns text input on with the video layer; it stays off until a text field asks for it.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !s_->input.is_text_input_on()) SDL_StopTextInput();
    // On phones and tablets SDL's first haptic device is the handheld itself. On desktops haptic
    // devices are controllers, which rumble through their own calls instead.
    const std::string platform = SDL_GetPlatform();
    if ((platform == "Android" || platform == "iOS") && SDL_WasInit(SDL_INIT_HAPTIC) &&
        SDL_NumHaptics() > 0) {
        SDL_Haptic* h = SDL_HapticOpen(0);
        if (h && SDL_HapticRumbleInit(h) == 0) {
            s_->handheld = h;
            s_->input.set_handheld_vibrator(
                [h](int ms) { SDL_HapticRumblePlay(h, 1.0f, static_cast<Uint32>(ms)); });
        } else if (h) {
            SDL_HapticClose(h);
        }
    }
}

SdlInputBridge::~SdlInputBridge() {
    while (!s_->pads.empty())
        s_->close(s_->pads.begin()->first);
    if (s_->handheld) {
        s_->input.set_handheld_vibrator(nullptr);
        SDL_HapticClose(s_->handheld);
    }
}

void SdlInputBridge::open_connected_controllers() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        s_->open(i);
}

int SdlInputBridge::controller_id(int sdl_instance_id) const {
    auto it = s_->pads.find(static_cast<SDL_JoystickID>(sdl_instance_id));
    return it == s_->pads.end() ? -1 : it->second.id;
}

bool SdlInputBridge::handle(const SDL_Event& ev) {
    State& s = *s_;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent e;
            const int sc = static_cast<int>(ev.key.keysym.scancode);
            e.physical_key = sc > 0 && sc < key::COUNT ? sc : key::UNKNOWN;
            e.keycode = ev.key.keysym.sym;
            e.pressed = ev.type == SDL_KEYDOWN;
            e.repeat = e.pressed && ev.key.repeat != 0;
            e.mods = mods_of(ev.key.keysym.mod);
            s.dispatch(e);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = mouse_button_of(ev.button.button);
            if (b == MOUSE_NONE) return true;
            MouseButtonEvent e;
            e.button = b;
            e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            e.double_click = e.pressed && ev.button.clicks == 2;
            e.position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            e.from_touch = ev.button.which == SDL_TOUCH_MOUSEID;
            if (e.pressed)
                s.mouse_mask |= mouse_button_bit(b);
            else
                s.mouse_mask &= ~mouse_button_bit(b);
            e.button_mask = s.mouse_mask;
            e.mods = mods_of(static_cast<Uint16>(SDL_GetModState()));
            s.mouse_position = e.position;
            s.dispatch(e);
            return true;
        }
        case SDL_MOUSEMOTION: {
            MouseMotionEvent e;
            e.position = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
            e.relative = {static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)};
            e.from_touch = ev.motion.which == SDL_TOUCH_MOUSEID;
            e.button_mask = s.mouse_mask;
            e.mods = mods_of(static_cast<Uint16>(SDL_GetModState()));
            s.mouse_position = e.position;
            s.dispatch(e);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            float x = ev.wheel.preciseX, y = ev.wheel.preciseY;
            if (x == 0.0f && y == 0.0f) {
                x = static_cast<float>(ev.wheel.x);
                y = static_cast<float>(ev.wheel.y);
            }
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            // Each turn is a press and a release of a wheel button, as far as it turned.
            auto turn = [&](int button, float amount) {
                if (!(std::fabs(amount) > 0.0f)) return;
                for (bool pressed : {true, false}) {
                    MouseButtonEvent e;
                    e.button = button;
                    e.pressed = pressed;
                    e.factor = std::fabs(amount);
                    e.position = s.mouse_position;
                    e.button_mask = s.mouse_mask | (pressed ? mouse_button_bit(button) : 0);
                    e.mods = mods_of(static_cast<Uint16>(SDL_GetModState()));
                    s.dispatch(e);
                }
            };
            turn(y > 0.0f ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN, y);
            turn(x > 0.0f ? MOUSE_WHEEL_RIGHT : MOUSE_WHEEL_LEFT, x);
            return true;
        }
        case SDL_TEXTINPUT: {
            if (!s.input.is_text_input_on()) return true;
            TextEvent e;
            e.text = ev.text.text;
            if (!e.text.empty()) s.dispatch(e);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            s.open(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            s.close(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            s.pad_button(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            s.pad_axis(ev.caxis.which, ev.caxis.axis, ev.caxis.value);
            return true;
        case SDL_FINGERDOWN:
            s.finger_down(ev.tfinger);
            return true;
        case SDL_FINGERUP:
            s.finger_up(ev.tfinger);
            return true;
        case SDL_FINGERMOTION:
            s.finger_motion(ev.tfinger);
            return true;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has the focus would stay held for ever.
                s.input.release_all();
                s.mouse_mask = 0;
                s.cancel_touches();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace platform
