// The per-frame update of the whole game, headless: Main with the real arena, the null renderer and
// the null sound device, after START MATCH and its countdown, with the rival's AI playing. The fixed
// steps between frames run untimed; the frame is the nodes' process hooks, timers, tweens, the
// interface update and the sound server's update.
//
// Arg old_walk:1 runs the tree's and the interface's former ways (every node visited, every layer
// searched for, every control laid out and recorded each frame) for a before/after in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"
#include "step_timing.h"

namespace {

namespace fs = std::filesystem;

void BM_MatchFrameHeadless(benchmark::State& state) {
    const bool old_walk = state.range(0) != 0;
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string old_root = platform::resource_root();
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    const fs::path dir = fs::temp_directory_path() / "vantrel_match_frame_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        auto* main = tree.set_root(std::make_unique<vantrel::Main>((dir / "settings.cfg").string()));
        for (int i = 0; i < 6; ++i) tree.advance_frame(1.0 / 60.0);
        main->match_flow->start_match();
        for (int i = 0; i < 120 && !main->match_started; ++i) tree.advance_frame(1.0 / 60.0);
        for (int i = 0; i < 60; ++i) tree.advance_frame(1.0 / 60.0);
        tree._set_full_walk(old_walk);
        platform::Gui::of(tree)._set_full_update(old_walk);
        const uint64_t rebuilds = tree._hook_rebuilds();
        int64_t frames = 0;
        for (auto _ : state) {
            ++frames;
            tree.physics_step();
            time_iteration(state, [&] {
                tree.process_frame(1.0 / 60.0);
                tree.flush_deletions();
            });
        }
        state.counters["match_started"] = main->match_started ? 1 : 0;
        state.counters["list_rebuilds_per_frame"] =
            double(tree._hook_rebuilds() - rebuilds) / double(std::max<int64_t>(frames, 1));
    }
    fs::remove_all(dir);
    platform::set_resource_root(old_root);
}
BENCHMARK(BM_MatchFrameHeadless)->ArgName("old_walk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
