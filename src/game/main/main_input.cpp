// Main's input: the game's actions and key bindings, and the fixed keys in its unhandled input.
#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/control_hints.h"
#include "game/menus/match_flow.h"
#include "game/shell/camera_rig.h"
#include "game/shell/key_bindings.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/os/system.h"

namespace vantrel {

using platform::Value;

// The bindings object is made on the first call and reused afterwards; setup_input itself runs on
// every call.
void Main::_setup_input() {
    if (!key_bindings_) {
        key_bindings_ = std::make_unique<KeyBindings>(platform::Input::of(*tree()));
        // The store is connected only when the bindings object is made, so settings must exist by
        // the first call; a store that appears later is not picked up here.
        if (settings) {
            key_bindings_->get_value = [this](const std::string& n, const Value& d) {
                return _setting(n, d);
            };
            key_bindings_->set_value = [this](const std::string& n, const Value& v) { _store_setting(n, v); };
        }
    }
    key_bindings_->setup_input();
}

void Main::_capture_default_binds() {
    if (key_bindings_) key_bindings_->capture_default_binds();
}
void Main::_apply_saved_keybinds() {
    if (key_bindings_) key_bindings_->apply_saved_keybinds();
}
Value Main::get_binding(const std::string& action) const {
    return key_bindings_ ? key_bindings_->get_binding(action) : Value::array();
}
std::string Main::get_binding_text(Action action) const {
    return key_bindings_ ? key_bindings_->get_binding_text(action_string(action)) : "-";
}
void Main::set_keybind(Action action, const Value& binding) {
    if (key_bindings_) key_bindings_->set_keybind(action_string(action), binding);
    // The hint bar names the keys in force, whoever changed them.
    if (match_flow) match_flow->hints()._refresh_hint_keys();
}
void Main::reset_keybinds() {
    if (key_bindings_) key_bindings_->reset_keybinds();
    if (match_flow) match_flow->hints()._refresh_hint_keys();
}

// The branches run in order, and the first that takes the key marks the event handled. F2, F3 and
// Escape therefore reach their own branches only after an active grip editor has declined them.
void Main::unhandled_input(platform::InputEvent& event) {
    using namespace platform;
    auto* key = event_as<KeyEvent>(event);
    // Releases and repeats count here too, and this runs before any branch can return, so keys
    // that are handled below also clear the flag.
    if (key || event_as<MouseButtonEvent>(event)) _solo_pad_in_use = false;

    if (key) {
        // A held key sends repeats; without this test holding F2 or F3 would flip its setting back
        // and forth.
        const bool fresh = key->pressed && !key->repeat;
        if (fresh && key->keycode == keycode::F4 && platform::os::is_debug_build()) {
            grips_->_toggle_grip_editor();
            event.handled = true;
            return;
        }
        // This tests only pressed, so a held key keeps reaching the editor.
        if (grips_->_grip_editor_active && key->pressed && grips_->_grip_editor_key(key->keycode)) {
            event.handled = true;
            return;
        }
        if (fresh && key->keycode == keycode::F2) {
            _store_setting("manga_filter", manga_->_toggle_manga_filter());
            event.handled = true;
            return;
        }
        if (fresh && key->keycode == keycode::F3 && camera_rig) {
            camera_rig->set_far_camera(!camera_rig->is_far_camera());
            // Read back from the rig after the change, so the stored value is the state the rig
            // really took.
            _store_setting("camera_far", camera_rig->is_far_camera());
            event.handled = true;
            return;
        }
        // With the pad closed Escape stays unhandled here.
        if (fresh && key->keycode == keycode::ESCAPE && symbol_pad && symbol_pad->is_visible()) {
            _close_symbols();
            event.handled = true;
        }
    }
}

}  // namespace vantrel
