// The settings file with many grips: loading and saving stay linear in its entries, and the largest
// file the settings reader accepts (1 MiB) loads in well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/settings_manager.h"

namespace {

std::string bench_path() {
    return (std::filesystem::temp_directory_path() / "vantrel_bench_grips.cfg").string();
}

// A settings file of `grips` extra grip entries (about 40 bytes each), or as many as fit in `bytes`.
void write_grips_file(const std::string& path, int64_t grips, size_t bytes = 0) {
    std::string text = "[settings]\nmaster_volume=0.5\n";
    for (int64_t i = 0; bytes ? text.size() + 64 < bytes : i < grips; ++i)
        text += "grip_fighter" + std::to_string(i) + "=[40.0,-108.5,0.25,0.125]\n";
    std::ofstream(path, std::ios::binary) << text;
}

void run_load(benchmark::State& state, const std::string& path) {
    size_t loaded = 0;
    for (auto _ : state) {
        vantrel::VantrelSettings store(path);
        store.load_settings();
        loaded = store.values.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["entries"] = double(loaded);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

void BM_SettingsLoadGrips(benchmark::State& state) {
    const std::string path = bench_path();
    write_grips_file(path, state.range(0));
    run_load(state, path);
}
BENCHMARK(BM_SettingsLoadGrips)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SettingsLoadLargestAcceptedFile(benchmark::State& state) {
    const std::string path = bench_path();
    write_grips_file(path, 0, vantrel::VantrelSettings::MAX_FILE_BYTES);
    run_load(state, path);
}
BENCHMARK(BM_SettingsLoadLargestAcceptedFile)->Unit(benchmark::kMillisecond);

void BM_SettingsSaveGrips(benchmark::State& state) {
    const std::string path = bench_path();
    write_grips_file(path, state.range(0));
    vantrel::VantrelSettings store(path);
    store.load_settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save_settings());
    state.counters["entries"] = double(store.values.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_SettingsSaveGrips)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
