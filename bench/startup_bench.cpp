// Start-up: from an empty tree to the first frame with the whole game built (arena, fighters, camera,
// menus, music), on the headless tree.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/main/main.h"
#include "platform/core/scene_tree.h"

namespace {

void BM_StartupToFirstFrameHeadless(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "vantrel_bench_settings.cfg";
    for (auto _ : state) {
        platform::SceneTree tree;
        tree.set_root(std::make_unique<vantrel::Main>(path.string()));
        tree.advance_frame(1.0 / 60.0);
        benchmark::DoNotOptimize(tree.process_frames());
        state.PauseTiming();
        tree.set_root(nullptr);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
