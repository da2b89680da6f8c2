// VANTREL: builds the application and the root Main, then runs the loop.
#include <cstdio>
#include <memory>

#include "game/main/main.h"
#include "platform/app/app.h"

int main() {
    platform::App app;
    std::string error;
    if (!app.init(platform::AppConfig{}, &error)) {
        std::fprintf(stderr, "VANTREL cannot start: %s.\nIt needs a graphical display (X11 or Wayland).\n",
                     error.c_str());
        return 1;
    }
    app.tree().set_root(std::make_unique<vantrel::Main>());
    app.run();
    return 0;
}
