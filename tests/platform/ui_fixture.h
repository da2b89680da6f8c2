#pragma once
// A headless tree with a Gui and helpers that push input the way the app does.
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/slider.h"

namespace uitest {

using namespace platform;

// A settings-like menu on a full-screen shade: a light rounded panel, a title with an outline, four
// buttons (resting with focus, hovered, pressed, disabled), a toggle, a slider and a text field.
struct SampleMenu {
    static constexpr glm::vec4 ACCENT{0.18f, 0.545f, 0.341f, 0.98f};
    static constexpr glm::vec4 SHADE{0.20f, 0.22f, 0.28f, 1.0f};
    static constexpr glm::vec4 PAPER{0.985f, 0.985f, 0.98f, 0.98f};
    static constexpr glm::vec4 PILL{0.025f, 0.025f, 0.035f, 0.96f};
    static constexpr glm::vec4 PRESSED{0.118f, 0.4f, 0.243f, 1};
    Label* title = nullptr;
    std::vector<Button*> buttons;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : gui(Gui::of(tree)) {
        root = tree.set_root(std::make_unique<Node>("root"));
        gui.set_viewport_size({1280, 720});
    }

    template <class T, class... A>
    T* add(Node* parent, A&&... args) {
        return parent->make_child<T>(std::forward<A>(args)...);
    }

    // Pushes an event through the tree's whole dispatch; true when someone handled it.
    bool push(InputEvent& e) {
        tree.push_input(e);
        return e.handled;
    }
    bool mouse_button(glm::vec2 at, bool pressed, int button = MOUSE_LEFT) {
        MouseButtonEvent e;
        e.position = at;
        e.button = button;
        e.pressed = pressed;
        e.button_mask = pressed ? mouse_button_bit(button) : 0;
        return push(e);
    }
    bool mouse_move(glm::vec2 to, int mask = 0) {
        MouseMotionEvent e;
        e.position = to;
        e.button_mask = mask;
        return push(e);
    }
    void click(glm::vec2 at) {
        mouse_move(at);
        mouse_button(at, true);
        mouse_button(at, false);
    }
    bool key(int physical, bool pressed = true, bool shift = false) {
        KeyEvent e;
        e.physical_key = physical;
        e.pressed = pressed;
        e.mods.shift = shift;
        return push(e);
    }
    bool pad(PadButton b, bool pressed = true) {
        PadButtonEvent e;
        e.device = 0;
        e.button = b;
        e.pressed = pressed;
        return push(e);
    }
    bool stick(PadAxis axis, float value) {
        PadAxisEvent e;
        e.device = 0;
        e.axis = axis;
        e.value = value;
        return push(e);
    }
    bool type(const std::string& text) {
        TextEvent e;
        e.text = text;
        return push(e);
    }

    SampleMenu build_sample_menu() {
        SampleMenu m;
        auto* shade = add<ColorRect>(root, "shade", SampleMenu::SHADE);
        shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        auto* panel = add<Panel>(shade, "panel");
        auto paper = std::make_shared<StyleBoxFlat>(SampleMenu::PAPER);
        paper->set_corner_radius_all(10);
        paper->set_border_width_all(3);
        paper->border_color = {0.05f, 0.05f, 0.06f, 1};
        panel->add_theme_stylebox_override("panel", paper);
        panel->set_anchors_preset(LayoutPreset::Center);
        panel->set_offsets(-240, -210, 240, 210);

        m.title = add<Label>(panel, "title", "SETTINGS");
        m.title->set_font_size(34);
        m.title->set_font_color({1, 1, 1, 1});
        m.title->set_outline(4, {0.03f, 0.03f, 0.04f, 1});
        m.title->set_horizontal_alignment(HAlign::Center);
        m.title->set_rect({24, 20, 432, 54});

        auto* column = add<VBoxContainer>(panel, "column");
        column->set_separation(10);
        column->set_rect({120, 88, 240, 310});
        auto pill = [](glm::vec4 c) {
            auto s = std::make_shared<StyleBoxFlat>(c);
            s->set_corner_radius_all(2);
            s->set_border_width_all(1);
            s->border_color = {1, 1, 1, 0.18f};
            return s;
        };
        for (const char* text : {"RESUME", "HOVERED", "PRESSED", "DISABLED"}) {
            auto* b = add<Button>(column, text, text);
            b->set_custom_minimum_size({240, 44});
            b->set_font_size(20);
            b->add_theme_stylebox_override("normal", pill(SampleMenu::PILL));
            b->add_theme_stylebox_override("hover", pill(SampleMenu::ACCENT));
            b->add_theme_stylebox_override("pressed", pill(SampleMenu::PRESSED));
            b->add_theme_stylebox_override("disabled", pill({0.3f, 0.3f, 0.32f, 0.6f}));
            m.buttons.push_back(b);
        }
        auto* toggle = add<CheckButton>(column, "toggle", "Manga filter");
        toggle->set_pressed_no_signal(true);
        auto* slider = add<HSlider>(column, "volume");
        slider->set_range(0, 1);
        slider->set_step(0.05);
        slider->set_value(0.7);
        slider->add_theme_color_override("grabber", {0.05f, 0.05f, 0.06f, 1});  // dark on the paper
        auto* field = add<LineEdit>(column, "code");
        field->set_placeholder("Room code");
        field->set_text("AB12");

        gui.update_layout();
        auto& buttons = m.buttons;
        buttons[3]->set_disabled(true);
        const glm::vec2 pressed_at = buttons[2]->global_rect().center();
        const glm::vec2 hover_at = buttons[1]->global_rect().center();
        mouse_move(pressed_at);
        mouse_button(pressed_at, true);
        buttons[0]->grab_focus();
        mouse_move(hover_at, mouse_button_bit(MOUSE_LEFT));
        mouse_button(hover_at, false);
        mouse_move(hover_at);
        buttons[2]->set_toggle_mode(true);
        buttons[2]->set_pressed_no_signal(true);  // stays drawn pressed
        gui.update();
        return m;
    }

    SceneTree tree;
    Gui& gui;
    Node* root = nullptr;
};

}  // namespace uitest
