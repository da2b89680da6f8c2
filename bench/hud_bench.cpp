// A HUD frame during a headless duel against the rival: the clock label, the score refresh and the
// reticle update, then the interface's layout and recording, then the tessellation of the recorded
// canvas (the CPU part of drawing it).
#include <benchmark/benchmark.h>

#include "game/fighter/fighter.h"
#include "game/hud/cannon_reticle.h"
#include "game/hud/game_hud.h"
#include "game/main/main.h"
#include "headless_match.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/ui/gui.h"

namespace {

void BM_HudFrameInDuel(benchmark::State& state) {
    {
        HeadlessMatch match("vantrel_hud_bench", 30);
        vantrel::Main* main = match.main;
        platform::SceneTree& tree = match.tree();
        tree.advance_frame(1.0 / 60.0);
        platform::Gui& gui = platform::Gui::of(tree);
        platform::CanvasMesh mesh;
        int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            // The clock changes once a second, a point now and then.
            main->match_time += 1.0 / 60.0;
            main->timer_text = vantrel::Main::clock_text(main->game_mode, main->match_time);
            if (frame % 600 == 0) main->score_player = (main->score_player + 1) % 3;
            main->_refresh_score_hud();
            main->_update_cannon_reticles();
            gui.update();
            for (const platform::CanvasLayerData* l : tree.service<platform::Canvas>().draw_order()) {
                platform::tessellate(l->list, mesh);
                benchmark::DoNotOptimize(mesh);
            }
        }
        state.counters["reticle_shown"] = main->hud()->_cannon_reticles[0]->is_visible() ? 1 : 0;
    }
}
BENCHMARK(BM_HudFrameInDuel)->Unit(benchmark::kMicrosecond);

}  // namespace
