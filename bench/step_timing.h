#pragma once
// Times one call as the benchmark iteration's manual time: for benchmarks whose loop also does work
// that is not measured (the per-frame update after a fixed step, feeding input).
#include <benchmark/benchmark.h>

#include <chrono>

template <class Fn>
void time_iteration(benchmark::State& state, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}
