#pragma once
// Buttons. A press (left mouse button or touch going down inside) holds the button down; letting go
// inside it presses it. While focused, Enter, Space or the controller's bottom face button press it
// at once. A toggle button flips its pressed state on each press (`toggled`), and set_pressed_no_signal
// changes the state quietly.
//
// Button theme items: styles normal, hover, pressed, hover_pressed, disabled and focus (drawn over
// the others while focused); colours font_color, font_hover_color, font_pressed_color,
// font_hover_pressed_color, font_focus_color, font_disabled_color, font_outline_color; constant
// outline_size; font and font_size.
#include <string>

#include "platform/ui/control.h"

namespace platform {

class BaseButton : public Control {
public:
    enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

    explicit BaseButton(std::string name = "BaseButton");

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on);
    // The toggled state (toggle mode only).
    bool is_pressed() const { return pressed_state_; }
    void set_pressed(bool p);
    void set_pressed_no_signal(bool p);
    // Held down right now by the pointer.
    bool is_pressing() const { return pressing_; }
    DrawMode draw_mode() const;
    bool can_take_focus() const override { return !disabled_ && Control::can_take_focus(); }

    // Presses the button from code as a click would (nothing happens while disabled).
    void press();

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    void gui_input(InputEvent& event) override;

private:
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_state_ = false;
    bool pressing_ = false;
};

class Button : public BaseButton {
public:
    explicit Button(std::string name = "Button", std::string text = {});
    const char* theme_type() const override { return "Button"; }

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    HAlign alignment() const { return align_; }
    void set_alignment(HAlign a) {
        align_ = a;
        queue_redraw();
    }
    // A flat button draws no background (its focus style still shows).
    bool is_flat() const { return flat_; }
    void set_flat(bool f) {
        flat_ = f;
        queue_redraw();
    }
    bool clip_text() const { return clip_text_; }
    void set_clip_text(bool c) {
        clip_text_ = c;
        update_minimum_size();
    }
    void set_font(FontPtr f) { add_theme_font_override("font", std::move(f)); }
    void set_font_size(int s) { add_theme_font_size_override("font_size", s); }

    // The style and text colour the current state draws with.
    StyleBoxPtr current_style() const;
    glm::vec4 current_font_color() const;
    glm::vec2 minimum_size() const override;

protected:
    void draw(CanvasCommandList& list) override;

private:
    std::string text_;
    HAlign align_ = HAlign::Center;
    bool flat_ = false;
    bool clip_text_ = false;
};

// A toggle drawn as a switch at the right of its text.
class CheckButton : public Button {
public:
    explicit CheckButton(std::string name = "CheckButton", std::string text = {});
    const char* theme_type() const override { return "CheckButton"; }
    const char* theme_fallback_type() const override { return "Button"; }
    glm::vec2 minimum_size() const override;

    static constexpr float SWITCH_WIDTH = 40.0f;
    static constexpr float SWITCH_HEIGHT = 20.0f;

protected:
    void draw(CanvasCommandList& list) override;
};

}  // namespace platform
