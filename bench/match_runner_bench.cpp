// Whole headless duels between two AIs, as the match runner plays them: how many times faster than
// real time a match is simulated on one core (counter sim_to_real: game seconds per wall second;
// sim_to_cpu: per second of the thread's own processor time, which other programs on a busy machine
// do not take from).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/main/main.h"
#include "game/main/match_runner.h"
#include "game/menus/match_flow.h"
#include "platform/core/scene_tree.h"

namespace {

// Argument 1: the poses, interface, view and effects' drawing run as on screen (the match is the same).
void BM_HeadlessDuel(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    vantrel::MatchRunOptions o;
    o.presented = state.range(0) != 0;
    o.styles = {vantrel::AiStyle::Duelist, vantrel::AiStyle::Counter};
    o.max_match_seconds = 300.0;
    double simulated = 0.0, wall = 0.0, cpu = 0.0, steps = 0.0;
    uint64_t seed = 1;
    for (auto _ : state) {
        o.seed = seed++;
        const auto r = vantrel::run_headless_match(o);
        if (!r) {
            state.SkipWithError("the match could not be set up");
            return;
        }
        simulated += r->simulated_seconds;
        wall += r->wall_seconds;
        cpu += r->cpu_seconds;
        steps += static_cast<double>(r->steps);
    }
    state.counters["sim_to_real"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["sim_to_cpu"] = cpu > 0.0 ? simulated / cpu : 0.0;
    state.counters["steps_per_s"] = wall > 0.0 ? steps / wall : 0.0;
}
BENCHMARK(BM_HeadlessDuel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

// The state hash that tests take after every step, on a duel under way.
void BM_MatchStateHash(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantrel_hash_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        platform::SceneTree tree;
        tree.use_step_clock(100000);
        vantrel::Main* main = tree.set_root(std::make_unique<vantrel::Main>((dir / "settings.cfg").string()));
        main->match_flow->start_match();
        for (int i = 0; i < 180; ++i) tree.advance_frame(1.0 / 60.0);
        uint64_t sink = 0;
        for (auto _ : state) {
            sink ^= main->state_hash();
            benchmark::DoNotOptimize(sink);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MatchStateHash)->Unit(benchmark::kNanosecond);

}  // namespace
