#include "platform/ui/line_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"

namespace platform {

namespace {
constexpr float CARET_WIDTH = 2.0f;  // px

std::vector<uint32_t> printable(const std::string& s) {
    std::vector<uint32_t> out;
    for (uint32_t cp : Font::decode_utf8(s))
        if (cp >= 32 && cp != 127) out.push_back(cp);
    return out;
}
}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
    focus_entered.connect(this, [this] {
        if (editable_) set_text_input(true);
    });
    focus_exited.connect(this, [this] { set_text_input(false); });
}

void LineEdit::set_text_input(bool on) {
    if (on == text_input_on_ || !tree()) return;
    text_input_on_ = on;
    Input::of(*tree()).set_text_input(on);
}

void LineEdit::_platform_exit_tree() {
    set_text_input(false);
    Control::_platform_exit_tree();
}

std::string LineEdit::text() const {
    return Font::encode_utf8(text_);
}

void LineEdit::set_text(const std::string& t) {
    text_ = printable(t);
    if (max_length_ > 0 && int(text_.size()) > max_length_) text_.resize(size_t(max_length_));
    caret_ = std::min(caret_, int(text_.size()));
    queue_redraw();
}

void LineEdit::set_max_length(int n) {
    max_length_ = std::max(0, n);
    if (max_length_ > 0 && int(text_.size()) > max_length_) {
        text_.resize(size_t(max_length_));
        caret_ = std::min(caret_, max_length_);
        queue_redraw();
    }
}

void LineEdit::set_editable(bool e) {
    editable_ = e;
    if (!e)
        set_text_input(false);
    else if (has_focus())
        set_text_input(true);
    queue_redraw();
}

void LineEdit::set_caret_column(int c) {
    caret_ = std::clamp(c, 0, int(text_.size()));
    queue_redraw();
}

void LineEdit::insert_text_at_caret(const std::string& t) {
    std::vector<uint32_t> add = printable(t);
    if (max_length_ > 0) {
        const size_t room = size_t(std::max(0, max_length_ - int(text_.size())));
        if (add.size() > room) {
            std::vector<uint32_t> rejected(add.begin() + long(room), add.end());
            add.resize(room);
            text_change_rejected.emit(Font::encode_utf8(rejected));
        }
    }
    if (add.empty()) return;
    text_.insert(text_.begin() + caret_, add.begin(), add.end());
    caret_ += int(add.size());
    queue_redraw();
    text_changed.emit(text());
}

void LineEdit::delete_char_before_caret() {
    if (caret_ <= 0) return;
    text_.erase(text_.begin() + (caret_ - 1));
    --caret_;
    queue_redraw();
    text_changed.emit(text());
}

void LineEdit::delete_char_after_caret() {
    if (caret_ >= int(text_.size())) return;
    text_.erase(text_.begin() + caret_);
    queue_redraw();
    text_changed.emit(text());
}

void LineEdit::gui_input(InputEvent& event) {
    if (auto* te = event_as<TextEvent>(event)) {
        if (editable_ && has_focus()) insert_text_at_caret(te->text);
        event.handled = true;
        return;
    }
    if (auto* mb = event_as<MouseButtonEvent>(event)) {
        if (mb->button == MOUSE_LEFT && mb->pressed) {
            set_caret_column(column_at(mb->position.x));
            event.handled = true;
        }
        return;
    }
    auto* k = event_as<KeyEvent>(event);
    if (!k || !k->pressed) return;
    switch (k->physical_key) {
        // Left to focus navigation and the menus' back chain.
        case key::UP:
        case key::DOWN:
        case key::TAB:
        case key::ESCAPE:
            return;
        case key::LEFT:
            set_caret_column(caret_ - 1);
            break;
        case key::RIGHT:
            set_caret_column(caret_ + 1);
            break;
        case key::HOME:
            set_caret_column(0);
            break;
        case key::END:
            set_caret_column(int(text_.size()));
            break;
        case key::BACKSPACE:
            if (editable_) delete_char_before_caret();
            break;
        case key::DELETE:
            if (editable_) delete_char_after_caret();
            break;
        case key::ENTER:
        case key::KP_ENTER: {
            const std::string t = text();
            event.handled = true;
            text_submitted.emit(t);
            return;
        }
        default:
            // Other keys while typing are the text's (they arrive again as TextEvents), not the game's.
            if (!editable_) return;
            break;
    }
    event.handled = true;
}

StyleBoxPtr LineEdit::current_style() const {
    if (!editable_) return get_theme_stylebox("read_only");
    if (has_focus()) return get_theme_stylebox("focus");
    return get_theme_stylebox("normal");
}

glm::vec2 LineEdit::minimum_size() const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    StyleBoxPtr s = get_theme_stylebox("normal");
    return glm::vec2(float(fs) * 2.0f, font->line_height(fs)) + (s ? s->minimum_size() : glm::vec2(0.0f));
}

float LineEdit::text_x() const {
    return line_x(text());
}

float LineEdit::line_x(const std::string& line) const {
    StyleBoxPtr s = current_style();
    const Rect2 content = s ? s->content_rect(Rect2({0, 0}, size())) : Rect2({0, 0}, size());
    FontPtr font = get_theme_font();
    const float w = font->string_width(line, get_theme_font_size());
    float x = content.position.x;
    if (w <= content.size.x) {
        if (align_ == HAlign::Center) x += (content.size.x - w) * 0.5f;
        if (align_ == HAlign::Right) x += content.size.x - w;
        return x;
    }
    return x - scroll_;
}

int LineEdit::column_at(float local_x) const {
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    float x = text_x();
    for (size_t i = 0; i < text_.size(); ++i) {
        const float adv = font->glyph(text_[i], fs).advance;
        if (local_x < x + adv * 0.5f) return int(i);
        x += adv;
    }
    return int(text_.size());
}

void LineEdit::draw(CanvasCommandList& list) {
    const Rect2 box({0, 0}, size());
    StyleBoxPtr style = current_style();
    if (style) style->draw(list, box);
    const Rect2 content = style ? style->content_rect(box) : box;
    FontPtr font = get_theme_font();
    const int fs = get_theme_font_size();
    const std::string t = text();
    // Keep the caret inside the box when the text is wider than it.
    const float full = font->string_width(t, fs);
    const float caret_px = font->string_width(Font::encode_utf8({text_.begin(), text_.begin() + caret_}), fs);
    if (full <= content.size.x) {
        scroll_ = 0.0f;
    } else {
        if (caret_px - scroll_ > content.size.x - CARET_WIDTH)
            scroll_ = caret_px - content.size.x + CARET_WIDTH;
        if (caret_px - scroll_ < 0.0f) scroll_ = caret_px;
        scroll_ = std::clamp(scroll_, 0.0f, full - content.size.x + CARET_WIDTH);
    }
    const float x = text_x();
    const float baseline =
        content.position.y + (content.size.y - font->line_height(fs)) * 0.5f + font->ascent(fs);
    list.push_clip(content.grown(1.0f));
    if (!t.empty()) {
        const glm::vec4 col =
            editable_ ? get_theme_color("font_color") : get_theme_color("font_uneditable_color");
        draw_text_line(list, *font, {x, baseline}, t, fs, col);
    } else if (!placeholder_.empty()) {
        // Aligned by its own width (an empty text's centre is no place to start it).
        draw_text_line(list, *font, {line_x(placeholder_), baseline}, placeholder_, fs,
                       get_theme_color("font_placeholder_color"));
    }
    if (has_focus() && editable_) {
        const float cx = std::floor(x + caret_px);
        list.draw_rect(Rect2(cx, baseline - font->ascent(fs), CARET_WIDTH, font->line_height(fs)),
                       get_theme_color("caret_color"));
    }
    list.pop_clip();
}

}  // namespace platform
