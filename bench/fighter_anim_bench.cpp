// A fighter's animation: building its clip library from the committed clip files (cold: every file
// read and retargeted; cached: the per-process library of a layout seen before), and one frame of
// both fighters' animation (clip advance, cross-fade, pose update, skinning palettes).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "platform/anim/animation_world.h"
#include "platform/anim/model_scene.h"
#include "platform/anim/skeleton.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"

namespace {

using vantrel::Fighter;
using vantrel::FighterAnimation;

struct Body {
    std::unique_ptr<platform::Node> model;
    FighterAnimation::BuildTarget target;
    Body() {
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        model = platform::instantiate_model("assets/character/nova/nova.fbx");
        target.skeleton = model ? FighterAnimation::_find_skeleton(*model) : nullptr;
        target.skeleton_path = "VRoidFighter/Armature";
        target.finisher_path = "assets/character/sword_v3/combo11.fbx";
        target.finisher_start = 0.62;
        target.finisher_end = 2.25;
    }
};

void BM_FighterClipLibraryCold(benchmark::State& state) {
    Body body;
    for (auto _ : state) {
        state.PauseTiming();
        platform::model_cache().clear();
        FighterAnimation::clear_library_cache();
        Body fresh;  // the body itself read again outside the timing
        state.ResumeTiming();
        benchmark::DoNotOptimize(FighterAnimation::cached_library(fresh.target));
    }
}
BENCHMARK(BM_FighterClipLibraryCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FighterClipLibraryCached(benchmark::State& state) {
    Body body;
    FighterAnimation::cached_library(body.target);
    for (auto _ : state) benchmark::DoNotOptimize(FighterAnimation::cached_library(body.target));
}
BENCHMARK(BM_FighterClipLibraryCached)->Unit(benchmark::kMicrosecond);

// Both fighters running their clips; every 0.4 s one changes clip with a cross-fade. Argument 1: as
// in an unseen match, nothing drawn and only the bones the brush follows posed.
void BM_FighterAnimationFrameTwoFighters(benchmark::State& state) {
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    platform::SceneTree tree;
    auto* root = tree.set_root(std::make_unique<platform::Node3D>("Main"));
    auto p = std::make_unique<Fighter>("Player");
    Fighter* player = root->add_child(std::move(p));
    auto e = std::make_unique<Fighter>("Enemy");
    e->is_enemy = true;
    e->set_position({0, 0, 4});
    Fighter* enemy = root->add_child(std::move(e));
    platform::AnimationWorld& anim = platform::AnimationWorld::of(tree);
    const bool unseen = state.range(0) != 0;
    anim.set_palettes_wanted(!unseen);
    anim.set_followed_bones_only(unseen);
    const char* clips[] = {"idle", "run", "walk", "combo_1"};
    int frame = 0;
    for (auto _ : state) {
        if (frame % 24 == 0) {
            player->animation()._play_animation(clips[(frame / 24) % 4], 0.12f, 1.0f, true);
            enemy->animation()._play_animation(clips[(frame / 24 + 1) % 4], 0.12f, 1.0f, true);
        }
        anim.update(1.0 / 60.0);
        ++frame;
    }
    const platform::Skeleton3D* s = player->presentation().skeleton.get();
    state.counters["bones"] = s ? s->bone_count() : 0;
    state.counters["posed"] = s ? s->posed_bone_count() : 0;
}
BENCHMARK(BM_FighterAnimationFrameTwoFighters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
