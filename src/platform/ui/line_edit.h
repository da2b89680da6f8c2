#pragma once
// LineEdit: one line of editable text with a caret. Typed text arrives as TextEvents while the
// control has focus (it turns the tree's text input on and off with its focus); Backspace, Delete,
// Left, Right, Home and End edit and move the caret; Enter submits.
//
// Lengths and caret positions count characters (code points), not bytes. A maximum length of 0
// means no limit; text past the limit is cut off and reported by text_change_rejected.
// Theme items: styles normal, focus, read_only; colours font_color, font_placeholder_color,
// font_uneditable_color, caret_color; font and font_size.
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");
    const char* theme_type() const override { return "LineEdit"; }

    std::string text() const;
    // Replaces the text (cut to the maximum length, control characters dropped) without signals.
    void set_text(const std::string& t);
    void clear() { set_text({}); }
    int length() const { return int(text_.size()); }
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string p) {
        placeholder_ = std::move(p);
        queue_redraw();
    }
    int max_length() const { return max_length_; }
    void set_max_length(int n);
    HAlign alignment() const { return align_; }
    void set_alignment(HAlign a) {
        align_ = a;
        queue_redraw();
    }
    bool is_editable() const { return editable_; }
    void set_editable(bool e);
    int caret_column() const { return caret_; }
    void set_caret_column(int c);
    // Inserts at the caret as typing would (signals included).
    void insert_text_at_caret(const std::string& t);
    void delete_char_before_caret();
    void delete_char_after_caret();
    void set_font_size(int s) { add_theme_font_size_override("font_size", s); }

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;
    Signal<const std::string&> text_change_rejected;  // the part cut off by the maximum length

    void gui_input(InputEvent& event) override;
    glm::vec2 minimum_size() const override;

protected:
    void draw(CanvasCommandList& list) override;
    void _platform_exit_tree() override;

private:
    StyleBoxPtr current_style() const;
    void set_text_input(bool on);
    int column_at(float local_x) const;
    float text_x() const;                         // left end of the text in local pixels, given the scroll
    float line_x(const std::string& line) const;  // the same for any line in the text's place

    std::vector<uint32_t> text_;
    std::string placeholder_;
    int max_length_ = 0;
    HAlign align_ = HAlign::Left;
    bool editable_ = true;
    int caret_ = 0;
    float scroll_ = 0.0f;  // pixels the text is shifted left to keep the caret in view
    bool text_input_on_ = false;
};

}  // namespace platform
