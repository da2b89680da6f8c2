// One fixed-rate step of a duel where both fighters attack all the time, in the whole game (Main on the
// null renderer): each presses attack every step (the combo runs through its tiers as the cooldowns
// allow), so the step covers the strike windows, the hit cone with its line-of-sight rays,
// take_damage, knockdowns and respawns, and everything the hits and swings really do: the ink store
// painting floor and wall marks with their support rays, the effects each hit and swing spawns, and the
// brush following the hand. The frame's update after each step is not timed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/ink/ink_system.h"
#include "headless_match.h"
#include "step_timing.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_damage.h"

namespace {

using vantrel::Fighter;

void BM_CombatStepBothAttacking(benchmark::State& state) {
    HeadlessMatch m("vantrel_combat_bench", 30);
    Fighter* a = m.main->player;
    Fighter* b = m.main->enemy;
    if (!a || !b) {
        state.SkipWithError("no duel");
        return;
    }
    b->input().set_network_controlled(true);  // both player-driven, as in local versus
    const glm::vec3 centre{0.0f, a->global_position().y, 4.0f};
    a->set_global_position(centre);
    b->set_global_position(centre + glm::vec3(0, 0, 1.6f));
    a->reset_physics_interpolation();
    b->reset_physics_interpolation();
    m.frames(10);
    platform::Value attack = platform::Value::object();
    attack["pressed"] = platform::Value{{"attack", true}};
    attack["just"] = platform::Value{{"attack", true}};
    platform::SceneTree& tree = m.tree();
    const int64_t painted_before = m.main->ink->store().remembered();
    int64_t n = 0;
    double effects = 0.0;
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
        time_iteration(state, [&] { tree.physics_step(); });
        tree.process_frame(1.0 / 60.0);
        tree.flush_deletions();
        effects += static_cast<double>(m.main->effects->particles().size());
        ++n;
        benchmark::DoNotOptimize(a->hp);
        benchmark::DoNotOptimize(b->hp);
    }
    state.counters["marks_per_step"] = double(m.main->ink->store().remembered() - painted_before) / double(n);
    state.counters["effect_objects"] = effects / double(n);
    state.SetLabel("one fixed step, both fighters attacking, real ink and effects");
}
BENCHMARK(BM_CombatStepBothAttacking)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

}  // namespace
