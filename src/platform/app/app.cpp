#include "platform/app/app.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/core/display.h"
#include "platform/app/x11_window_watch.h"
#include "platform/audio/audio_server.h"
#include "platform/core/log.h"
#include "platform/input/sdl_input.h"
#include "platform/os/files.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {
std::atomic<bool> g_stop_signal{false};
extern "C" void on_stop_signal(int) { g_stop_signal = true; }

class SdlDisplay : public Display {
public:
    explicit SdlDisplay(SDL_Window* w) : window_(w) {
        int x = 0, y = 0;
        SDL_GetWindowSize(w, &x, &y);
        size_ = {x, y};
    }
    bool has_window() const override { return true; }
    // Borderless at the desktop's own resolution, so the switch never changes the screen's video mode.
    void set_fullscreen(bool on) override {
        const bool was = is_fullscreen();
        if (on && !was) {
            SDL_GetWindowSize(window_, &windowed_size_.x, &windowed_size_.y);
            SDL_GetWindowPosition(window_, &windowed_pos_.x, &windowed_pos_.y);
        }
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            log_warn(std::string("fullscreen switch failed: ") + SDL_GetError());
        const bool managed = x11::has_window_manager(window_);
        SDL_Rect screen;
        if (on && !was && is_fullscreen() && !managed &&
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            // Nobody answers the fullscreen request on a bare X server: the window covers the screen itself.
            x11::place_window(window_, screen.x, screen.y, screen.w, screen.h);
        }
        // Without a window manager (and with some) the window keeps the screen's size when it leaves
        // fullscreen: it is given back its own size and place.
        if (!on && was && !is_fullscreen() && windowed_size_.x > 0) {
            SDL_SetWindowSize(window_, windowed_size_.x, windowed_size_.y);
            SDL_SetWindowPosition(window_, windowed_pos_.x, windowed_pos_.y);
            if (!managed)
                x11::place_window(window_, windowed_pos_.x, windowed_pos_.y, windowed_size_.x, windowed_size_.y);
        }
        // What the window is now, not what was asked: a failed switch leaves the old mode.
        fullscreen_ = is_fullscreen();
    }
    bool is_fullscreen() const override {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void set_window_title(const char* t) override { SDL_SetWindowTitle(window_, t); }

protected:
    void apply_mouse_capture(bool on) override {
        if (on == mouse_captured_ && on == (SDL_GetRelativeMouseMode() == SDL_TRUE)) return;
        if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on && !capture_warned_) {
            log_warn(std::string("the mouse pointer could not be captured: ") + SDL_GetError());
            capture_warned_ = true;
        }
        mouse_captured_ = SDL_GetRelativeMouseMode() == SDL_TRUE;
    }

private:
    SDL_Window* window_;
    glm::ivec2 windowed_size_{0, 0};
    glm::ivec2 windowed_pos_{0, 0};
    bool capture_warned_ = false;
};
// Why no window can open: the display the environment names that did not answer, or that none is named.
std::string no_display_text() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string named;
    if (x11 && *x11) named += std::string("DISPLAY=") + x11;
    if (wayland && *wayland) named += std::string(named.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wayland;
    if (named.empty()) return "no display was found (set DISPLAY or WAYLAND_DISPLAY)";
    return "the display " + named + " did not answer (is its server running, and may this user connect to it?)";
}

// The sound device (the null one headless, or when no output opens), heard from the main view's camera.
void start_audio(SceneTree& tree, bool open_device) {
    AudioServer& audio = open_device ? tree.set_service(std::make_unique<AudioServer>(AudioDeviceKind::OpenAL))
                                     : tree.service<AudioServer>();
    audio.attach(tree);
    audio.set_listener_follower([&tree]() -> std::optional<Transform3D> {
        const RenderWorld* world = tree.find_service<RenderWorld>();
        const Camera3D* camera = world ? world->main_viewport().camera() : nullptr;
        if (!camera || !camera->is_inside_tree()) return std::nullopt;
        return camera->global_transform();
    });
}
}  // namespace

App::App() {
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
}

App::~App() {
    tree_.clear_root();
    input_bridge_.reset();  // closes the controllers while SDL still runs
    backend_.reset();  // while its GL context still exists
    if (gl_context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        x11::settle_window();
    }
    if (sdl_started_) SDL_Quit();
}

bool App::init(const AppConfig& config, std::string* error) {
    if (!config.data_folder_name.empty()) os::set_application_folder_name(config.data_folder_name);
    headless_ = config.headless;
    if (headless_) {
        tree_.service<Display>()._set_size({config.width, config.height});
        start_audio(tree_, false);
        backend_ = make_null_renderer();
        renderer_ = [this](SceneTree& tree, double fraction) {
            backend_->draw_frame(tree, fraction, tree.service<Display>().window_size());
        };
        return true;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        if (error) *error = no_display_text() + " (" + SDL_GetError() + ")";
        return false;
    }
    sdl_started_ = true;
    // Without a display SDL quietly falls back to its offscreen driver; a player would see nothing,
    // so that counts as no display unless the offscreen driver was asked for (screenshot runs do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offscreen && !config.allow_offscreen && !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = no_display_text();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
        if (error) *error = std::string("the window could not be opened (") + SDL_GetError() + ")";
        return false;
    }
    if (config.min_width > 0 && config.min_height > 0)
        SDL_SetWindowMinimumSize(window_, config.min_width, config.min_height);
    x11::watch_window(window_);
    gl_context_ = SDL_GL_CreateContext(window_);
    if (!gl_context_) {
        if (error) *error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    std::string why;
    backend_ = make_gl_renderer(&why);
    if (!backend_) {
        if (error) *error = "the renderer could not start (" + why + ")";
        return false;
    }
    renderer_ = [this](SceneTree& tree, double fraction) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        backend_->draw_frame(tree, fraction, {w, h});
    };
    // Installed as the Display every reader asks for (not under its own type, where nobody looks).
    tree_.set_service<Display>(std::make_unique<SdlDisplay>(window_));
    start_audio(tree_, true);
    input_bridge_ = std::make_unique<SdlInputBridge>(tree_);
    input_bridge_->open_connected_controllers();
    return true;
}

void App::request_close() {
    if (quit_requested_) return;
    tree_.notify(NOTIFICATION_WM_CLOSE_REQUEST);
    quit_requested_ = true;
}

void App::handle_event(const SDL_Event& e) {
    for (auto& hook : event_hooks_)
        if (hook(e)) return;
    if (input_bridge_ && input_bridge_->handle(e)) return;
    switch (e.type) {
        case SDL_QUIT: request_close(); break;
        case SDL_WINDOWEVENT:
            // Only the game's own window speaks for the game (a test or tool may open another).
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) request_close();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                tree_.service<Display>()._set_size({e.window.data1, e.window.data2});
                tree_.notify(NOTIFICATION_WM_SIZE_CHANGED);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                tree_.service<Display>()._set_focused(true);
                tree_.notify(NOTIFICATION_WM_FOCUS_IN);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                tree_.service<Display>()._set_focused(false);
                tree_.notify(NOTIFICATION_WM_FOCUS_OUT);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: tree_.notify(NOTIFICATION_APPLICATION_PAUSED); break;
        case SDL_APP_DIDENTERFOREGROUND: tree_.notify(NOTIFICATION_APPLICATION_RESUMED); break;
        case SDL_APP_TERMINATING: request_close(); break;
        default: break;
    }
}

void App::pump_events() {
    if (g_stop_signal.exchange(false)) request_close();
    // A window destroyed from outside ends the game the way a close request does.
    if (x11::window_lost()) request_close();
    if (!sdl_started_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
}

bool App::iterate(double real_delta) {
    pump_events();
    if (quit_requested_) return false;
    tree_.advance_frame(real_delta);
    if (x11::window_lost()) {
        // Nothing left to draw into; the next pump ends the run.
        request_close();
        return false;
    }
    if (renderer_) renderer_(tree_, tree_.physics_interpolation_fraction());
    if (window_) SDL_GL_SwapWindow(window_);
    return !quit_requested_;
}

void App::run() {
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    for (;;) {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        // A stall (a breakpoint, a dragged window) counts as a quarter second at most.
        if (dt > 0.25) dt = 0.25;
        if (!iterate(dt)) break;
        if (headless_) SDL_Delay(1);
    }
    if (on_quit) on_quit();
}

}  // namespace platform
