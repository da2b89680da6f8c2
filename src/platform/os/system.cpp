/*
 * Answers the game's questions about its platform and passes clipboard, link and vibration
 * requests to SDL. Three process-wide values sit in front of SDL: a platform override, a vibration
 * handler and a clipboard text used while SDL's video is not running. They are looked up on every
 * call, so a change takes effect at the next one. The override also steers vibration, because
 * vibrate_handheld asks is_mobile, which reads platform_info.
 */
#include "platform/os/system.h"

#include <SDL2/SDL.h>


#include "platform/build_info.h"

namespace platform::os {

namespace {

std::optional<PlatformInfo>& platform_override() {
    static std::optional<PlatformInfo> info;
    return info;
}

std::function<void(int)>& vibration_handler() {
    static std::function<void(int)> handler;
    return handler;
}

// The headless clipboard: there is no system one before SDL's video is up.
std::string& local_clipboard() {
    static std::string text;
    return text;
}

bool video_running() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Handles ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

// Long enough for a bug-report mail with its body, short enough that no opener chokes on it.
constexpr size_t MAX_URL_BYTES = 32 * 1024;

// Plays the device's vibrator through SDL's haptic interface (on phones SDL exposes it as haptic 0).
void vibrate_with_device(int duration_msec) {
    // SDL's haptic subsystem must already be running; it is not started here, and without it the
    // call does nothing.
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 || SDL_NumHaptics() < 1) return;
    // Opened on first use and kept for later calls. When the rumble setup fails it goes back to
    // null, so the next call tries again.
    static SDL_Haptic* haptic = nullptr;
    if (!haptic) {
        haptic = SDL_HapticOpen(0);
        if (!haptic) return;
        if (SDL_HapticRumbleInit(haptic) != 0) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
            return;
        }
    }
    SDL_HapticRumblePlay(haptic, 1.0f, static_cast<Uint32>(duration_msec));
}

}  // namespace

PlatformInfo platform_info() {
    // The override is returned whole and no field is worked out again: one with mobile set and
    // touchscreen unset stays that way.
    if (platform_override()) return *platform_override();
    PlatformInfo info;
    const char* sdl_name = SDL_GetPlatform();
    info.name = sdl_name ? sdl_name : "Unknown";
    // Must come before the mobile test and the return, so that callers see one name for the
    // platform.
    if (info.name == "Mac OS X") info.name = "macOS";
    info.mobile = info.name == "Android" || info.name == "iOS";
    info.touchscreen = info.mobile || SDL_GetNumTouchDevices() > 0;
    return info;
}

void override_platform_info(std::optional<PlatformInfo> info) { platform_override() = std::move(info); }

bool is_debug_build() {
#ifdef APP_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

const char* version_string() { return APP_VERSION_STRING; }

const char* engine_license_text() {
    // Line breaks stand only between paragraphs, so whatever shows this text has to wrap the long
    // lines itself.
    return "Copyright (c) 2026 Orbisk\n"
           "\n"
           "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
           "associated documentation files (the \"Software\"), to deal in the Software without restriction, "
           "including without limitation the rights to use, copy, modify, merge, publish, distribute, "
           "sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is "
           "furnished to do so, subject to the following conditions:\n"
           "\n"
           "The above copyright notice and this permission notice shall be included in all copies or "
           "substantial portions of the Software.\n"
           "\n"
           "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT "
           "NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND "
           "NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES "
           "OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN "
           "CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.";
}

// The two stores are separate: text kept before video starts is not handed to the system clipboard
// later.
bool set_clipboard_text(const std::string& text) {
    if (!video_running()) {
        local_clipboard() = text;
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string clipboard_text() {
    if (!video_running()) return local_clipboard();
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    // SDL allocated the text, so it is copied first and then released with SDL_free, not with free
    // or delete.
    std::string out(text);
    SDL_free(text);
    return out;
}

bool is_openable_url(std::string_view url) {
    if (url.empty() || url.size() > MAX_URL_BYTES) return false;
    // Only printable ASCII: anything else must arrive percent-encoded. This also keeps a link from
    // starting with '-' (the opener would read it as an option), since every scheme below is a letter.
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses spaces, control characters and every byte from 0x7f up: a raw "é" arrives as
        // 0xC3 0xA9 and fails, while "%C3%A9" passes.
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    if (starts_with_nocase(url, "https://")) return url.size() > 8 && url[8] != '/';
    if (starts_with_nocase(url, "http://")) return url.size() > 7 && url[7] != '/';
    if (starts_with_nocase(url, "mailto:")) return url.size() > 7;
    return false;
}

bool open_url(const std::string& url, std::string* error) {
    if (!is_openable_url(url)) {
        if (error) *error = "the link is not a web or mail address";
        return false;
    }
    // SDL starts the desktop's opener (xdg-open on Linux) directly with the link as its one argument.
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

std::string percent_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, because a negative char shifted right by 4 would index before the start of
        // HEX.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                                u == '-' || u == '.' || u == '_' || u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first, then low: a space is 0x20 and becomes "%20", '&' is 0x26 and
            // becomes "%26". A character of several UTF-8 bytes gives one such group per byte.
            out += HEX[u >> 4];
            out += HEX[u & 15];
        }
    }
    return out;
}

std::string mailto_url(std::string_view address, std::string_view subject, std::string_view body) {
    // The address keeps its '@'; everything else that is not plain is encoded.
    std::string out = "mailto:";
    for (char c : address) out += c == '@' ? std::string("@") : percent_encode(std::string_view(&c, 1));
    // The first field present follows '?', the next one '&': subject "a b" with body "c&d" gives
    // "?subject=a%20b&body=c%26d", and a body alone gives "?body=". Encoding can triple the
    // length, so 11,000 bytes that all need it become 33,000, more than open_url accepts.
    char sep = '?';
    if (!subject.empty()) {
        out += sep;
        out += "subject=" + percent_encode(subject);
        sep = '&';
    }
    if (!body.empty()) {
        out += sep;
        out += "body=" + percent_encode(body);
    }
    return out;
}

void vibrate_handheld(int duration_msec) {
    // Stops zero and negative times before the handler sees them, and before the cast to Uint32
    // would turn -1 into a huge duration.
    if (duration_msec <= 0) return;
    // Comes before the is_mobile test, so an installed handler is called on desktops too.
    if (vibration_handler()) {
        vibration_handler()(duration_msec);
        return;
    }
    if (is_mobile()) vibrate_with_device(duration_msec);
}

void set_vibration_handler(std::function<void(int)> handler) { vibration_handler() = std::move(handler); }

}  // namespace platform::os
