// One fixed-rate step of the fight: two player-driven fighters in the real arena, either standing
// idle or both running and turning along a loop, jumping and dashing now and then, so the step covers
// the player step, gravity and the slide move against the arena's colliders. Only the step is timed:
// the frame that follows each step (sounds, the interface) runs untimed, as in the game.
//
// Arg old_walk:1 runs the tree's former way (every node's hooks called, every Node3D's previous
// transform recorded each step) for a before/after in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "game/fighter_test_world.h"
#include "step_timing.h"
#include "game/fighter/fighter_input.h"

namespace {

using namespace fighter_test;

void BM_FighterStepTwoPlayers(benchmark::State& state) {
    const bool running = state.range(0) != 0;
    FighterWorldFixture w(/*arena=*/true);
    w.tree._set_full_walk(state.range(1) != 0);
    Fighter* a = w.fighter("Player", ArenaBuilder::PLAYER_SPAWN);
    Fighter* b = w.fighter("Enemy", ArenaBuilder::ENEMY_SPAWN, /*enemy=*/true);
    // Both player-driven: the rival takes external input, as in local versus.
    b->input().set_network_controlled(true);
    w.settle();
    int64_t n = 0;
    const uint64_t rebuilds = w.tree._hook_rebuilds();
    for (auto _ : state) {
        if (running) {
            // Steer in a slow circle; jump every second and dash every 1.5 s.
            const float t = static_cast<float>(n) / 60.0f;
            platform::Value msg = platform::Value::object();
            msg["move"] = platform::Value::array({std::sin(t * 0.7), -std::cos(t * 0.7)});
            platform::Value just = platform::Value::object();
            if (n % 60 == 0) just["jump"] = true;
            if (n % 90 == 45) just["dash"] = true;
            msg["just"] = just;
            b->input().set_network_input(msg);
            // The player on a controller: the stick the other way round, its jump half a second later.
            platform::Value pad = platform::Value::object();
            pad["move"] = platform::Value::array({-std::sin(t * 0.9), -std::cos(t * 0.9)});
            platform::Value pad_just = platform::Value::object();
            if (n % 60 == 30) pad_just["jump"] = true;
            if (n % 90 == 0) pad_just["dash"] = true;
            pad["just"] = pad_just;
            a->input().set_pad_state(pad);
        }
        w.clock.advance_usec(16667);
        time_iteration(state, [&] { w.tree.physics_step(); });
        w.tree.process_frame(STEP);
        ++n;
        benchmark::DoNotOptimize(a->velocity);
        benchmark::DoNotOptimize(b->velocity);
    }
    state.counters["list_rebuilds_per_step"] =
        double(w.tree._hook_rebuilds() - rebuilds) / double(std::max<int64_t>(n, 1));
    state.SetLabel(running ? "one fixed step, both fighters running" : "one fixed step, both fighters idle");
}
BENCHMARK(BM_FighterStepTwoPlayers)
    ->ArgNames({"running", "old_walk"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(4000)  // running fighters leave one-shot sound nodes behind: the same count for each run
    ->Unit(benchmark::kMicrosecond);

}  // namespace
