#include "platform/ui/button.h"

#include <algorithm>

#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/gui.h"

namespace platform {

// ------------------------------------------------------------------ BaseButton

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
}

void BaseButton::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    if (d) {
        pressing_ = false;
        release_focus();
    }
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool on) {
    toggle_mode_ = on;
    if (!on) pressed_state_ = false;
    queue_redraw();
}

void BaseButton::set_pressed(bool p) {
    if (!toggle_mode_ || p == pressed_state_) return;
    pressed_state_ = p;
    queue_redraw();
    toggled.emit(p);
}

void BaseButton::set_pressed_no_signal(bool p) {
    if (!toggle_mode_) return;
    pressed_state_ = p;
    queue_redraw();
}

BaseButton::DrawMode BaseButton::draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    const bool hovered = is_hovered();
    if (pressing_ && hovered) return DrawMode::Pressed;
    if (toggle_mode_ && pressed_state_) return hovered ? DrawMode::HoverPressed : DrawMode::Pressed;
    if (hovered) return DrawMode::Hover;
    return DrawMode::Normal;
}

void BaseButton::press() {
    if (disabled_) return;
    Ref<Control> self(this);
    if (toggle_mode_) set_pressed(!pressed_state_);
    if (self) pressed.emit();
}

void BaseButton::gui_input(InputEvent& event) {
    if (disabled_) return;
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        if (mb->button != MOUSE_LEFT) return;
        Ref<Control> self(this);
        if (mb->pressed) {
            pressing_ = true;
            queue_redraw();
            button_down.emit();
        } else if (pressing_) {
            pressing_ = false;
            queue_redraw();
            const bool inside = !mb->canceled && has_point(mb->position);
            button_up.emit();
            if (self && inside) press();
        }
        event.handled = true;
        return;
    }
    const bool accept = ui_action_of(event) == UiAction::Accept && !event_is_repeat(event);
    if (accept) {
        event.handled = true;
        Ref<Control> self(this);
        button_down.emit();
        if (self) press();
        if (self) button_up.emit();
    }
}

// ------------------------------------------------------------------ Button

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    queue_redraw();
    update_minimum_size();
}

StyleBoxPtr Button::current_style() const {
    switch (draw_mode()) {
        case DrawMode::Disabled:
            return get_theme_stylebox("disabled");
        case DrawMode::Pressed:
            return get_theme_stylebox("pressed");
        case DrawMode::HoverPressed:
            // Looks without a hover-pressed style of their own (the built-in one) show it pressed.
            if (StyleBoxPtr s = get_theme_stylebox("hover_pressed")) return s;
            return get_theme_stylebox("pressed");
        case DrawMode::Hover:
            return get_theme_stylebox("hover");
        case DrawMode::Normal:
            break;
    }
    return get_theme_stylebox("normal");
}

glm::vec4 Button::current_font_color() const {
    const glm::vec4 base = get_theme_color("font_color");
    switch (draw_mode()) {
        case DrawMode::Disabled:
            return get_theme_color("font_disabled_color", base);
        case DrawMode::Pressed:
            return get_theme_color("font_pressed_color", base);
        case DrawMode::HoverPressed:
            return get_theme_color("font_hover_pressed_color", base);
        case DrawMode::Hover:
            return get_theme_color("font_hover_color", base);
        case DrawMode::Normal:
            break;
    }
    return has_focus() ? get_theme_color("font_focus_color", base) : base;
}

glm::vec2 Button::minimum_size() const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    glm::vec2 text_size = font->string_size(text_, fs);
    if (clip_text_) text_size.x = 0.0f;
    if (text_.empty()) text_size.y = font->line_height(fs);
    StyleBoxPtr s = get_theme_stylebox("normal");
    return text_size + (s ? s->minimum_size() : glm::vec2(0.0f));
}

void Button::draw(CanvasCommandList& list) {
    const Rect2 box({0, 0}, size());
    StyleBoxPtr style = current_style();
    if (!flat_ && style) style->draw(list, box);
    if (has_focus()) {
        if (StyleBoxPtr f = get_theme_stylebox("focus")) f->draw(list, box);
    }
    if (text_.empty()) return;
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    const Rect2 content = style ? style->content_rect(box) : box;
    const float w = font->string_width(text_, fs);
    float x = content.position.x;
    if (align_ == HAlign::Center) x += (content.size.x - w) * 0.5f;
    if (align_ == HAlign::Right) x += content.size.x - w;
    const float y = content.position.y + (content.size.y - font->line_height(fs)) * 0.5f + font->ascent(fs);
    if (clip_text_) list.push_clip(content);
    draw_text_line(list, *font, {x, y}, text_, fs, current_font_color(),
                   int(get_theme_constant("outline_size")),
                   get_theme_color("font_outline_color", {0, 0, 0, 1}));
    if (clip_text_) list.pop_clip();
}

// ------------------------------------------------------------------ CheckButton

CheckButton::CheckButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_alignment(HAlign::Left);
}

glm::vec2 CheckButton::minimum_size() const {
    glm::vec2 s = Button::minimum_size();
    s.x += SWITCH_WIDTH + 8.0f;
    s.y = std::max(s.y, SWITCH_HEIGHT);
    return s;
}

void CheckButton::draw(CanvasCommandList& list) {
    // The text keeps clear of the switch on the right.
    const Rect2 box({0, 0}, size());
    StyleBoxPtr style = current_style();
    if (!is_flat() && style) style->draw(list, box);
    if (has_focus()) {
        if (StyleBoxPtr f = get_theme_stylebox("focus")) f->draw(list, box);
    }
    const Rect2 content = style ? style->content_rect(box) : box;
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    if (!text().empty()) {
        const float y =
            content.position.y + (content.size.y - font->line_height(fs)) * 0.5f + font->ascent(fs);
        draw_text_line(list, *font, {content.position.x, y}, text(), fs, current_font_color(),
                       int(get_theme_constant("outline_size")),
                       get_theme_color("font_outline_color", {0, 0, 0, 1}));
    }
    const glm::vec2 origin(content.end().x - SWITCH_WIDTH,
                           content.position.y + (content.size.y - SWITCH_HEIGHT) * 0.5f);
    DrawStyleRect track;
    track.rect = Rect2(origin, {SWITCH_WIDTH, SWITCH_HEIGHT});
    track.color = get_theme_color(is_pressed() ? "track_on" : "track_off", {0.3f, 0.3f, 0.3f, 1});
    if (is_disabled()) track.color.a *= 0.5f;
    track.corner_radii = {SWITCH_HEIGHT * 0.5f, SWITCH_HEIGHT * 0.5f, SWITCH_HEIGHT * 0.5f,
                          SWITCH_HEIGHT * 0.5f};
    list.draw_style_rect(track);
    const float r = SWITCH_HEIGHT * 0.5f - 3.0f;
    const float cx =
        is_pressed() ? origin.x + SWITCH_WIDTH - SWITCH_HEIGHT * 0.5f : origin.x + SWITCH_HEIGHT * 0.5f;
    list.draw_circle({cx, origin.y + SWITCH_HEIGHT * 0.5f}, r, get_theme_color("knob", {1, 1, 1, 1}), true,
                     1.0f, true);
}

}  // namespace platform
