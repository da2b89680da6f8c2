#pragma once
// What the game asks of the operating system: which platform it runs on, the clipboard, opening links
// (web pages and mail), handheld vibration, and facts fixed when the program was built.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// ---- the platform
struct PlatformInfo {
    std::string name;          // "Linux", "Windows", "macOS", "Android", "iOS", ...
    bool mobile = false;       // a phone or tablet: no window modes, vibration, touch first
    bool touchscreen = false;  // a touch screen is present (always on mobile)
};

PlatformInfo platform_info();
inline std::string platform_name() { return platform_info().name; }
inline bool is_mobile() { return platform_info().mobile; }
inline bool has_touchscreen() { return platform_info().touchscreen; }

// Pretends to be another platform until the override is dropped, so that the game's mobile and touch
// rules can be run on a desktop. std::nullopt goes back to the real facts.
void override_platform_info(std::optional<PlatformInfo> info);

// Holds an override for its lifetime.
class ScopedPlatformOverride {
public:
    explicit ScopedPlatformOverride(PlatformInfo info) { override_platform_info(std::move(info)); }
    ~ScopedPlatformOverride() { override_platform_info(std::nullopt); }
    ScopedPlatformOverride(const ScopedPlatformOverride&) = delete;
    ScopedPlatformOverride& operator=(const ScopedPlatformOverride&) = delete;
};

// ---- the build
// True in Debug builds (debug-only tools such as the grip editor check it).
bool is_debug_build();
// The application's version, fixed when it was built (e.g. "0.1.0").
const char* version_string();
// The platform layer's licence text, for the program's licence notices (the program names its engine).
const char* engine_license_text();

// ---- clipboard
// With a window open this is the system clipboard; before any window (headless runs) the text is kept
// inside the process, so copy and paste still pair up.
bool set_clipboard_text(const std::string& text);
std::string clipboard_text();

// ---- links
// Schemes open_url agrees to hand over.
bool is_openable_url(std::string_view url);
// Asks the desktop to open a web page or a mail link. The link goes to the system's opener as a single
// argument, never through a shell. False (with the reason) when the link is refused or cannot be handed
// over; true does not prove a browser or mail program exists.
bool open_url(const std::string& url, std::string* error = nullptr);
// "mailto:" + address with the subject and body percent-encoded as the mailto rules ask.
std::string mailto_url(std::string_view address, std::string_view subject, std::string_view body = {});
// Percent-encodes every byte outside the unreserved set of URLs (letters, digits, "-._~").
std::string percent_encode(std::string_view text);

// ---- vibration
// Vibrates a handheld for that many milliseconds. Desktops have nothing to vibrate and ignore it;
// on mobile platforms the device's vibrator is used. A handler installed here replaces that (tests,
// or a platform layer that knows better); an empty handler restores the default.
void vibrate_handheld(int duration_msec);
void set_vibration_handler(std::function<void(int duration_msec)> handler);

}  // namespace platform::os
