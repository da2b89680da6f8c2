// The cost of the object tree itself: one whole frame and one fixed step of a 10,000-node tree whose
// nodes do almost nothing, so the figures are the walk, the pause checks and the bookkeeping; the
// step after a node enters a duel-sized tree; turning a body with a subtree; finding a service.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"

namespace {

constexpr int TREE_NODES = 10000;
constexpr int BRANCHES = 100;  // children of the root; the rest hang below them in equal shares

class CountingNode : public platform::Node {
public:
    void process(double delta) override { frames += delta; }
    void physics_process(double delta) override { steps += delta; }
    double frames = 0.0;
    double steps = 0.0;
};

// A body moved in every fixed step, as fighters and projectiles are.
class MovingBody : public platform::Node3D {
public:
    void physics_process(double delta) override {
        x += delta;
        set_position({x, 0.0f, 0.0f});
    }
    float x = 0.0f;
};

// root + BRANCHES branches + leaves under them, TREE_NODES nodes in all.
template <class T>
void build_tree(platform::SceneTree& tree) {
    platform::Node* root = tree.set_root(std::make_unique<T>());
    std::vector<platform::Node*> branches;
    for (int i = 0; i < BRANCHES; ++i)
        branches.push_back(root->make_child<T>());
    for (int i = 0; i < TREE_NODES - 1 - BRANCHES; ++i)
        branches[i % BRANCHES]->make_child<T>();
}

template <class T>
void BM_Frame(benchmark::State& state) {
    platform::SceneTree tree;
    build_tree<T>(tree);
    // Exactly one fixed step per frame: the frame length equals the step.
    const double frame = tree.physics_step_seconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.advance_frame(frame));
    state.counters["nodes"] = TREE_NODES;
    state.counters["time_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TREE_NODES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void BM_FixedStep(benchmark::State& state) {
    platform::SceneTree tree;
    build_tree<T>(tree);
    for (auto _ : state)
        tree.physics_step();
    state.counters["nodes"] = TREE_NODES;
    state.counters["time_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TREE_NODES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A duel's tree: about 1250 nodes, ten branches of 124 plain leaves, a few hooked nodes. Each
// iteration one short-lived leaf (an effect or a sound) enters a branch and the next fixed step runs;
// the leaf leaves again at the frame's end. The figure is that step with its hook-list rebuild.
void BM_StepAfterALeafEnters(benchmark::State& state) {
    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node>("root"));
    std::vector<platform::Node*> branches;
    for (int b = 0; b < 10; ++b) {
        branches.push_back(root->make_child<platform::Node3D>("branch"));
        for (int i = 0; i < 124; ++i) branches.back()->make_child<platform::Node3D>("leaf");
        if (b < 4) branches.back()->make_child<MovingBody>();
    }
    const double frame = tree.physics_step_seconds();
    for (int i = 0; i < 3; ++i) tree.advance_frame(frame);
    const uint64_t rebuilds = tree._hook_rebuilds(), visits = tree._hook_walk_visits();
    size_t b = 0;
    for (auto _ : state) {
        branches[b++ % branches.size()]->make_child<platform::Node3D>("effect")->queue_free();
        benchmark::DoNotOptimize(tree.advance_frame(frame));
    }
    const double n = double(std::max<uint64_t>(tree._hook_rebuilds() - rebuilds, 1));
    state.counters["rebuilds_per_step"] = double(tree._hook_rebuilds() - rebuilds) / double(state.iterations());
    state.counters["visits_per_rebuild"] = double(tree._hook_walk_visits() - visits) / n;
}

// A fighter turning: set_rotation on a body with a 60-node subtree (a skeleton's chain of nodes and
// the meshes and attachments under it), then one fixed step. Argument: 1 turns each time, 0 sets the
// yaw it already has.
void BM_TurnABodyWithASubtree(benchmark::State& state) {
    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node3D>("root"));
    auto* body = root->make_child<platform::Node3D>("body");
    platform::Node3D* at = body;
    for (int i = 0; i < 20; ++i) {
        at = at->make_child<platform::Node3D>("bone");
        at->set_position({0.0f, 0.1f, 0.0f});
        at->make_child<platform::Node3D>("mesh")->make_child<platform::Node3D>("attachment");
    }
    const bool turn = state.range(0) != 0;
    float yaw = 0.1f;
    tree.advance_frame(tree.physics_step_seconds());
    for (auto _ : state) {
        if (turn) yaw += 0.01f;
        body->set_rotation({0.0f, yaw, 0.0f});
        tree.physics_step();
        benchmark::DoNotOptimize(at->global_transform());
    }
    state.counters["subtree"] = 60;
}

// A fighter's fixed step as the tree sees it, in a tree that draws nothing: a body with twenty
// attachments (meshes, billboards, a hand with a brush) is placed by its physics (its own place read
// back), turned to face, and one attachment is placed and read, as the brush in the hand is.
void BM_StepOfAFighterLikeBody(benchmark::State& state) {
    platform::SceneTree tree;
    tree.set_interpolation_wanted(false);
    platform::Node* root = tree.set_root(std::make_unique<platform::Node3D>("root"));
    auto* body = root->make_child<platform::Node3D>("body");
    for (int i = 0; i < 12; ++i) body->make_child<platform::Node3D>("mesh");
    for (int i = 0; i < 4; ++i) {
        auto* part = body->make_child<platform::Node3D>("billboard");
        part->make_child<platform::Node3D>("quad");
        part->make_child<platform::Node3D>("quad");
    }
    auto* hand = body->make_child<platform::Node3D>("hand");
    auto* brush = hand->make_child<platform::Node3D>("brush");
    brush->make_child<platform::Node3D>("tip");
    tree.advance_frame(tree.physics_step_seconds());
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.01f;
        body->set_global_transform(platform::Transform3D::from_position({x, 0.0f, 0.0f}));
        benchmark::DoNotOptimize(body->global_transform());
        body->set_rotation({0.0f, x, 0.0f});
        brush->set_global_transform(platform::Transform3D::from_position({x, 1.0f, 0.5f}));
        benchmark::DoNotOptimize(brush->global_transform());
        tree.physics_step();
    }
    state.counters["attachments"] = 20;
}

BENCHMARK(BM_StepOfAFighterLikeBody)->Name("StepOfAFighterLikeBody/20_attachments")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_StepAfterALeafEnters)->Name("StepAfterALeafEnters/1250_nodes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnABodyWithASubtree)->Name("TurnABodyWithASubtree/60_nodes")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<CountingNode>)->Name("Frame/10000_nodes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep<CountingNode>)->Name("FixedStep/10000_nodes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<MovingBody>)->Name("Frame/10000_moving_bodies")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep<MovingBody>)->Name("FixedStep/10000_moving_bodies")->Unit(benchmark::kMicrosecond);

// The game's per-frame code finds its services (render world, physics, audio...) over and over: a
// tree with a dozen of them, four lookups per iteration (three found, one absent).
template <int N>
struct BenchService : platform::TreeService {
    int value = N;
};
void BM_FindService(benchmark::State& state) {
    platform::SceneTree tree;
    tree.service<BenchService<0>>();
    tree.service<BenchService<1>>();
    tree.service<BenchService<2>>();
    tree.service<BenchService<3>>();
    tree.service<BenchService<4>>();
    tree.service<BenchService<5>>();
    tree.service<BenchService<6>>();
    tree.service<BenchService<7>>();
    tree.service<BenchService<8>>();
    tree.service<BenchService<9>>();
    tree.service<BenchService<10>>();
    tree.service<BenchService<11>>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.find_service<BenchService<3>>());
        benchmark::DoNotOptimize(tree.find_service<BenchService<9>>());
        benchmark::DoNotOptimize(&tree.service<BenchService<11>>());
        benchmark::DoNotOptimize(tree.find_service<BenchService<12>>());
    }
}

BENCHMARK(BM_FindService)->Name("FindService/12_services");

}  // namespace
