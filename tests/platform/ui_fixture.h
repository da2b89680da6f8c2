#pragma once
// A headless tree with a Gui and helpers that push input the way the app does.
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/ui/gui.h"

namespace uitest {

using namespace platform;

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

    SceneTree tree;
    Gui& gui;
    Node* root = nullptr;
};

}  // namespace uitest
