// Start-up as a player meets it: the game program started afresh, up to its first frame drawn and
// finished in its window (SDL's offscreen driver unless SDL_VIDEODRIVER names another), with the
// window, the GL context, every shader compile, the arena and both fighters' models. Each iteration
// is a new process (`vantrel --frames 1`), timed from the fork to its line saying the frame is done.
//
// Argument cold 1: a data folder of its own made new for each start and Mesa's shader cache off, as
// on the first start after installing; 0: the same data folder and Mesa's cache kept from the start
// before, as on any later start.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Seconds from the fork to the game's line on its first finished frame; negative when it failed.
double time_first_frame(const fs::path& data_home, const fs::path& shader_cache, bool cold) {
    int out[2];
    if (::pipe(out) != 0) return -1.0;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return -1.0;
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("MESA_SHADER_CACHE_DIR", shader_cache.c_str(), 1);
        if (cold) ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        ::execl(VANTREL_GAME_EXE, "vantrel", "--frames", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* text = ::fdopen(out[0], "r");
    char line[256] = {};
    bool drawn = false;
    while (!drawn && std::fgets(line, sizeof line, text))
        drawn = std::strstr(line, "frames drawn") != nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(text);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return drawn ? seconds : -1.0;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    const fs::path root = fs::temp_directory_path() / ("vantrel_startup_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path cache = root / "mesa_cache";
    int start = 0;
    if (!cold) {  // the start before, whose folder and cache the timed ones find
        fs::create_directories(root / "data");
        if (time_first_frame(root / "data", cache, false) < 0.0) {
            state.SkipWithError("the game did not draw its first frame");
            return;
        }
    }
    for (auto _ : state) {
        const fs::path data = cold ? root / ("data" + std::to_string(start++)) : root / "data";
        fs::create_directories(data);
        const double s = time_first_frame(data, cache, cold);
        if (s < 0.0) {
            state.SkipWithError("the game did not draw its first frame");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartupToFirstFrame)->ArgName("cold")->Arg(1)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
