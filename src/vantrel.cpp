// VANTREL: builds the application and the root Main, then runs the loop.
//
// Options for checking the game by eye (or from a script):
//   --screenshot FILE   write the frame to FILE (PNG) after --frames frames, then quit
//   --frames N          frames to run before the screenshot (default 90); without --screenshot, the
//                       frames to draw before quitting, with "VANTREL: N frames drawn" on stdout once
//                       the last is finished (how a benchmark times the first frame of a fresh start)
//   --start-match       start a duel at once with the saved fighter and weapon instead of waiting at the
//                       main menu
//   --rival-near        with --start-match: the rival starts 2.5 m ahead of the player, a little to the
//                       side (so the camera sees both), facing it
//   --plain-frame       draw the frame the plain way (every piece on its own, a shadow box following the
//                       camera drawn whole each frame, the view copied to the window): for comparing
//   --frame-times       print the mean frame time in the window every 5 seconds, with the GPU time
//                       of each pass
//   --quality Q         graphics quality 0 (low), 1 (medium) or 2 (high) for this run, whatever the settings say
//   --night             the night theme for this run
//   --manga             the manga filter on for this run
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_animation.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/app/app.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace {

struct Options {
    std::string screenshot;
    int frames = 90;
    bool frames_given = false;
    bool start_match = false;
    bool rival_near = false;
    bool plain_frame = false;
    bool frame_times = false;
    int quality = -1;
    bool night = false;
    bool manga = false;
    bool ok = true;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--screenshot") == 0 && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (std::strcmp(a, "--frames") == 0 && i + 1 < argc) {
            o.frames = std::max(1, std::atoi(argv[++i]));
            o.frames_given = true;
        } else if (std::strcmp(a, "--start-match") == 0) {
            o.start_match = true;
        } else if (std::strcmp(a, "--rival-near") == 0) {
            o.rival_near = true;
        } else if (std::strcmp(a, "--plain-frame") == 0) {
            o.plain_frame = true;
        } else if (std::strcmp(a, "--frame-times") == 0) {
            o.frame_times = true;
        } else if (std::strcmp(a, "--quality") == 0 && i + 1 < argc) {
            o.quality = std::clamp(std::atoi(argv[++i]), 0, 2);
        } else if (std::strcmp(a, "--night") == 0) {
            o.night = true;
        } else if (std::strcmp(a, "--manga") == 0) {
            o.manga = true;
        } else {
            std::fprintf(stderr, "unknown option: %s\n", a);
            o.ok = false;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = parse(argc, argv);
    if (!opt.ok) {
        std::fprintf(stderr, "usage: vantrel [--screenshot FILE] [--frames N] [--start-match [--rival-near]] [--plain-frame] "
                     "[--frame-times] [--quality 0|1|2] [--night] [--manga]\n");
        return 2;
    }
    // The fighters' models and clips are read in the background while the window opens.
    vantrel::FighterAnimation::prefetch_models();
    platform::App app;
    platform::AppConfig config;
    config.title = "VANTREL";
    config.data_folder_name = "vantrel";
    // Below this the menus, drawn at 5/8 of their size, would be too small to read.
    config.min_width = 800;
    config.min_height = 450;
    config.allow_offscreen = !opt.screenshot.empty();
    std::string error;
    if (!app.init(config, &error)) {
        std::fprintf(stderr, "VANTREL cannot start: %s.\nIt needs a graphical display (X11 or Wayland).\n",
                     error.c_str());
        return 1;
    }
    const uint64_t seed = vantrel::Main::start_seed();
    app.tree().set_seed(seed);  // each new match reseeds the match generator from it
    auto root = std::make_unique<vantrel::Main>();
    root->seed_world(seed ^ 0x9e3779b97f4a7c15ULL);
    if (opt.plain_frame) {
        platform::FrameOptions& f = app.tree().service<platform::RenderWorld>().frame_options;
        f.static_batching = f.fitted_shadows = f.keep_static_shadows = f.direct_main_view = f.sky_after_opaque =
            f.outlines_last = f.fast_shadow_lookup = false;
    }
    // Played in a window, nobody reads the frame back: it is drawn straight into the window.
    if (opt.screenshot.empty() && !opt.plain_frame)
        app.tree().service<platform::RenderWorld>().frame_options.direct_present = true;
    // One renderer for the whole run: textures read from files need not keep their pixels once drawn.
    if (platform::Renderer* r = app.render_backend()) r->set_release_uploaded_pixels(true);
    auto* main = app.tree().set_root(std::move(root));
    if (opt.start_match && main->match_flow) {
        // The saved pick, fighter and weapon, as the fighter select would hand it over.
        if (main->player) main->select_player_character(main->player->character_id, -1, "");
        main->match_flow->start_match();
        if (opt.rival_near && main->player && main->enemy) {
            vantrel::Fighter* p = main->player;
            const glm::vec3 f = p->facing();
            const glm::vec3 side(-f.z, 0.0f, f.x);
            main->enemy->set_global_position(p->global_position() + f * 2.4f + side * 0.9f);
            main->enemy->set_facing_yaw(p->facing_yaw() + 3.14159265f);
            main->enemy->reset_physics_interpolation();
        }
    }
    // Looks for this run only: nothing is written to the settings.
    if (opt.night) main->set_arena_theme("night");
    if (opt.quality >= 0) {
        main->quality_override = opt.quality;
        main->apply_graphics_quality();
    } else if (!opt.screenshot.empty()) {
        // A screenshot's frames run on a fixed clock: they say nothing of this machine's speed, so the
        // automatic level neither measures them nor remembers anything.
        main->quality_override = main->resolved_graphics_quality();
    }
    if (opt.manga) main->manga_filter()._set_manga_filter(true);
    if (opt.screenshot.empty() && opt.frame_times) {
        // The loop of App::run, timed.
        using clock = std::chrono::steady_clock;
        auto last = clock::now(), report = last;
        int frames = 0;
        if (platform::Renderer* r = app.render_backend()) r->set_pass_timing(true);
        for (;;) {
            const auto now = clock::now();
            const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
            last = now;
            if (!app.iterate(dt)) break;
            ++frames;
            const double since = std::chrono::duration<double>(clock::now() - report).count();
            if (since >= 5.0) {
                std::fprintf(stderr, "VANTREL: %.1f ms a frame (%.1f fps) over %d frames\n", 1000.0 * since / frames,
                             frames / since, frames);
                if (platform::Renderer* r = app.render_backend()) {
                    const platform::FramePassTimes pt = r->take_pass_times();
                    if (pt.frames)
                        std::fprintf(stderr, "VANTREL: GPU ms a frame: %s (sum %.2f)\n", pt.summary().c_str(),
                                     pt.total());
                }
                report = clock::now();
                frames = 0;
            }
        }
        if (app.on_quit) app.on_quit();
        return 0;
    }
    if (opt.screenshot.empty() && opt.frames_given) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        for (int i = 0; i < opt.frames; ++i) {
            const auto now = clock::now();
            if (!app.iterate(std::min(std::chrono::duration<double>(now - last).count(), 0.25))) return 0;
            last = now;
        }
        if (platform::Renderer* r = app.render_backend()) r->finish();
        std::printf("VANTREL: %d frames drawn\n", opt.frames);
        std::fflush(stdout);
        return 0;
    }
    if (opt.screenshot.empty()) {
        app.run();
        return 0;
    }
    // A fixed frame time, so the picture does not depend on how fast this machine draws.
    for (int i = 0; i < opt.frames; ++i)
        if (!app.iterate(1.0 / 60.0)) return 0;
    platform::Renderer* r = app.render_backend();
    if (!r || !r->save_screenshot(opt.screenshot)) {
        std::fprintf(stderr, "VANTREL: could not write the screenshot %s\n", opt.screenshot.c_str());
        return 1;
    }
    return 0;
}
