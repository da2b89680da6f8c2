#pragma once
// The application: the SDL window with its GL context (or none, headless), the event pump and the
// main loop. Each frame: events, fixed-rate steps from the accumulator, the per-frame update,
// deferred frees, then drawing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

class SdlInputBridge;
class Renderer;

struct AppConfig {
    // The window's title; the application names itself.
    std::string title;
    // The application's folder under the user's data home (see os::set_application_folder_name);
    // empty leaves the folder as it was set before.
    std::string data_folder_name;
    int width = 1280;
    int height = 720;
    bool headless = false;
    bool resizable = true;
    // The smallest size the player may drag the window to (0: no limit).
    int min_width = 0;
    int min_height = 0;
    // Accept SDL's offscreen video driver (rendering tests and screenshots without a display).
    bool allow_offscreen = false;
};

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window and its OpenGL 3.3 core context; false (with the reason) when it cannot.
    bool init(const AppConfig& config, std::string* error = nullptr);
    SceneTree& tree() { return tree_; }
    bool is_headless() const { return headless_; }
    SDL_Window* window() const { return window_; }
    void* gl_context() const { return gl_context_; }

    // Runs frames until quit is asked (window closed, SIGINT or SIGTERM, or quit()).
    void run();
    // One frame of the given real length; false once the app wants to stop.
    bool iterate(double real_delta);
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Sees every SDL event first; returning true keeps it from the app's own handling.
    using EventHook = std::function<bool(const SDL_Event&)>;
    void add_event_hook(EventHook hook) { event_hooks_.push_back(std::move(hook)); }
    // Draws the frame after the update (fraction: how far between the last two fixed steps). By
    // default the render backend draws the tree's render world: OpenGL in a window, the null
    // backend when headless.
    using FrameRenderer = std::function<void(SceneTree&, double fraction)>;
    void set_frame_renderer(FrameRenderer r) { renderer_ = std::move(r); }
    // The backend init chose (null before init); screenshots go through it.
    Renderer* render_backend() const { return backend_.get(); }
    // Called once the close is decided, before the loop ends.
    std::function<void()> on_quit;

private:
    void pump_events();
    void handle_event(const SDL_Event& e);
    void request_close();

    SceneTree tree_;
    SDL_Window* window_ = nullptr;
    void* gl_context_ = nullptr;
    bool headless_ = true;
    bool sdl_started_ = false;
    bool quit_requested_ = false;
    std::vector<EventHook> event_hooks_;
    // Keyboard, mouse, controllers, touch and text from SDL into the tree (windowed runs only).
    std::unique_ptr<SdlInputBridge> input_bridge_;
    FrameRenderer renderer_;
    std::unique_ptr<Renderer> backend_;
};

// Advances a tree by exact frames, for tests and benchmarks.
class TestDriver {
public:
    explicit TestDriver(SceneTree& tree) : tree_(tree) {}
    // One frame of `seconds` (fixed steps as the accumulator gives them); returns the steps run.
    int frame(double seconds = 1.0 / 60.0) { return tree_.advance_frame(seconds); }
    // n frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree_.advance_frame(tree_.physics_step_seconds());
    }
    // Frames of one step until `seconds` of real time have passed.
    void run_for(double seconds) { steps(static_cast<int>(seconds * tree_.physics_ticks_per_second() + 0.5)); }

private:
    SceneTree& tree_;
};

}  // namespace platform
