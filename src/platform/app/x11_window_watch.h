#pragma once
// The X11 side of the window's life. A window destroyed from outside (by the window manager, or a
// tool such as `xdotool windowclose`) makes every later request about it fail, and Xlib's default
// error handler ends the process on the first failure, with exit code 1 and before anything is
// saved. While a window is watched, errors about it (and every error once it is gone) only mark it
// lost, so the game can close it as if asked to. Does nothing on other video drivers.
struct SDL_Window;

namespace platform::x11 {

// Starts watching `window` when it is an X11 window.
void watch_window(SDL_Window* window);
// True once the watched window is gone.
bool window_lost();
// After the window is destroyed: waits for the server's answers to what was sent about it, so its
// errors still reach the watch before SDL hands the display back to the default handler.
void settle_window();

}  // namespace platform::x11
