#pragma once
// The tree's input service: the action map, what is held on the keyboard, mouse and controllers,
// the connected controllers, mouse capture, text input and key names.
//
// Actions are sampled once per fixed step (the service hooks the tree's fixed step when it is first
// reached through Input::of): inside physics_process, is_action_just_pressed is true for exactly one
// step after a press, even for a press and release that both fall between two steps, and however
// many steps a frame runs. Outside the fixed step (process, per-frame code) the same queries read a
// sample of their own, taken once per rendered frame, so a per-frame reader also sees each press
// exactly once, however many frames run between two steps. Input handlers should test the event
// itself (event_is_action).
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"
#include "platform/input/input_events.h"

namespace platform {

// What a real controller can do beyond reporting its state (SDL pads; tests use their own).
class PadBackend {
public:
    virtual ~PadBackend() = default;
    // Low- and high-frequency motors from 0 to 1; false when the pad cannot rumble.
    virtual bool rumble(float weak, float strong, uint32_t duration_ms) = 0;
    // The controller's button mapping in SDL's text form ("" when unknown).
    virtual std::string mapping() const { return {}; }
};

struct ControllerInfo {
    int id = -1;  // small number, reused once the controller is gone
    std::string name;
    std::string guid;  // 32 hex digits for SDL pads
};

class Input : public TreeService {
public:
    Input();
    ~Input() override;

    // The tree's Input, hooked to the tree's fixed step (and its Display for mouse capture).
    static Input& of(SceneTree& tree);
    void attach(SceneTree& tree);
    bool is_attached() const { return tree_ != nullptr; }

    // ---- the action map (actions kept in the order they were added)
    void add_action(const std::string& name, float deadzone = 0.5f);
    bool has_action(const std::string& name) const;
    void erase_action(const std::string& name);
    std::vector<std::string> actions() const;
    // Binds a copy of the event: a KeyEvent by physical_key (by keycode when physical_key is 0), a
    // MouseButtonEvent by button, a PadButtonEvent by button (device -1: any controller), a
    // PadAxisEvent by axis and the sign of its value. Other kinds are refused.
    bool action_add_event(const std::string& action, const InputEvent& event);
    void action_erase_events(const std::string& action);
    // The bound events in the order added; empty for an unknown action.
    const std::vector<std::unique_ptr<InputEvent>>& action_events(const std::string& action) const;
    float action_deadzone(const std::string& action) const;
    void set_action_deadzone(const std::string& action, float deadzone);
    // Whether the event is one of the action's bindings (pressed or not).
    bool event_is_action(const InputEvent& event, const std::string& action) const;

    // ---- action state: in a fixed step as sampled at its start, elsewhere as sampled for this frame
    bool is_action_pressed(const std::string& action) const;
    bool is_action_just_pressed(const std::string& action) const;
    bool is_action_just_released(const std::string& action) const;
    // 0 to 1: keys and buttons give 1; a bound axis its travel past the dead zone, rescaled.
    float get_action_strength(const std::string& action) const;
    // Strength of positive minus negative.
    float get_axis(const std::string& negative, const std::string& positive) const;
    // (posx - negx, posy - negy), limited to length 1.
    glm::vec2 get_vector(const std::string& neg_x, const std::string& pos_x, const std::string& neg_y,
                         const std::string& pos_y) const;
    // Presses an action from code (touch buttons), beside whatever devices hold it; it stays held
    // until action_release.
    void action_press(const std::string& action, float strength = 1.0f);
    void action_release(const std::string& action);

    // ---- feeding
    // Updates the held keys, buttons and axes and the actions from one event. The dispatcher calls it
    // for every event before the tree sees it; tests may call it directly.
    void parse_input_event(const InputEvent& event);
    // Takes the action sample for a new fixed step (the attached tree calls it before each step).
    void begin_step();
    // Lets go of everything held on keyboard and mouse (the window lost focus).
    void release_all();

    // ---- keyboard and mouse, live
    bool is_physical_key_pressed(int physical_key) const;
    bool is_key_pressed(int32_t keycode) const;
    bool is_mouse_button_pressed(int button) const;
    glm::vec2 mouse_position() const { return mouse_position_; }
    // Relative mouse mode through the tree's Display (hidden pointer, motion only).
    void set_mouse_captured(bool captured);
    bool is_mouse_captured() const;
    // While on, typed text arrives as TextEvents (on-screen keyboards open on mobile platforms).
    void set_text_input(bool on);
    bool is_text_input_on() const { return text_input_; }

    // ---- key names under the current keyboard layout
    static int32_t keycode_for_physical(int physical_key);
    // The name of the key the layout puts at that position ("A", "Space", "Left Shift"; "Q" for the A
    // position on a French layout); "" for no key.
    static std::string physical_key_name(int physical_key);
    static std::string keycode_name(int32_t keycode);
    // Replaces the layout's answer to "which key is at this position" (null: SDL's current layout).
    // For tests and for platforms that report the layout themselves; 0 from it means "ask SDL".
    static void set_layout_override(std::function<int32_t(int physical_key)> lookup);

    // ---- controllers
    // Registers a connected controller and returns its id (the lowest free one); emits the
    // connection signal. SDL pads come through the SDL bridge; tests may add their own.
    int connect_controller(const std::string& name, const std::string& guid,
                           std::unique_ptr<PadBackend> backend = nullptr);
    void disconnect_controller(int id);
    // Ids of the connected controllers, lowest first.
    std::vector<int> connected_controllers() const;
    bool is_controller_connected(int id) const;
    const ControllerInfo* controller_info(int id) const;
    std::string controller_name(int id) const;
    std::string controller_guid(int id) const;
    std::string controller_mapping(int id) const;
    bool is_pad_button_pressed(int id, PadButton button) const;
    float pad_axis(int id, PadAxis axis) const;
    // Motors from 0 to 1 for `seconds`; false when the controller is unknown or cannot rumble.
    bool start_rumble(int id, float weak, float strong, double seconds);
    void stop_rumble(int id);
    // (id, connected): after the controller was added, or after it was removed.
    Signal<int, bool> controller_connection_changed;

    // ---- handheld vibration: the mobile platform installs the vibrator; desktops have none
    void vibrate_handheld(int duration_ms);
    void set_handheld_vibrator(std::function<void(int)> vibrator) { vibrator_ = std::move(vibrator); }

private:
    // What one sampling (a fixed step, or a rendered frame) saw of an action.
    struct Sample {
        bool pending = false;  // went down since this sampling last ran
        float pending_strength = 0.0f;
        bool pressed = false;
        bool just_pressed = false;
        bool just_released = false;
        float strength = 0.0f;
    };
    struct Action {
        std::string name;
        float deadzone = 0.5f;
        std::vector<std::unique_ptr<InputEvent>> events;
        float live_strength = 0.0f;  // from devices, now
        bool manual = false;
        float manual_strength = 0.0f;
        Sample step;
        Sample frame;
        bool live_held() const { return live_strength > 0.0f || manual; }
        float live_value() const { return std::max(live_strength, manual ? manual_strength : 0.0f); }
        void went_down() {
            step.pending = frame.pending = true;
            step.pending_strength = frame.pending_strength = live_value();
        }
    };
    struct Controller {
        ControllerInfo info;
        std::unique_ptr<PadBackend> backend;
        std::bitset<static_cast<size_t>(PadButton::Count)> buttons;
        float axes[static_cast<size_t>(PadAxis::Count)] = {};
    };

    Action* find(const std::string& name);
    const Action* find(const std::string& name) const;
    Controller* pad(int id);
    const Controller* pad(int id) const;
    float binding_strength(const InputEvent& binding, float deadzone) const;
    void refresh_action(Action& a);
    void refresh_actions();
    static void take_sample(const Action& a, Sample& s);
    // The sample a query reads: the step's inside a fixed step, else the current frame's.
    const Sample& sample(const Action& a) const;
    void sample_frame();

    std::vector<Action> actions_;
    std::bitset<key::COUNT> physical_held_;
    std::unordered_set<int32_t> keycodes_held_;
    int mouse_buttons_ = 0;  // mouse_button_bit mask
    glm::vec2 mouse_position_{0.0f};
    std::vector<Controller> pads_;
    bool text_input_ = false;
    bool mouse_captured_ = false;
    std::function<void(int)> vibrator_;
    SceneTree* tree_ = nullptr;
    Connection step_connection_;
    Connection frame_connection_;
    uint64_t sampled_frame_ = UINT64_MAX;  // the tree frame the frame samples belong to
};

}  // namespace platform
