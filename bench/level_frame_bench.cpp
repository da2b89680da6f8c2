// The duel frame at each graphics level on the OpenGL backend (SDL's offscreen driver: Mesa's software
// rasteriser on a machine without a GPU) at 1280x720: Main after START MATCH with the level applied,
// the rival's AI playing and the player walking a circle, the busiest effect burst renewed in front
// of the camera (fx 1), and 1,280 ink marks on the floor and walls (marks). Timed: the draw of the frame, the swap
// and a finish (the fixed step and the frame's update untimed).
//
// Each iteration draws the frame twice, interleaved: with the faster paths ("new", the timed one),
// and with the former ones switched back on ("old_ms": outlines in registration order, four shadow
// taps everywhere, the frame target copied to the window, the dither test in every program).
// Counters: both medians in ms, and the mean time of each pass of the new frame, "gpu_*" (on a
// software rasteriser the timer finishes the work at each change of pass, so these add up to a
// little more than the untimed frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "gl_bench.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "support/gl_test_window.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

void old_paths(platform::FrameOptions& o) {
    o.outlines_last = false;
    o.fast_shadow_lookup = false;
    o.direct_present = false;
    o.dither_only_where_faded = false;
}

void BM_LevelFrameGl(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool effects = state.range(1) != 0;
    const int marks = static_cast<int>(state.range(2));
    GlBenchWindow window(state, "level bench");
    if (!window.ok()) return;
    test_support::GlTestWindow& gl = window.gl;
    const fs::path dir = fs::temp_directory_path() / "vantrel_level_frame_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        platform::RenderWorld& world = tree.service<platform::RenderWorld>();
        world.main_viewport().set_size({1280, 720});
        auto* main = tree.set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        for (int i = 0; i < 6; ++i)
            tree.advance_frame(1.0 / 60.0);
        main->match_flow->start_match();
        for (int i = 0; i < 120 && !main->match_started; ++i)
            tree.advance_frame(1.0 / 60.0);
        main->quality_override = level;
        main->apply_graphics_quality();
        main->ink->set_max_ink_marks(std::max(marks, 1));
        spread_ink_marks(*main, marks);
        for (int i = 0; i < 30; ++i)
            tree.advance_frame(1.0 / 60.0);
        platform::Renderer& r = gl.renderer();
        for (int i = 0; i < 3; ++i)  // uploads and program builds
            r.draw_frame(tree, 0.5, {1280, 720});
        platform::FrameOptions fast = world.frame_options;
        fast.direct_present = true;
        platform::FrameOptions slow = fast;
        old_paths(slow);
        // Both paths once before timing: the old path's programs built, the kept shadow drawn.
        world.frame_options = slow;
        r.draw_frame(tree, 0.5, {1280, 720});
        world.frame_options = fast;
        r.draw_frame(tree, 0.5, {1280, 720});
        r.finish();
        const glm::vec3 centre = main->player->global_position();
        std::vector<double> new_ms, old_ms;
        double t = 0;
        int frame = 0;
        auto draw = [&](bool timed_passes) {
            r.set_pass_timing(timed_passes);
            const auto start = std::chrono::steady_clock::now();
            r.draw_frame(tree, 0.5, {1280, 720});
            gl.swap();
            r.finish();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        r.take_pass_times();
        for (auto _ : state) {
            t += 1.0 / 60.0;
            main->player->set_global_position(centre + glm::vec3(std::cos(t) * 1.5f, 0.0f, std::sin(t) * 1.5f) -
                                              glm::vec3(1.5f, 0, 0));
            if (frame++ % 12 == 0 && effects)
                main->effects->spawn_ultimate_cannon_impact(main->player->global_position() + glm::vec3(0, 0, 3),
                                                            main->player->ink_color);
            tree.advance_frame(1.0 / 60.0);
            // Which goes first alternates, so neither always follows the other's cache state.
            const bool new_first = frame % 2 == 0;
            double a = 0, b = 0;
            for (int k = 0; k < 2; ++k) {
                const bool is_new = (k == 0) == new_first;
                world.frame_options = is_new ? fast : slow;
                (is_new ? a : b) = draw(false);
            }
            world.frame_options = fast;
            // The split by pass from a third, untimed frame: timing passes costs the frame a little.
            if (frame % 3 == 0) draw(true);
            new_ms.push_back(a * 1000.0);
            old_ms.push_back(b * 1000.0);
            state.SetIterationTime(a);
        }
        r.set_pass_timing(false);
        const platform::FramePassTimes pt = r.take_pass_times();
        for (int i = 0; i < platform::FRAME_PASS_COUNT; ++i)
            state.counters[std::string("gpu_") + platform::frame_pass_name(static_cast<platform::FramePass>(i))] =
                pt.ms[static_cast<size_t>(i)];
        state.counters["new_ms"] = median(new_ms);
        state.counters["old_ms"] = median(old_ms);
        const platform::RenderStats& s = world.main_viewport().stats();
        state.counters["marks"] = static_cast<double>(main->ink->store().size());
        state.counters["draw_calls"] = s.draw_calls;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        tree.clear_root();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelFrameGl)
    ->ArgNames({"level", "fx", "marks"})
    ->Args({0, 1, 1280})
    ->Args({1, 1, 1280})
    ->Args({2, 1, 1280})
    ->Args({1, 0, 1280})
    ->Args({1, 1, 0})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
