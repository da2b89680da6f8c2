// One fixed-rate step of a duel in the real arena where both fighters attack all the time: each presses
// attack every step (the combo runs through its tiers as the cooldowns allow), so the step covers the
// strike windows, the hit cone with its line-of-sight rays, take_damage, knockdowns and respawns.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/fighter_test_world.h"
#include "step_timing.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_damage.h"

namespace {

using namespace fighter_test;

void BM_CombatStepBothAttacking(benchmark::State& state) {
    FighterWorldFixture w(/*arena=*/true);
    const glm::vec3 centre{0.0f, 0.0f, 4.0f};
    Fighter* a = w.fighter("Player", centre);
    Fighter* b = w.fighter("Enemy", centre + glm::vec3(0, 0, 1.6f), /*enemy=*/true);
    b->input().set_network_controlled(true);  // both player-driven, as in local versus
    a->target = b;
    b->target = a;
    w.settle();
    platform::Value attack = platform::Value::object();
    attack["pressed"] = platform::Value{{"attack", true}};
    attack["just"] = platform::Value{{"attack", true}};
    int64_t n = 0;
    for (auto _ : state) {
        // Keep them face to face and alive, so every strike has a victim to test.
        if (n % 30 == 0) {
            for (Fighter* f : {a, b}) {
                if (f->hp < 30.0f) f->damage().heal_full();
                Fighter* other = f == a ? b : a;
                const glm::vec3 d = other->global_position() - f->global_position();
                f->set_facing_yaw(std::atan2(d.x, d.z));
            }
        }
        a->input().set_pad_state(attack);
        b->input().set_network_input(attack);
        time_iteration(state, [&] { w.tree.physics_step(); });
        w.tree.process_frame(STEP);
        ++n;
        benchmark::DoNotOptimize(a->hp);
        benchmark::DoNotOptimize(b->hp);
    }
    state.SetLabel("one fixed step, both fighters attacking");
}
// Each swing leaves a one-shot sound node behind in this fixture: the same count of steps for each run.
BENCHMARK(BM_CombatStepBothAttacking)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

}  // namespace
