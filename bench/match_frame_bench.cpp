// The per-frame update of the whole game, headless: Main with the real arena, the null renderer and
// the null sound device, after START MATCH and its countdown, with the rival's AI playing. The fixed
// steps between frames run untimed; the frame is the nodes' process hooks, timers, tweens, the
// interface update and the sound server's update.
//
// Arg old_walk:1 runs the tree's and the interface's former ways (every node visited, every layer
// searched for, every control laid out and recorded each frame) for a before/after in one run.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "game/main/main.h"
#include "headless_match.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"
#include "step_timing.h"

namespace {

void BM_MatchFrameHeadless(benchmark::State& state) {
    const bool old_walk = state.range(0) != 0;
    {
        HeadlessMatch match("vantrel_match_frame_bench", 60);
        vantrel::Main* main = match.main;
        platform::SceneTree& tree = match.tree();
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
}
BENCHMARK(BM_MatchFrameHeadless)->ArgName("old_walk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
