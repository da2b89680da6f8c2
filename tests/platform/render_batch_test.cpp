// Merged static meshes and the sun's kept shadow, headless: what the draw lists hold when static
// pieces are drawn by a StaticBatch3D and the sun's shadow box is fixed.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"

using namespace platform;

namespace {

// A camera at (0, 5, 30) looking at the origin, and a batch under the root.
class RenderBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = tree.set_root(std::make_unique<Node3D>("Root"));
        camera = root->make_child<Camera3D>();
        camera->set_transform(Transform3D::from_position({0, 5, 30}).looking_at({0, 0, 0}));
        world().main_viewport().set_size({800, 600});
        batch = root->make_child<StaticBatch3D>();
        batch->cell_size = 10.0f;
    }
    RenderWorld& world() { return tree.service<RenderWorld>(); }
    MeshInstance3D* add_box(glm::vec3 at, MaterialPtr m, Node* parent = nullptr) {
        auto* b = (parent ? parent : root)->make_child<MeshInstance3D>(box_mesh(), std::move(m));
        b->set_position(at);
        return b;
    }
    DrawList draw(bool shadows = false) {
        DrawList list;
        ViewSetup v = RenderWorld::make_view(*camera, world().main_viewport().size(), 1.0);
        world().build_draw_list(v, 1.0, list, shadows);
        return list;
    }
    static size_t triangles(const std::vector<DrawItem>& items) {
        size_t n = 0;
        for (const DrawItem& d : items)
            n += d.mesh->surface(d.surface).arrays.indices.size() / 3;
        return n;
    }
    static bool has_owner(const std::vector<DrawItem>& items, const VisualInstance3D* v) {
        return std::any_of(items.begin(), items.end(), [&](const DrawItem& d) { return d.owner == v; });
    }

    SceneTree tree;
    Node3D* root = nullptr;
    Camera3D* camera = nullptr;
    StaticBatch3D* batch = nullptr;
    std::shared_ptr<StandardMaterial3D> red = StandardMaterial3D::unshaded_color({1, 0, 0, 1});
    std::shared_ptr<StandardMaterial3D> blue = StandardMaterial3D::unshaded_color({0, 0, 1, 1});
};

constexpr size_t BOX_TRIANGLES = 12;

// Twelve boxes, two materials, two cells (x < 0 and x >= 0): four merged draws holding every triangle,
// and no source drawn on its own.
TEST_F(RenderBatchTest, SourcesSharingAMaterialAndACellBecomeOneDraw) {
    std::vector<MeshInstance3D*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(add_box({(i % 6) * 1.5f - 4.0f, 0.5f, (i / 6) * 2.0f}, i % 2 ? red : blue));
    EXPECT_EQ(batch->add_tree(*root), 12);
    batch->build();
    const DrawList list = draw();
    EXPECT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(triangles(list.opaque), 12 * BOX_TRIANGLES);
    for (auto* b : boxes)
        EXPECT_FALSE(has_owner(list.opaque, b));
    int reds = 0;
    for (const DrawItem& d : list.opaque)
        reds += d.material == red.get();
    EXPECT_EQ(reds, 2);
    // The merged vertices are where the sources stand.
    AABB all;
    for (const auto& c : batch->batches())
        all = all.has_volume() ? all.merged(c->local_aabb()) : c->local_aabb();
    EXPECT_NEAR(all.position.x, -4.5f, 1e-4f);
    EXPECT_NEAR(all.end().x, 4.0f, 1e-4f);
    EXPECT_NEAR(all.end().z, 2.5f, 1e-4f);
}

TEST_F(RenderBatchTest, CellsOffScreenAreCulled) {
    add_box({0, 0.5f, 0}, red);
    add_box({0, 0.5f, 200}, red);  // behind the camera, in a cell of its own
    batch->add_tree(*root);
    batch->build();
    const DrawList list = draw();
    EXPECT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(triangles(list.opaque), BOX_TRIANGLES);
    EXPECT_GE(list.culled_instances, 1);
}

// Hiding a source (or a node above it) takes its triangles out before the next frame; showing it
// brings them back; a merged mesh with nothing left is not drawn at all.
TEST_F(RenderBatchTest, HidingAndShowingSourcesRebuildsTheirMergedMesh) {
    auto* group = root->make_child<Node3D>("Details");
    auto* a = add_box({-1, 0.5f, 0}, red);
    auto* b = add_box({1, 0.5f, 0}, red, group);
    add_box({3, 0.5f, 0}, blue, group);
    batch->add_tree(*root);
    batch->build();
    EXPECT_EQ(triangles(draw().opaque), 3 * BOX_TRIANGLES);
    a->set_visible(false);
    EXPECT_EQ(triangles(draw().opaque), 2 * BOX_TRIANGLES);
    group->set_visible(false);
    DrawList list = draw();
    EXPECT_EQ(list.opaque.size(), 0u) << "every source hidden: nothing to draw";
    a->set_visible(true);
    group->set_visible(true);
    list = draw();
    EXPECT_EQ(triangles(list.opaque), 3 * BOX_TRIANGLES);
    EXPECT_EQ(list.opaque.size(), 3u);  // red west of x = 0, red and blue east of it
    b->set_visible(false);
    EXPECT_EQ(triangles(draw().opaque), 2 * BOX_TRIANGLES);
}

// A source that moves, changes material or is freed is regrouped; what cannot be merged draws itself.
TEST_F(RenderBatchTest, ChangedSourcesRegroupAndUnmergeableOnesDrawThemselves) {
    auto* a = add_box({0, 0.5f, 0}, red);
    auto* b = add_box({1.5f, 0.5f, 0}, red);
    auto* gone = add_box({3.0f, 0.5f, 0}, red);
    auto glass = StandardMaterial3D::unshaded_color({1, 1, 1, 0.5f});
    auto* see_through = add_box({0, 2, 0}, glass);
    auto board = std::make_shared<StandardMaterial3D>();
    board->billboard_mode = BillboardMode::Enabled;
    auto* billboard = add_box({0, 3, 0}, board);
    auto local = std::make_shared<StandardMaterial3D>();
    local->uv1_triplanar = true;
    local->uv1_world_triplanar = false;
    auto* object_mapped = add_box({0, 4, 0}, local);
    auto* skinned = add_box({0, 5, 0}, red);
    skinned->bone_palette.assign(1, glm::mat4(1.0f));
    EXPECT_EQ(batch->add_tree(*root), 3);
    batch->build();
    DrawList list = draw();
    for (auto* v : {see_through, billboard, object_mapped, skinned})
        EXPECT_TRUE(has_owner(list.opaque, v) || has_owner(list.transparent, v));
    EXPECT_EQ(list.opaque.size(), 1u + 3u);  // the merged reds, and the three opaque loners

    b->material_override = blue;
    a->set_position({0, 0.5f, -3});
    gone->queue_free();
    tree.flush_deletions();
    list = draw();
    bool saw_blue = false, saw_red = false;
    for (const DrawItem& d : list.opaque) {
        if (dynamic_cast<const StaticMeshInstance3D*>(d.owner) == nullptr) continue;
        saw_blue = saw_blue || d.material == blue.get();
        saw_red = saw_red || d.material == red.get();
        EXPECT_EQ(triangles({d}), BOX_TRIANGLES);
        if (d.material == red.get()) {
            const AABB box = d.owner->local_aabb();
            EXPECT_NEAR(box.center().z, -3.0f, 1e-4f) << "the moved box is merged where it stands now";
        }
    }
    EXPECT_TRUE(saw_blue);
    EXPECT_TRUE(saw_red);
}

TEST_F(RenderBatchTest, BatchingSwitchedOffGivesTheDrawingBack) {
    auto* a = add_box({0, 0.5f, 0}, red);
    auto* b = add_box({1.5f, 0.5f, 0}, red);
    batch->add_tree(*root);
    batch->build();
    EXPECT_EQ(draw().opaque.size(), 1u);
    world().frame_options.static_batching = false;
    DrawList list = draw();
    EXPECT_EQ(list.opaque.size(), 2u);
    EXPECT_TRUE(has_owner(list.opaque, a));
    EXPECT_TRUE(has_owner(list.opaque, b));
    world().frame_options.static_batching = true;
    EXPECT_EQ(draw().opaque.size(), 1u);
    // Leaving the tree gives the drawing back too.
    auto owned = root->remove_child(batch);
    list = draw();
    EXPECT_TRUE(has_owner(list.opaque, a));
    EXPECT_TRUE(has_owner(list.opaque, b));
}

// The fixed shadow box covers its whole box from any camera: every corner inside the map, and a
// caster up to the depth span toward the sun still inside the depth range.
TEST(RenderShadowFitTest, TheFittedBoxHoldsTheWholeBoxAndCastersTowardTheSun) {
    const glm::vec3 dir = glm::normalize(glm::vec3(0.362f, -0.809f, -0.463f));
    const AABB box = AABB::from_min_max({-27.5f, -0.5f, -23.8f}, {27.5f, 22.6f, 18.4f});
    const ShadowView s = fitted_shadow_view(dir, box, 180.0f);
    const glm::mat4 m = s.projection * s.view;
    const glm::vec3 e = box.end();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c(i & 1 ? e.x : box.position.x, i & 2 ? e.y : box.position.y,
                          i & 4 ? e.z : box.position.z);
        const glm::vec4 p = m * glm::vec4(c, 1.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::abs(p[k] / p.w), 1.0001f) << "corner " << i << " axis " << k;
        }
    }
    const glm::vec4 high = m * glm::vec4(box.center() - dir * 100.0f, 1.0f);
    EXPECT_GT(high.z / high.w, -1.0f) << "a caster 100 m toward the sun still counts";
    // Finer than the camera box of 60 m reach (90 m across) at every map size.
    for (int size : {1024, 2048, 4096}) {
        EXPECT_LT(2.0f * s.half_extent.x / size, 90.0f / size);
        EXPECT_LT(2.0f * s.half_extent.y / size, 90.0f / size);
    }
    EXPECT_TRUE(s.touches(AABB({0, 0, 0}, {1, 2, 1})));
    EXPECT_FALSE(s.touches(AABB({0, 0, 200}, {1, 2, 1})));
}

// With a fitted box the static casters are drawn into the kept map only when something static
// changed (the first frame, a hidden piece, the light turning, a new map size); movers every frame,
// and only those that reach the box.
TEST_F(RenderBatchTest, TheKeptShadowIsDrawnAgainOnlyWhenSomethingStaticChanged) {
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->shadow_enabled = true;
    sun->set_transform(Transform3D().looking_at({0.36f, -0.81f, -0.46f}));
    sun->shadow_fit_box = AABB::from_min_max({-10, -1, -10}, {10, 8, 10});
    auto* piece = add_box({0, 0.5f, 0}, red);
    add_box({4, 0.5f, 0}, red);
    batch->add_tree(*root);
    auto* mover = add_box({2, 0.5f, 2}, blue);
    auto* far_mover = add_box({0, 0.5f, 400}, blue);
    auto renderer = make_null_renderer();
    auto frame = [&] {
        tree.advance_frame(1.0 / 60.0);
        renderer->draw_frame(tree, 1.0);
        return world().main_viewport().stats();
    };
    DrawList list = draw(true);
    EXPECT_TRUE(list.shadow_fitted);
    EXPECT_TRUE(list.static_shadows_changed);
    EXPECT_EQ(list.static_shadow_casters.size(), 1u);
    EXPECT_TRUE(has_owner(list.shadow_casters, mover));
    EXPECT_FALSE(has_owner(list.shadow_casters, far_mover));
    EXPECT_FALSE(draw(true).static_shadows_changed);

    // Frames: the movers' shadow draw each frame, the static one only when it changed.
    frame();
    RenderStats s = frame();
    EXPECT_EQ(s.shadow_draws, 1);
    mover->set_position({3, 0.5f, 2});
    EXPECT_EQ(frame().shadow_draws, 1);
    piece->set_visible(false);
    EXPECT_EQ(frame().shadow_draws, 2) << "a hidden piece draws the kept shadow again";
    EXPECT_EQ(frame().shadow_draws, 1);
    sun->set_transform(Transform3D().looking_at({0.3f, -0.9f, -0.3f}));
    EXPECT_EQ(frame().shadow_draws, 2) << "the light turned";
    world().set_directional_shadow_size(1024);
    EXPECT_EQ(frame().shadow_draws, 2) << "a new map size";
    camera->set_transform(Transform3D::from_position({5, 5, 30}).looking_at({0, 0, 0}));
    EXPECT_EQ(frame().shadow_draws, 1) << "the camera does not move the fitted box";

    // Batching off: the pieces draw themselves and their shadow is still kept (the hidden one left out).
    world().frame_options.static_batching = false;
    list = draw(true);
    ASSERT_EQ(list.static_shadow_casters.size(), 1u);
    EXPECT_EQ(dynamic_cast<const StaticMeshInstance3D*>(list.static_shadow_casters[0].owner), nullptr);
    EXPECT_TRUE(list.static_shadows_changed) << "other casters than the merged mesh";
    EXPECT_FALSE(draw(true).static_shadows_changed);
    world().frame_options.static_batching = true;

    // Keeping off: every caster, every frame, in the one list.
    world().frame_options.keep_static_shadows = false;
    list = draw(true);
    EXPECT_TRUE(list.static_shadow_casters.empty());
    EXPECT_EQ(list.shadow_casters.size(), 2u);
    EXPECT_EQ(frame().shadow_draws, 2);
    EXPECT_EQ(frame().shadow_draws, 2);
    // Without a box the camera-following box comes back and nothing is kept.
    world().frame_options.keep_static_shadows = true;
    sun->shadow_fit_box = AABB();
    list = draw(true);
    EXPECT_FALSE(list.shadow_fitted);
    EXPECT_TRUE(list.static_shadow_casters.empty());
}

}  // namespace
