// The animation frame: clip players sampling and cross-fading their clips onto skeletons, the pose
// updates and the skinning palettes, for rigs the size of a fighter's (about 60 bones). One
// iteration is one frame of the AnimationWorld at 60 frames a second; every 0.25 s each rig asks for
// the other clip with a 0.2 s cross-fade, so most frames blend two clips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/animation_world.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/skeleton.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"
#include "platform/render/visual_instance.h"

namespace {

using namespace platform;

constexpr double FRAME = 1.0 / 60.0;
constexpr int KEYS = 31;  // a 1 s clip keyed at 30 a second, as exported clips are baked

// A humanoid-like tree: a spine of 6, then limbs of equal length hanging from its bones.
void build_bones(Skeleton3D& s, int bones) {
    s.add_bone("Hips", -1, Transform3D::from_position({0, 1, 0}));
    for (int i = 1; i < bones; ++i) {
        const int parent = i < 6 ? i - 1 : (i % 5 == 0 ? 1 + (i / 5) % 5 : i - 1);
        s.add_bone("b" + std::to_string(i), parent, Transform3D::from_position({0.02f * (i % 3), 0.1f, 0}));
    }
}

ClipPtr make_clip(const std::string& name, int bones, float phase) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = 1.0;
    c->loop_mode = LoopMode::Linear;
    Track& root = c->track(c->add_track(TrackType::Position, "Skeleton:Hips"));
    for (int k = 0; k < KEYS; ++k) root.insert_key(k / 30.0, glm::vec3(0, 1.0f + 0.05f * std::sin(k * 0.2f + phase), 0));
    for (int b = 0; b < bones; ++b) {
        Track& t = c->track(c->add_track(TrackType::Rotation, b == 0 ? "Skeleton:Hips" : "Skeleton:b" + std::to_string(b)));
        for (int k = 0; k < KEYS; ++k)
            t.insert_key(k / 30.0, glm::angleAxis(0.3f * std::sin(k * 0.21f + b + phase), glm::normalize(glm::vec3(1, 0.3f, 0.1f * b))));
    }
    return c;
}

struct Rig {
    Skeleton3D* skeleton = nullptr;
    ClipPlayer* player = nullptr;
};

Rig add_rig(Node& parent, const std::string& name, int bones, bool skinned, bool ik) {
    auto* holder = parent.make_child<Node3D>(name);
    Rig r;
    r.skeleton = holder->make_child<Skeleton3D>("Skeleton");
    build_bones(*r.skeleton, bones);
    r.player = holder->make_child<ClipPlayer>("Player");
    auto lib = std::make_shared<ClipLibrary>();
    lib->add_clip("a", make_clip("a", bones, 0.0f));
    lib->add_clip("b", make_clip("b", bones, 1.7f));
    r.player->add_library("", lib);
    if (skinned) {
        auto* mesh = holder->make_child<MeshInstance3D>("Body");
        SkinBinding skin;
        for (int i = 0; i < bones; ++i) {
            skin.bones.push_back(i);
            skin.inverse_binds.push_back(r.skeleton->bone_global_rest(i).affine_inverse().to_mat4());
        }
        r.skeleton->bind_mesh(mesh, skin);
    }
    if (ik) {
        auto* arm = r.skeleton->make_child<TwoBoneIK3D>("ArmIK");
        arm->root_bone = 10;
        arm->middle_bone = 11;
        arm->end_bone = 12;
        arm->target_position = {0.3f, 1.4f, 0.3f};
    }
    r.player->play("a");
    return r;
}

void run_frames(benchmark::State& state, int rigs, int bones, bool skinned, bool ik) {
    SceneTree tree;
    Node* root = tree.set_root(std::make_unique<Node3D>("World"));
    std::vector<Rig> all;
    for (int i = 0; i < rigs; ++i) all.push_back(add_rig(*root, "Fighter" + std::to_string(i), bones, skinned, ik));
    AnimationWorld& world = AnimationWorld::of(tree);
    for (int i = 0; i < 30; ++i) world.update(FRAME);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0)
            for (Rig& r : all) r.player->play(r.player->current_clip_name() == "a" ? "b" : "a", 0.2);
        world.update(FRAME);
        benchmark::DoNotOptimize(all[0].skeleton->bone_global_pose(bones - 1));
    }
    state.counters["bones"] = bones * rigs;
}

// The player alone on one 60-bone skeleton: sampling and blending, no skin, no IK.
void BM_ClipPlayerSampleAndBlend60Bones(benchmark::State& state) { run_frames(state, 1, 60, false, false); }
BENCHMARK(BM_ClipPlayerSampleAndBlend60Bones)->Unit(benchmark::kMicrosecond);

// Asking for another clip: binding its 61 tracks to the skeleton's bones and starting a cross-fade.
// The clip is marked edited first, so the player cannot reuse the binding it keeps for an unchanged
// clip: every iteration is a whole bind (the cost of a clip's first play).
void BM_ClipPlayerPlay60Bones(benchmark::State& state) {
    SceneTree tree;
    Node* root = tree.set_root(std::make_unique<Node3D>("World"));
    Rig rig = add_rig(*root, "Fighter", 60, false, false);
    ClipPtr clips[2] = {rig.player->find_clip("a"), rig.player->find_clip("b")};
    if (!clips[0] || !clips[1]) {
        state.SkipWithError("clips missing");
        return;
    }
    bool a = true;
    for (auto _ : state) {
        a = !a;
        clips[a ? 0 : 1]->mark_edited();
        benchmark::DoNotOptimize(rig.player->play(a ? "a" : "b", 0.2));
    }
}
BENCHMARK(BM_ClipPlayerPlay60Bones)->Unit(benchmark::kMicrosecond);

// One rotation track of a baked clip sampled frame after frame with a remembered key, as a player
// does: the search, the easing and the spherical mix.
void BM_RotationTrackSample(benchmark::State& state) {
    Track t(TrackType::Rotation, "Skeleton:b1");
    for (int k = 0; k < KEYS; ++k) t.insert_key(k / 30.0, glm::angleAxis(0.3f * std::sin(k * 0.21f), glm::normalize(glm::vec3(1, 0.3f, 0.1f))));
    int cursor = 0;
    double time = 0.0;
    for (auto _ : state) {
        time = std::fmod(time + FRAME, 1.0);
        benchmark::DoNotOptimize(t.sample(time, 1.0, true, &cursor));
    }
}
BENCHMARK(BM_RotationTrackSample)->Unit(benchmark::kNanosecond);

// Both fighters' frames: two 65-bone skeletons cross-fading two clips, each with a skinned body and
// an arm IK.
void BM_TwoFightersAnimateAndSkin65Bones(benchmark::State& state) { run_frames(state, 2, 65, true, true); }
BENCHMARK(BM_TwoFightersAnimateAndSkin65Bones)->Unit(benchmark::kMicrosecond);

}  // namespace
