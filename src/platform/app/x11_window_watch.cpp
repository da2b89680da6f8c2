#include "platform/app/x11_window_watch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

#include <atomic>

namespace platform::x11 {

namespace {

using ErrorHandler = int (*)(::Display*, XErrorEvent*);

ErrorHandler g_previous_handler = nullptr;
::Display* g_display = nullptr;
std::atomic<unsigned long> g_window{0};
std::atomic<bool> g_lost{false};

int on_x_error(::Display* display, XErrorEvent* e) {
    const unsigned long window = g_window.load();
    // Once the window is gone, the GL drawable and every request about either fail too.
    if (window != 0 && (e->resourceid == window || g_lost.load())) {
        g_lost = true;
        return 0;
    }
    return g_previous_handler ? g_previous_handler(display, e) : 0;
}

}  // namespace

void watch_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    g_lost = false;
    // Installed after SDL's own handler, which it calls for every other error.
    ErrorHandler previous = XSetErrorHandler(on_x_error);
    if (previous != on_x_error) g_previous_handler = previous;
}

bool window_lost() { return g_lost.load(); }

void settle_window() {
    if (!g_display || g_window.load() == 0) return;
    XSync(g_display, False);
    // SDL closes the display next; the watch ends with the window.
    g_display = nullptr;
    g_window = 0;
}

namespace {
bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

bool has_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    ::Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // no client ever named it: no manager has run
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1 && data;
    if (data) XFree(data);
    return found;
}

void place_window(SDL_Window* window, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info) || width <= 0 || height <= 0) return;
    ::Display* d = info.info.x11.display;
    XMoveResizeWindow(d, info.info.x11.window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(d, info.info.x11.window);
    XFlush(d);
}

}  // namespace platform::x11
