#pragma once
// The game's own App with a GL window on SDL's offscreen driver (or the driver SDL_VIDEODRIVER names),
// for tests that draw whole scenes: the arena's looks, the fighter's scripted run.
#include <cstdlib>
#include <string>

#include "platform/app/app.h"
#include "platform/assets/image.h"

namespace test_support {

// Fills `config` for a fixed-size window titled `title` and opens the app on it; false with the reason
// in `error`. The game's resource folder is the source tree.
inline bool open_app_window(platform::App& app, platform::AppConfig& config, const char* title,
                            std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    config.title = title;
    config.allow_offscreen = true;
    config.resizable = false;
    return app.init(config, error);
}

}  // namespace test_support
