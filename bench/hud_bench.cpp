// A HUD frame during a headless duel against the rival: the clock label, the score refresh and the
// reticle update, then the interface's layout and recording, then the tessellation of the recorded
// canvas (the CPU part of drawing it). aiming:1 holds the player's cannon out, so the reticle is laid
// out, recorded and drawn every frame as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/fighter/fighter.h"
#include "game/hud/cannon_reticle.h"
#include "game/hud/game_hud.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/ui/gui.h"

namespace {

namespace fs = std::filesystem;

void BM_HudFrameInDuel(benchmark::State& state) {
    const bool aiming = state.range(0) != 0;
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string old_root = platform::resource_root();
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    const fs::path dir = fs::temp_directory_path() / "vantrel_hud_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        platform::SceneTree tree;
        auto* main = tree.set_root(std::make_unique<vantrel::Main>((dir / "settings.cfg").string()));
        for (int i = 0; i < 6; ++i) tree.advance_frame(1.0 / 60.0);
        main->match_flow->start_match();
        for (int i = 0; i < 120 && !main->match_started; ++i) tree.advance_frame(1.0 / 60.0);
        for (int i = 0; i < 30; ++i) tree.advance_frame(1.0 / 60.0);
        main->player->_cannon_active = aiming;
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
    fs::remove_all(dir);
    platform::set_resource_root(old_root);
}
BENCHMARK(BM_HudFrameInDuel)->ArgName("aiming")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
