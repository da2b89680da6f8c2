#pragma once
// The X11 side of the window's life. A window destroyed from outside (by the window manager, or a
// tool such as `xdotool windowclose`) makes every later request about it fail, and Xlib's default
// error handler ends the process on the first failure, with exit code 1 and before anything is
// saved. While a window is watched, errors about it (and every error once it is gone) only mark it
// lost, so the game can close it as if asked to. Does nothing on other video drivers.
// Also the placing of a fullscreen window where no window manager does it.
struct SDL_Window;

namespace platform::x11 {

// Starts watching `window` when it is an X11 window.
void watch_window(SDL_Window* window);
// True once the watched window is gone.
bool window_lost();
// After the window is destroyed: waits for the server's answers to what was sent about it, so its
// errors still reach the watch before SDL hands the display back to the default handler.
void settle_window();

// Whether a window manager runs on the window's screen (one that follows the EWMH, as every current
// one does). False on other video drivers.
bool has_window_manager(SDL_Window* window);
// Moves and sizes an X11 window directly. Fullscreen is a request to the window manager; with none
// running (a bare X server such as Xvfb) nobody answers it, and the window is placed over the
// screen this way instead. Does nothing on other video drivers.
void place_window(SDL_Window* window, int x, int y, int width, int height);

}  // namespace platform::x11
