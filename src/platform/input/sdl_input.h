#pragma once
// The bridge from SDL's event queue to the tree: each keyboard, mouse, controller, touch and text
// event becomes one of the input layer's events, updates the tree's Input, and is dispatched
// through SceneTree::push_input (Node::input, then the UI, then unhandled_input).
//
// It also opens game controllers as SDL reports them (at start-up and whenever one is plugged in),
// closes them when they go, reads their buttons by position (never by printed label), turns a
// trigger pulled past PAD_TRIGGER_PRESS into a trigger button event, numbers fingers (0 for the
// first down, reused once lifted), makes pinch events from the first two fingers, and lets go of
// every key and touch when the window loses focus.
#include <memory>

union SDL_Event;

namespace platform {

class SceneTree;

class SdlInputBridge {
public:
    explicit SdlInputBridge(SceneTree& tree);
    ~SdlInputBridge();
    SdlInputBridge(const SdlInputBridge&) = delete;
    SdlInputBridge& operator=(const SdlInputBridge&) = delete;

    // Handles one SDL event. True when it was input (the app need not look at it); window events
    // are only looked at (focus) and left to the app.
    bool handle(const SDL_Event& event);
    // Opens every controller connected now that is not open yet (SDL also announces them as added).
    void open_connected_controllers();
    // The Input id of an open controller, by SDL joystick instance id; -1 when not open.
    int controller_id(int sdl_instance_id) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
