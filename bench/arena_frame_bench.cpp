// The arena frame on the OpenGL backend (SDL's offscreen driver: Mesa's software rasteriser on a
// machine without a GPU) at 1280x720: Main with the real arena after START MATCH, from the player's
// camera, the rival's AI playing and the player walking a circle, so both fighters' shadows move.
// Timed: the fixed step and the frame's update untimed, then the draw of the frame (and the swap).
//
// Args: shadow map size; path 0 = every faster path, 1 = static batching off, 2 = kept static shadow
// off, 3 = today's former frame (no batching, a shadow box following the camera, every caster every
// frame, the main view copied through its own picture, the sky first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/fighter/fighter.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/render_world.h"
#include "support/gl_test_window.h"

namespace {

namespace fs = std::filesystem;

void set_path(platform::FrameOptions& o, int path) {
    o = platform::FrameOptions{};
    if (path == 1) o.static_batching = false;
    if (path == 2) o.keep_static_shadows = false;
    if (path == 3) {
        o.static_batching = false;
        o.fitted_shadows = false;
        o.keep_static_shadows = false;
        o.direct_main_view = false;
        o.sky_after_opaque = false;
    }
}

void BM_ArenaFrameGl(benchmark::State& state) {
    const int shadow_size = static_cast<int>(state.range(0));
    const int path = static_cast<int>(state.range(1));
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string old_root = platform::resource_root();
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    test_support::GlTestWindow gl;
    test_support::GlTestWindow::Options o;
    o.title = "arena bench";
    o.size = {1280, 720};
    o.driver = nullptr;  // offscreen unless SDL_VIDEODRIVER asks for another
    if (!gl.open(o)) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    const fs::path dir = fs::temp_directory_path() / "vantrel_arena_frame_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        platform::RenderWorld& world = tree.service<platform::RenderWorld>();
        world.main_viewport().set_size({1280, 720});
        auto* main = tree.set_root(std::make_unique<vantrel::Main>((dir / "settings.cfg").string()));
        set_path(world.frame_options, path);
        world.set_directional_shadow_size(shadow_size);
        for (int i = 0; i < 6; ++i)
            tree.advance_frame(1.0 / 60.0);
        main->match_flow->start_match();
        for (int i = 0; i < 120 && !main->match_started; ++i)
            tree.advance_frame(1.0 / 60.0);
        for (int i = 0; i < 30; ++i)
            tree.advance_frame(1.0 / 60.0);
        platform::Renderer& r = gl.renderer();
        for (int i = 0; i < 3; ++i)  // uploads and program builds
            r.draw_frame(tree, 0.5, {1280, 720});
        const glm::vec3 centre = main->player ? main->player->global_position() : glm::vec3(0.0f);
        double t = 0;
        for (auto _ : state) {
            // The player walks a 1.5 m circle; the rival's AI goes where it wants.
            t += 1.0 / 60.0;
            if (main->player)
                main->player->set_global_position(
                    centre + glm::vec3(std::cos(t) * 1.5f, 0.0f, std::sin(t) * 1.5f) - glm::vec3(1.5f, 0, 0));
            tree.advance_frame(1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            r.draw_frame(tree, 0.5, {1280, 720});
            gl.swap();
            glFinish();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        const platform::RenderStats& s = world.main_viewport().stats();
        state.counters["draw_calls"] = s.draw_calls;
        state.counters["opaque_draws"] = s.opaque_draws;
        state.counters["shadow_draws"] = s.shadow_draws;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.counters["match_started"] = main->match_started ? 1 : 0;
        tree.clear_root();
    }
    fs::remove_all(dir);
    platform::set_resource_root(old_root);
}
BENCHMARK(BM_ArenaFrameGl)
    ->ArgNames({"shadow", "path"})
    ->ArgsProduct({{4096, 2048, 1024}, {0, 1, 2, 3}})
    ->Iterations(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
