#pragma once
// Shared by the benchmarks that draw on the OpenGL backend: the 1280x720 window (SDL's offscreen driver
// unless SDL_VIDEODRIVER asks for another) with the source tree as the resource root, and the ink
// marks they spread over the arena.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/fighter/fighter.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "support/gl_test_window.h"

// The median of interleaved samples (0 for none).
inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Opens the window on construction; when it cannot, the benchmark is skipped and ok() is false.
class GlBenchWindow {
public:
    GlBenchWindow(benchmark::State& state, const char* title) : old_root_(platform::resource_root()) {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        test_support::GlTestWindow::Options o;
        o.title = title;
        o.size = {1280, 720};
        o.driver = nullptr;
        ok_ = gl.open(o);
        if (!ok_) state.SkipWithError(gl.error().c_str());
    }
    ~GlBenchWindow() { platform::set_resource_root(old_root_); }
    bool ok() const { return ok_; }
    test_support::GlTestWindow gl;

private:
    std::string old_root_;
    bool ok_ = false;
};

// Paints until the store holds `marks` marks (under a budget big enough): four floor clusters at random
// points of the arena to every wall splat, the wall found by a chest-high ray toward the nearest wall.
inline void spread_ink_marks(vantrel::Main& main, int marks, uint64_t seed = 5) {
    platform::Random rng(seed);
    const glm::vec4 inks[2] = {main.player->ink_color, main.enemy->ink_color};
    for (int i = 0; i < 40000 && static_cast<int>(main.ink->store().size()) < marks; ++i) {
        const glm::vec3 p(static_cast<float>(rng.randf_range(-22, 22)), 0.4f,
                          static_cast<float>(rng.randf_range(-17, 17)));
        const glm::vec4& c = inks[i & 1];
        if (i % 5 == 0) {
            const glm::vec3 from = p + glm::vec3(0, 1.0f, 0);
            const glm::vec3 toward = std::abs(p.x) > std::abs(p.z) * 1.3f ? glm::vec3(p.x > 0 ? 1 : -1, 0, 0)
                                                                           : glm::vec3(0, 0, p.z > 0 ? 1 : -1);
            if (auto hit = main.ink->_raycast_world(from, from + toward * 30.0f))
                main.ink->paint_ink(hit->position, hit->normal, c, 0.9f);
        } else {
            main.ink->paint_floor_cluster(p, c, 0.6f, 6);
        }
    }
}
