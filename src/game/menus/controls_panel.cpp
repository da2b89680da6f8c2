// The controls panel: the ten actions a player may rebind, each with a key button showing its binding.
// Pressing a key button makes its action wait; the next key or mouse button becomes the new binding,
// which Main stores (swapping with an action that held it) and saves.
//
// The capture sees every input event before the interface does. It starts when a key button is
// pressed, which happens as the click is let go (or at once for Enter or a controller's A), so the
// press that chose the row is never taken as its binding.
#include "game/menus/controls_panel.h"

#include "game/menus/action_texts.h"
#include "game/menus/control_hints.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/menus/settings_panel.h"
#include "game/shell/key_bindings.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace ink_ui;

namespace {

constexpr float FIRST_ROW_TOP = 146.0f;  // px below the panel's top edge
constexpr float ROW_STEP = 42.0f;
constexpr float ROW_HEIGHT = 36.0f;
constexpr float LABEL_LEFT = 90.0f;
constexpr float KEY_BUTTON_WIDTH = 230.0f;
constexpr float KEY_BUTTON_RIGHT = 630.0f;
constexpr glm::vec4 ROW_TEXT{0.08f, 0.08f, 0.1f, 1.0f};
constexpr glm::vec4 HELP_TEXT{0.2f, 0.2f, 0.24f, 1.0f};
constexpr const char* HELP_LINE = "Click a key, then press the new key or mouse button. ESC (controller: back) cancels.";

// The keys the game reads itself, by what the layout produces and by position.
struct ReservedKey {
    int physical;
    int32_t keycode;
    const char* name;
};
constexpr ReservedKey RESERVED_KEYS[] = {
    {platform::key::F2, platform::keycode::F2, "F2"},
    {platform::key::F3, platform::keycode::F3, "F3"},
    {platform::key::F4, platform::keycode::F4, "F4"},
    {platform::key::T, platform::keycode::T, "T"},
};

// The mouse buttons a binding may use: the wheel's notches are no buttons to hold.
bool is_bindable_mouse_button(int button) {
    return button >= platform::MOUSE_LEFT && button <= platform::MOUSE_EXTRA2;
}

// A key that came without its position: the position that types it on this layout. Bindings hold
// positions, so the logical code itself would name some other key; none found means no binding.
int position_of_keycode(int32_t code) {
    if (code == platform::keycode::UNKNOWN) return platform::key::UNKNOWN;
    for (int p = 1; p < platform::key::COUNT; ++p)
        if (platform::Input::keycode_for_physical(p) == code) return p;
    return platform::key::UNKNOWN;
}

void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

bool contains_pointer(const platform::Control* c, glm::vec2 at) {
    return c && c->is_visible_in_tree() && c->global_rect().has_point(at);
}

}  // namespace

std::string ControlsPanel::reserved_key_name(int physical_key, int32_t keycode) {
    for (const ReservedKey& k : RESERVED_KEYS)
        if (k.physical == physical_key || k.keycode == keycode) return k.name;
    return {};
}

void ControlsPanel::_build_controls_panel() {
    if (_controls_panel || !flow_.settings_panel()._settings_panel) return;
    _controls_panel = flow_.settings_panel()._settings_panel->make_child<platform::Control>("Controls");
    _controls_panel->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    _controls_panel->set_offsets(-MENU_PANEL_SIZE.x * 0.5f, -MENU_PANEL_SIZE.y * 0.5f, MENU_PANEL_SIZE.x * 0.5f,
                                 MENU_PANEL_SIZE.y * 0.5f);
    _controls_panel->set_mouse_filter(platform::MouseFilter::Stop);
    _controls_panel->hide();

    auto* card = _controls_panel->make_child<platform::ColorRect>("Card", LIGHT_CARD);
    card->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);

    auto* title = _controls_panel->make_child<platform::Label>("Title", "CONTROLS");
    place(title, 24.0f, framed_title_top(MENU_PANEL_SIZE.y), MENU_PANEL_SIZE.x - 48.0f, FRAMED_TITLE_HEIGHT);
    title->set_horizontal_alignment(platform::HAlign::Center);
    title->set_font_size(34);
    title->set_font_color(NEAR_BLACK);

    auto* help = _controls_panel->make_child<platform::Label>("Help", HELP_LINE);
    place(help, 70.0f, 94.0f, MENU_PANEL_SIZE.x - 140.0f, 44.0f);
    help->set_horizontal_alignment(platform::HAlign::Center);
    help->set_autowrap(true);
    help->set_font_size(15);
    help->set_font_color(HELP_TEXT);
    help->set_mouse_filter(platform::MouseFilter::Ignore);

    float y = FIRST_ROW_TOP;
    for (const ActionText& row : ACTION_TEXTS) {
        const std::string name(action_name(row.action));
        auto* label = _controls_panel->make_child<platform::Label>("Label_" + name, row.control_label);
        place(label, LABEL_LEFT, y, KEY_BUTTON_RIGHT - KEY_BUTTON_WIDTH - LABEL_LEFT - 10.0f, ROW_HEIGHT);
        label->set_vertical_alignment(platform::VAlign::Center);
        label->set_font_size(17);
        label->set_font_color(ROW_TEXT);
        label->set_mouse_filter(platform::MouseFilter::Ignore);
        auto* key = _controls_panel->make_child<platform::Button>("Key_" + name, "");
        place(key, KEY_BUTTON_RIGHT - KEY_BUTTON_WIDTH, y, KEY_BUTTON_WIDTH, ROW_HEIGHT);
        key->set_font_size(16);
        const Action action = row.action;
        key->pressed.connect(&flow_, [this, action] { _begin_rebind(action); });
        _control_key_buttons[action] = key;
        y += ROW_STEP;
    }

    const float buttons_y = y + 14.0f;
    const float centre = MENU_PANEL_SIZE.x * 0.5f;
    auto bottom_button = [this](const std::string& text, float x, float at_y) {
        platform::Button* b = _controls_panel->add_child(flow_.kit()._menu_button(text, {0.0f, 0.0f}));
        place(b, x, at_y, 240.0f, 48.0f);
        return b;
    };
    _controls_back_button = bottom_button("BACK", centre - 250.0f, buttons_y);
    _controls_back_button->pressed.connect(&flow_, [this] { _hide_controls_panel(); });
    _controls_defaults_button = bottom_button("DEFAULTS", centre + 10.0f, buttons_y);
    _controls_defaults_button->pressed.connect(&flow_, [this] { _reset_controls(); });
    _refresh_control_labels();
}

void ControlsPanel::_show_controls_panel() {
    if (!_controls_panel) return;
    _rebinding_action.reset();
    _rebind_refused_key.clear();
    _refresh_control_labels();
    // The settings panel's own rows go while the controls cover them, so neither the pointer nor a
    // controller's focus can reach them underneath.
    if (flow_.settings_panel()._settings_card) flow_.settings_panel()._settings_card->hide();
    _controls_panel->show();
}

void ControlsPanel::_hide_controls_panel() {
    const bool was_waiting = _rebinding_action.has_value();
    _rebinding_action.reset();
    _rebind_refused_key.clear();
    if (was_waiting) _refresh_control_labels();
    if (_controls_panel) _controls_panel->hide();
    if (flow_.settings_panel()._settings_card) flow_.settings_panel()._settings_card->show();
}

void ControlsPanel::_begin_rebind(Action action) {
    _rebinding_action = action;
    _rebind_refused_key.clear();
    _refresh_control_labels();
}

void ControlsPanel::_cancel_rebind() {
    _rebinding_action.reset();
    _rebind_refused_key.clear();
    _refresh_control_labels();
}

void ControlsPanel::_reset_controls() {
    _rebinding_action.reset();
    _rebind_refused_key.clear();
    if (MenuHost* h = host()) h->reset_keybinds();
    _refresh_control_labels();
}

std::string ControlsPanel::_binding_label(Action action) const {
    if (const MenuHost* h = host()) {
        std::string text = h->get_binding_text(action);
        if (!text.empty()) return text;
    }
    // Without the host's key names the action's own name stands in, upper case.
    std::string upper(action_name(action));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

void ControlsPanel::_refresh_control_labels() {
    for (auto& [action, button] : _control_key_buttons) {
        if (action != _rebinding_action) {
            button->set_text(_binding_label(action));
        } else if (!_rebind_refused_key.empty()) {
            button->set_text(_rebind_refused_key + " IS RESERVED");
        } else {
            button->set_text(PRESS_A_KEY);
        }
    }
    flow_.hints()._refresh_hint_keys();
}

bool ControlsPanel::_rebind_input(platform::InputEvent& event) {
    using namespace platform;
    if (!_rebinding_action) return false;
    Value binding;
    if (auto* pad = event_as<PadButtonEvent>(event)) {
        if (!pad->pressed || pad->button != PadButton::Right) return false;
        _cancel_rebind();
        event.handled = true;
        return true;
    } else if (auto* k = event_as<KeyEvent>(event)) {
        if (!k->pressed || k->repeat) return false;
        if (k->physical_key == key::ESCAPE || k->keycode == keycode::ESCAPE) {
            _cancel_rebind();
            event.handled = true;
            return true;
        }
        if (std::string reserved = reserved_key_name(k->physical_key, k->keycode); !reserved.empty()) {
            // The row says why and keeps waiting for another key.
            _rebind_refused_key = reserved;
            _refresh_control_labels();
            event.handled = true;
            return true;
        }
        const int code = k->physical_key != key::UNKNOWN ? k->physical_key : position_of_keycode(k->keycode);
        if (code == key::UNKNOWN) return false;
        binding = KeyBindings::key_binding(code);
    } else if (auto* m = event_as<MouseButtonEvent>(event)) {
        if (!m->pressed) return false;
        // A click on BACK or DEFAULTS ends the wait and goes on to its button.
        if (contains_pointer(_controls_back_button, m->position) ||
            contains_pointer(_controls_defaults_button, m->position)) {
            _cancel_rebind();
            return false;
        }
        if (!is_bindable_mouse_button(m->button)) return false;
        binding = KeyBindings::mouse_binding(m->button);
    } else {
        return false;
    }
    event.handled = true;
    const Action action = *_rebinding_action;
    _rebinding_action.reset();
    _rebind_refused_key.clear();
    if (MenuHost* h = host()) h->set_keybind(action, binding);
    _ui_sound("ui_click", -8.0);
    _refresh_control_labels();
    return true;
}

}  // namespace vantrel
