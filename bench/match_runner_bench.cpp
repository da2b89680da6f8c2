// Whole headless duels between two AIs, as the match runner plays them: how many times faster than
// real time a match is simulated on one core (counter sim_to_real: game seconds per wall second;
// sim_to_cpu: per second of the thread's own processor time, which other programs on a busy machine
// do not take from).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/ink/ink_system.h"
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

// Processor time of the calling thread, s: on a busy machine a step that was preempted does not count
// the time another program ran.
double thread_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The fixed step's time in AI duels as on screen, each step timed alone by the thread's processor
// time: p50, p90 and p99 of all steps and of the steps that made ink marks, the longest, and the share
// over 25 us. Three duels of up to 90 s of game time each.
void BM_DuelStepTimes(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    std::vector<double> all, painting;
    uint64_t seed = 11;
    for (auto _ : state) {
        vantrel::MatchRunOptions o;
        o.presented = true;
        o.seed = seed++;
        o.styles = {vantrel::AiStyle::Duelist, vantrel::AiStyle::Counter};
        o.max_match_seconds = 90.0;
        double start = 0.0;
        int64_t marks_before = 0;
        o.prepare = [&](platform::SceneTree& tree, vantrel::Main& main) {
            vantrel::Main* m = &main;
            tree.physics_step_started.connect(m, [&, m] {
                marks_before = m->ink->store().remembered();
                start = thread_seconds();
            });
            tree.physics_step_finished.connect(m, [&, m] {
                const double us = (thread_seconds() - start) * 1e6;
                all.push_back(us);
                if (m->ink->store().remembered() != marks_before) painting.push_back(us);
            });
        };
        if (!vantrel::run_headless_match(o)) {
            state.SkipWithError("the match could not be set up");
            return;
        }
    }
    auto pct = [](std::vector<double> v, double p) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
    };
    state.counters["steps"] = static_cast<double>(all.size());
    state.counters["p50_us"] = pct(all, 0.5);
    state.counters["p90_us"] = pct(all, 0.9);
    state.counters["p99_us"] = pct(all, 0.99);
    state.counters["max_us"] = pct(all, 1.0);
    state.counters["over_25us"] =
        all.empty() ? 0.0 : static_cast<double>(std::count_if(all.begin(), all.end(), [](double us) { return us > 25.0; })) /
                                static_cast<double>(all.size());
    state.counters["painting_steps"] = static_cast<double>(painting.size());
    state.counters["paint_p50_us"] = pct(painting, 0.5);
    state.counters["paint_p90_us"] = pct(painting, 0.9);
    state.counters["paint_p99_us"] = pct(painting, 0.99);
}
BENCHMARK(BM_DuelStepTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
