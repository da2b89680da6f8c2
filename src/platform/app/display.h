#pragma once
// The window as the game sees it: size, fullscreen, mouse capture. Headless runs keep the state and
// show nothing; the app installs the SDL-backed one when it opens a window.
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
    virtual void set_mouse_captured(bool on) { mouse_captured_ = on; }
    virtual bool is_mouse_captured() const { return mouse_captured_; }
    virtual void set_window_title(const char*) {}
    // The size the window has now (the app calls it on resize; tests call it to simulate one).
    void _set_size(glm::ivec2 s) {
        if (s == size_) return;
        size_ = s;
        size_changed.emit();
    }
    Signal<> size_changed;

protected:
    glm::ivec2 size_{1280, 720};
    bool fullscreen_ = false;
    bool mouse_captured_ = false;
};

}  // namespace platform
