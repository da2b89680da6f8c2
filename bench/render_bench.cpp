// Renderer costs: building draw lists for thousands of instances (null backend, no GPU), and whole
// frames on the OpenGL backend (SDL's offscreen driver; software GL on a machine without a GPU).
#include <benchmark/benchmark.h>

#include "platform/assets/image.h"
#include "platform/render/renderer.h"
#include "support/gl_test_window.h"

using namespace platform;

namespace {

// 2,000 decal quads in one multimesh and `meshes` lit boxes spread over a 40 m floor.
void build_arena(SceneTree& tree, int meshes, glm::ivec2 size) {
    auto* root = tree.set_root(std::make_unique<Node3D>("Root"));
    root->make_child<WorldEnvironment>();
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->set_transform(Transform3D().looking_at({-0.3f, -1.0f, -0.5f}));
    sun->shadow_enabled = true;
    root->make_child<MeshInstance3D>(plane_mesh({40, 40}), std::make_shared<StandardMaterial3D>(), "Floor");
    auto box = box_mesh();
    auto mat = std::make_shared<StandardMaterial3D>();
    Random rng(7);
    auto rf = [&](double lo, double hi) { return static_cast<float>(rng.randf_range(lo, hi)); };
    for (int i = 0; i < meshes; ++i) {
        auto* b = root->make_child<MeshInstance3D>(box, mat);
        b->set_position({rf(-20, 20), 0.5f, rf(-20, 20)});
    }
    auto decal = std::make_shared<StandardMaterial3D>();
    decal->shading_mode = ShadingMode::Unshaded;
    decal->transparency = Transparency::Alpha;
    decal->albedo_texture = make_texture(make_gradient_image(
        64, 64, {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}, GradientFill::Radial, {0.5f, 0.5f}, {1.0f, 0.5f}));
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh();
    mm->set_instance_count(2000);
    for (int i = 0; i < 2000; ++i) {
        Transform3D t(basis_from_euler({-1.5707963f, rf(0, 6.28f), 0}) * rf(0.3f, 1.2f),
                      {rf(-20, 20), 0.01f, rf(-20, 20)});
        mm->set_instance_transform(i, t);
        mm->set_instance_color(i, {rf(0, 1), rf(0, 1), rf(0, 1), 0.9f});
    }
    auto* decals = root->make_child<MultiMeshInstance3D>();
    decals->multimesh = mm;
    decals->material_override = decal;
    decals->cast_shadow = false;
    auto* cam = root->make_child<Camera3D>();
    cam->set_transform(Transform3D::from_position({0, 12, 24}).looking_at({0, 0, 0}));
    tree.service<RenderWorld>().main_viewport().set_size(size);
}

void BM_RenderBuildDrawList(benchmark::State& state) {
    SceneTree tree;
    build_arena(tree, static_cast<int>(state.range(0)), {1280, 720});
    RenderWorld& world = tree.service<RenderWorld>();
    Camera3D* cam = world.main_viewport().camera();
    DrawList list;
    for (auto _ : state) {
        ViewSetup v = RenderWorld::make_view(*cam, {1280, 720}, 0.5);
        world.build_draw_list(v, 0.5, list, true);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["visible"] = list.visible_instances;
    state.counters["culled"] = list.culled_instances;
    state.counters["draws"] = static_cast<double>(list.opaque.size() + list.transparent.size());
}
BENCHMARK(BM_RenderBuildDrawList)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_RenderNullFrame(benchmark::State& state) {
    SceneTree tree;
    build_arena(tree, 300, {1280, 720});
    auto r = make_null_renderer();
    for (auto _ : state)
        r->draw_frame(tree, 0.5);
}
BENCHMARK(BM_RenderNullFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderGlFrame(benchmark::State& state) {
    set_resource_root(VANTREL_SOURCE_DIR);
    test_support::GlTestWindow gl;
    test_support::GlTestWindow::Options o;
    o.title = "bench";
    o.size = {1280, 720};
    o.driver = nullptr;  // offscreen unless SDL_VIDEODRIVER asks for another
    if (!gl.open(o)) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    SceneTree tree;
    build_arena(tree, 300, {1280, 720});
    // Argument: the sun's shadow map size, 0 for no shadows.
    RenderWorld& world = tree.service<RenderWorld>();
    if (state.range(0) > 0)
        world.set_directional_shadow_size(static_cast<int>(state.range(0)));
    else
        world.sun()->shadow_enabled = false;
    Renderer& r = gl.renderer();
    r.draw_frame(tree, 0.5, {1280, 720});  // uploads and program builds
    for (auto _ : state) {
        r.draw_frame(tree, 0.5, {1280, 720});
        gl.swap();
    }
    const RenderStats& s = world.main_viewport().stats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["shadow_draws"] = s.shadow_draws;
    state.counters["instances"] = s.instances_drawn;
    state.counters["visible"] = s.visible_instances;
    tree.clear_root();
}
BENCHMARK(BM_RenderGlFrame)->Arg(0)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
