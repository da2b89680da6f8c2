// The cost of the busiest effects: a headless match frame (Main with the real arena and both
// fighters) drawn by the null renderer, and the same frame on the OpenGL backend (software GL on a
// machine without a GPU). Argument fx: 0 no effects; 1 the busiest burst, the ultimate cannon
// impact's objects (about 120), renewed every fifth of a second so that a whole burst is always out,
// in front of the camera; 2 that and 30 live slash-trail ribbons, each fed a sample (and so rebuilt)
// every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "gl_bench.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "step_timing.h"
#include "support/gl_test_window.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

constexpr int RIBBONS = 30;

// Keeps 30 swinging ribbons and an ultimate impact alive in front of the player.
struct BusyEffects {
    BusyEffects(Main* m, int64_t level) : main(m), ribbon_count(level >= 2 ? RIBBONS : 0), on(level > 0) {}
    Main* main;
    int ribbon_count;
    bool on;
    std::vector<platform::Ref<InkRibbon>> ribbons;
    int frame = 0;
    void step() {
        if (!on) return;
        EffectsSystem* fx = main->effects;
        const glm::vec3 at = main->player->global_position() + glm::vec3(0, 0, 3);
        if (frame % 12 == 0) fx->spawn_ultimate_cannon_impact(at, main->player->ink_color);
        ribbons.resize(static_cast<size_t>(ribbon_count));
        for (int i = 0; i < ribbon_count; ++i) {
            InkRibbon* r = ribbons[static_cast<size_t>(i)].get();
            if (!r || !r->emitting()) {
                auto made = std::make_unique<InkRibbon>();
                made->max_length = 1e6f;
                made->ink_color = main->player->ink_color;
                r = fx->add_child(std::move(made));
                ribbons[static_cast<size_t>(i)] = platform::Ref<InkRibbon>(r);
            }
            const glm::vec3 centre = at + glm::vec3(static_cast<float>(i % 6) - 2.5f, 1.15f, static_cast<float>(i / 6));
            const float a = 0.35f * static_cast<float>(frame + i);
            const glm::vec3 tip = centre + glm::vec3(std::cos(a), 0.2f * std::sin(a), std::sin(a)) * 1.2f;
            r->add_sample(tip, glm::mix(tip, centre, 0.26f), centre);
        }
        ++frame;
    }
};

Main* start_match(platform::SceneTree& tree, const fs::path& dir) {
    auto* main = tree.set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
    for (int i = 0; i < 6; ++i) tree.advance_frame(1.0 / 60.0);
    main->match_flow->start_match();
    for (int i = 0; i < 120 && !main->match_started; ++i) tree.advance_frame(1.0 / 60.0);
    for (int i = 0; i < 30; ++i) tree.advance_frame(1.0 / 60.0);
    return main;
}

void report(benchmark::State& state, Main* main) {
    state.counters["effect_objects"] = static_cast<double>(main->effects->particles().size());
    state.counters["effect_looks_drawn"] = main->effects->live_looks();
}

void BM_EffectsMatchFrameNull(benchmark::State& state) {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string old_root = platform::resource_root();
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    const fs::path dir = fs::temp_directory_path() / "vantrel_effects_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        Main* main = start_match(tree, dir);
        auto renderer = platform::make_null_renderer();
        BusyEffects fx(main, state.range(0));
        for (auto _ : state) {
            tree.physics_step();
            time_iteration(state, [&] {
                fx.step();  // the ribbons' samples rebuild them, as a swing's pose update does
                tree.process_frame(1.0 / 60.0);
                renderer->draw_frame(tree, 0.5);
                tree.flush_deletions();
            });
        }
        report(state, main);
    }
    fs::remove_all(dir);
    platform::set_resource_root(old_root);
}
BENCHMARK(BM_EffectsMatchFrameNull)->ArgName("fx")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each iteration draws the frame twice, with the effects shown and hidden, in alternating order, each
// to its end (the swap and a finish): the timed one shows them; counters "fx_ms" and "no_fx_ms" are
// the medians of both and "fx_cost_ms" their difference.
void BM_EffectsMatchFrameGl(benchmark::State& state) {
    GlBenchWindow window(state, "bench");
    if (!window.ok()) return;
    test_support::GlTestWindow& gl = window.gl;
    const fs::path dir = fs::temp_directory_path() / "vantrel_effects_gl_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        Main* main = start_match(tree, dir);
        tree.service<platform::RenderWorld>().main_viewport().set_size({1280, 720});
        platform::Renderer& r = gl.renderer();
        BusyEffects fx(main, state.range(0));
        for (int i = 0; i < 3; ++i) {  // uploads and program builds
            fx.step();
            tree.advance_frame(1.0 / 60.0);
            r.draw_frame(tree, 0.5, {1280, 720});
        }
        r.finish();
        auto draw = [&](bool shown) {
            main->effects->set_visible(shown);
            const auto start = std::chrono::steady_clock::now();
            r.draw_frame(tree, 0.5, {1280, 720});
            gl.swap();
            r.finish();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::vector<double> with_ms, without_ms;
        int frame = 0;
        for (auto _ : state) {
            fx.step();
            tree.advance_frame(1.0 / 60.0);
            tree.flush_deletions();
            const bool fx_first = ++frame % 2 == 0;
            double with = 0, without = 0;
            for (int k = 0; k < 2; ++k) {
                const bool shown = (k == 0) == fx_first;
                (shown ? with : without) = draw(shown);
            }
            with_ms.push_back(with * 1000.0);
            without_ms.push_back(without * 1000.0);
            state.SetIterationTime(with);
        }
        main->effects->set_visible(true);
        report(state, main);
        state.counters["fx_ms"] = median(with_ms);
        state.counters["no_fx_ms"] = median(without_ms);
        state.counters["fx_cost_ms"] = median(with_ms) - median(without_ms);
        state.counters["draw_calls"] = tree.service<platform::RenderWorld>().main_viewport().stats().draw_calls;
        tree.clear_root();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_EffectsMatchFrameGl)->ArgName("fx")->Arg(1)->Arg(2)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
