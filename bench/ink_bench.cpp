// Paint costs: a cluster painted on the real arena (its marks and every support ray), the floor
// ownership query with a full store, and the arena frame with 1,280 marks against the same frame
// without them (draw calls and time; null renderer and OpenGL on SDL's offscreen driver).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/fighter/fighter.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/world/arena_builder.h"
#include "gl_bench.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "support/gl_test_window.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

std::vector<platform::TexturePtr> load_set(const std::vector<std::string>& paths) {
    std::vector<platform::TexturePtr> out;
    for (const auto& p : paths)
        if (auto t = platform::load_texture(p)) out.push_back(t);
    return out;
}

// The arena's colliders and the ink system with the game's own ink textures.
struct PaintedArena {
    platform::SceneTree tree;
    platform::Random rng{11};
    std::unique_ptr<ArenaBuilder> builder;
    InkSystem* ink = nullptr;

    PaintedArena() {
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        auto* root = tree.set_root(std::make_unique<platform::Node3D>("Main"));
        builder = std::make_unique<ArenaBuilder>(rng);
        builder->set_texture_loader([](const std::string&) { return platform::TexturePtr{}; });
        builder->_build_world(*root);
        ink = root->make_child<InkSystem>();
        ink->set_textures(load_set(TextureCaches::SPLAT_TEXTURES()), load_set(TextureCaches::PUDDLE_TEXTURES()),
                          load_set(TextureCaches::STROKE_TEXTURES()));
        ink->set_max_ink_marks(InkStore::CAPACITY);
        tree.physics_step();
    }
    glm::vec3 random_floor_point() {
        return {static_cast<float>(rng.randf_range(-20, 20)), 0.3f, static_cast<float>(rng.randf_range(-15, 15))};
    }
    void fill(int marks) {
        for (int i = 0; i < 4000 && ink->store().size() < marks; ++i)
            ink->paint_floor_cluster(random_floor_point(), glm::vec4(0.1f, 0.3f, 0.95f, 1.0f), 0.7f, 8);
    }
};

void BM_InkPaintCluster(benchmark::State& state) {
    PaintedArena a;
    const int64_t before = a.ink->store().remembered();
    int64_t clusters = 0;
    for (auto _ : state) {
        // Density cells fill up where the paint falls often: clear now and then, as a new match would.
        if (++clusters % 200 == 0) {
            state.PauseTiming();
            a.ink->clear_ink_marks();
            state.ResumeTiming();
        }
        a.ink->paint_floor_cluster(a.random_floor_point(), glm::vec4(0.9f, 0.2f, 0.1f, 1.0f), 0.7f, 8);
    }
    state.counters["marks_per_cluster"] =
        double(a.ink->store().remembered() - before) / double(std::max<int64_t>(clusters, 1));
}
BENCHMARK(BM_InkPaintCluster)->Unit(benchmark::kMicrosecond);

void BM_InkIsOwnInkAt(benchmark::State& state) {
    PaintedArena a;
    a.fill(InkStore::CAPACITY);
    const glm::vec4 blue(0.1f, 0.3f, 0.95f, 1.0f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 1024; ++i) points.push_back(a.random_floor_point() - glm::vec3(0, 0.3f, 0));
    size_t i = 0;
    int64_t own = 0;
    for (auto _ : state) {
        own += a.ink->is_own_ink_at(points[i++ & 1023], blue) ? 1 : 0;
        benchmark::DoNotOptimize(own);
    }
    state.counters["marks"] = a.ink->store().size();
    state.counters["own_share"] = double(own) / double(state.iterations());
}
BENCHMARK(BM_InkIsOwnInkAt)->Unit(benchmark::kNanosecond);

// Main in its arena after the quick duel starts, the camera behind the player facing the rival, with
// 1,280 marks spread over the floor and walls. Each iteration draws the frame twice, with the marks and
// with them hidden, in alternating order, each to its end (the swap and a finish on OpenGL): the
// timed one has the marks; counters "marks_ms" and "no_marks_ms" are the medians of both and
// "marks_cost_ms" their difference. Arg gl: 1 for OpenGL, 0 for the null renderer.
void BM_InkArenaFrame(benchmark::State& state) {
    const int marks = 1280;
    const bool gl_backend = state.range(0) != 0;
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    const fs::path dir = fs::temp_directory_path() / "vantrel_ink_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    test_support::GlTestWindow gl;
    if (gl_backend) {
        test_support::GlTestWindow::Options o;
        o.title = "ink bench";
        o.size = {1280, 720};
        o.driver = nullptr;
        if (!gl.open(o)) {
            state.SkipWithError(gl.error().c_str());
            return;
        }
    }
    {
        platform::SceneTree tree;
        auto* main = tree.set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        for (int i = 0; i < 6; ++i) tree.advance_frame(1.0 / 60.0);
        main->start_quick_duel();
        // Past the countdown (the match start applies the level's mark budget), and the level held
        // where it is, so the automatic one does not settle elsewhere and evict marks meanwhile.
        for (int i = 0; i < 300 && !main->match_started; ++i) tree.advance_frame(1.0 / 60.0);
        main->quality_override = main->resolved_graphics_quality();
        tree.service<platform::RenderWorld>().main_viewport().set_size({1280, 720});
        main->ink->set_max_ink_marks(InkStore::CAPACITY);
        spread_ink_marks(*main, marks);
        for (int i = 0; i < 30; ++i) tree.advance_frame(1.0 / 60.0);  // growth done, uploads made
        std::unique_ptr<platform::Renderer> null_renderer;
        platform::Renderer* r = gl_backend ? &gl.renderer() : (null_renderer = platform::make_null_renderer()).get();
        platform::MultiMeshInstance3D* batch = main->ink->batch();
        for (bool shown : {false, true}) {  // both once before timing
            if (batch) batch->set_visible(shown);
            r->draw_frame(tree, 0.5, {1280, 720});
        }
        r->finish();
        auto draw = [&](bool shown) {
            if (batch) batch->set_visible(shown);
            const auto start = std::chrono::steady_clock::now();
            r->draw_frame(tree, 0.5, {1280, 720});
            if (gl_backend) gl.swap();
            r->finish();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::vector<double> with_ms, without_ms;
        int frame = 0;
        platform::RenderStats with_stats;
        for (auto _ : state) {
            tree.advance_frame(1.0 / 60.0);
            // Which goes first alternates, so neither always follows the other's cache state.
            const bool marks_first = ++frame % 2 == 0;
            double with = 0, without = 0;
            for (int k = 0; k < 2; ++k) {
                const bool shown = (k == 0) == marks_first;
                (shown ? with : without) = draw(shown);
                if (shown) with_stats = tree.service<platform::RenderWorld>().main_viewport().stats();
            }
            with_ms.push_back(with * 1000.0);
            without_ms.push_back(without * 1000.0);
            state.SetIterationTime(with);
        }
        if (batch) batch->set_visible(true);
        state.counters["marks"] = main->ink->store().size();
        state.counters["marks_ms"] = median(with_ms);
        state.counters["no_marks_ms"] = median(without_ms);
        state.counters["marks_cost_ms"] = median(with_ms) - median(without_ms);
        state.counters["draw_calls"] = with_stats.draw_calls;
        state.counters["transparent_draws"] = with_stats.transparent_draws;
        state.counters["instances"] = with_stats.instances_drawn;
        tree.clear_root();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_InkArenaFrame)->ArgName("gl")->Arg(0)->Arg(1)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
