#pragma once
// The window as the game sees it: size, fullscreen, focus, mouse capture. Headless runs keep the state
// and show nothing; the app installs the SDL-backed one when it opens a window.
#include <glm/glm.hpp>

#include "platform/core/scene_tree.h"

namespace platform {

class Display : public TreeService {
public:
    ~Display() override = default;
    virtual glm::ivec2 window_size() const { return size_; }
    virtual void set_fullscreen(bool on) { fullscreen_ = on; }
    virtual bool is_fullscreen() const { return fullscreen_; }
    virtual bool has_window() const { return false; }
    // The game's wish to capture the pointer (hidden, only relative motion counts). It holds only while
    // the window has the focus: the pointer is let go when the focus leaves and taken back when it
    // returns, with the wish unchanged.
    void set_mouse_captured(bool on) {
        mouse_capture_wanted_ = on;
        apply_mouse_capture(on && focused_);
    }
    bool is_mouse_capture_wanted() const { return mouse_capture_wanted_; }
    // Whether the pointer is captured now.
    bool is_mouse_captured() const { return mouse_captured_; }
    bool has_focus() const { return focused_; }
    // The window gained or lost the focus (the app calls it; tests call it to simulate one).
    void _set_focused(bool on) {
        focused_ = on;
        apply_mouse_capture(mouse_capture_wanted_ && focused_);
    }
    virtual void set_window_title(const char*) {}
    // The size the window has now (the app calls it on resize; tests call it to simulate one).
    void _set_size(glm::ivec2 s) {
        if (s == size_) return;
        size_ = s;
        size_changed.emit();
    }
    Signal<> size_changed;

protected:
    // Captures or frees the pointer; sets mouse_captured_ to what holds afterwards.
    virtual void apply_mouse_capture(bool on) { mouse_captured_ = on; }

    glm::ivec2 size_{1280, 720};
    bool fullscreen_ = false;
    bool focused_ = true;
    bool mouse_capture_wanted_ = false;
    bool mouse_captured_ = false;
};

}  // namespace platform
