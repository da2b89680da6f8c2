#pragma once
// The controls panel inside the settings panel: the rebindable actions, each with a key button showing
// its binding. Pressing a key button makes its action wait; the next key or mouse button becomes the
// new binding, which the host stores (swapping with an action that held it) and saves.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "game/input/input_action.h"
#include "game/menus/menu_screen.h"

namespace platform {
class Control;
class Button;
class InputEvent;
}  // namespace platform

namespace vantrel {

class ControlsPanel : public MenuScreen {
public:
    static constexpr const char* PRESS_A_KEY = "PRESS A KEY...";

    using MenuScreen::MenuScreen;

    void _build_controls_panel();
    void _show_controls_panel();
    void _hide_controls_panel();
    void _begin_rebind(Action action);
    void _cancel_rebind();
    void _reset_controls();
    // The capture, offered every input event first; true when the event was used.
    bool _rebind_input(platform::InputEvent& event);
    // The action's binding text from the host; its name in upper case when the host cannot name it.
    std::string _binding_label(Action action) const;
    void _refresh_control_labels();
    // The keys the game keeps for itself (the manga look, the far camera, the debug editor, the training
    // reset): a binding there would make one press do two things. Empty when the key is free.
    static std::string reserved_key_name(int physical_key, int32_t keycode);

    platform::Control* _controls_panel = nullptr;
    std::map<Action, platform::Button*> _control_key_buttons;
    std::optional<Action> _rebinding_action;  // the row waiting for its new key or button
    // The reserved key a capture refused, shown in the waiting row until the next key.
    std::string _rebind_refused_key;
    platform::Button* _controls_back_button = nullptr;
    platform::Button* _controls_defaults_button = nullptr;
};

}  // namespace vantrel
