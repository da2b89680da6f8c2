// What the arena costs a frame, headless (the null backend counts what the GL one would draw): its
// static pieces drawn merged, the sun's shadow fitted to where the fighters go, the decor that the
// lowest quality hides still hidden in the merged drawing.
#include <memory>

#include "arena_fixture.h"
#include "platform/render/camera3d.h"
#include "platform/render/light3d.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"

namespace {

using namespace arena_test;
using glm::vec3;

struct ArenaFrame : ArenaFixture {
    platform::Camera3D* camera = nullptr;
    std::unique_ptr<platform::Renderer> renderer = platform::make_null_renderer();

    // The player's camera after a round reset: behind the player's spawn, turned toward the rival.
    void build_with_camera() {
        build();
        camera = main_node->make_child<platform::Camera3D>("View");
        camera->fov = 70.0f;
        const vec3 to_enemy = glm::normalize(ArenaBuilder::ENEMY_SPAWN - ArenaBuilder::PLAYER_SPAWN);
        camera->set_transform(platform::Transform3D::from_position(ArenaBuilder::PLAYER_SPAWN + vec3(0, 2.6f, 0) -
                                                                   to_enemy * 4.0f)
                                  .looking_at(ArenaBuilder::PLAYER_SPAWN + vec3(0, 1.6f, 0) + to_enemy * 12.0f));
        camera->make_current();
        tree.service<platform::RenderWorld>().main_viewport().set_size({1280, 720});
    }
    platform::RenderStats frame() {
        tree.advance_frame(1.0 / 60.0);
        renderer->draw_frame(tree, 1.0);
        return tree.service<platform::RenderWorld>().main_viewport().stats();
    }
};

TEST_F(ArenaFrame, TheArenaDrawsInAFewDozenCallsInsteadOfHundreds) {
    build_with_camera();
    auto& options = tree.service<platform::RenderWorld>().frame_options;
    options.static_batching = false;
    options.keep_static_shadows = false;
    const platform::RenderStats plain = frame();
    options = platform::FrameOptions{};
    const platform::RenderStats first = frame();
    const platform::RenderStats steady = frame();
    // Every piece drawn on its own: hundreds of draws (a shadow and a picture for most pieces).
    EXPECT_GT(plain.draw_calls, 400);
    // Merged: the view and, in the first frame, the kept shadow; later frames only the view.
    EXPECT_LE(steady.draw_calls, 100);
    EXPECT_LT(steady.draw_calls, first.draw_calls);
    EXPECT_LT(first.draw_calls, plain.draw_calls / 2);
    EXPECT_EQ(steady.shadow_draws, 0) << "nothing moves: the kept shadow is all there is";
    // The same triangles or more (whole cells are drawn), never fewer: nothing went missing.
    EXPECT_GE(steady.triangles, plain.triangles);
}

TEST_F(ArenaFrame, EveryPieceMaterialSettingIsOneSharedObject) {
    build();
    // The cover boxes are eight pieces of one setting, the crates six of another.
    auto covers = builder.nodes_named("Cover");
    ASSERT_EQ(covers.size(), 8u);
    auto mesh_of = [](platform::Node3D* body) { return static_cast<platform::MeshInstance3D*>(body->child(0)); };
    for (auto* c : covers)
        EXPECT_EQ(mesh_of(c)->material_override, mesh_of(covers[0])->material_override);
    auto crates = builder.nodes_named("InkCrate");
    ASSERT_FALSE(crates.empty());
    EXPECT_NE(mesh_of(crates[0])->material_override, mesh_of(covers[0])->material_override);
    // Outline hulls share one material too.
    auto hull = [](platform::Node3D* body) { return static_cast<platform::MeshInstance3D*>(body->child(1)); };
    EXPECT_EQ(hull(covers[0])->material_override, hull(covers[3])->material_override);
    // Asking for a material still makes a new one (a re-skin must not repaint every piece).
    EXPECT_NE(builder._manga_material(ArenaLayout::PALE), builder._manga_material(ArenaLayout::PALE));
}

TEST_F(ArenaFrame, HiddenDecorDetailStaysOutOfTheMergedDrawing) {
    build_with_camera();
    const platform::RenderStats shown = frame();
    builder.set_decor_details_visible(false);
    const platform::RenderStats hidden = frame();
    // The drains, grates, manholes and cables have triangles in this view.
    EXPECT_LT(hidden.triangles, shown.triangles);
    builder.set_decor_details_visible(true);
    EXPECT_EQ(frame().triangles, shown.triangles);
    // Collision and queries keep the pieces' own nodes: every body is still there.
    EXPECT_EQ(builder.nodes_named("Cover").size(), 8u);
    ASSERT_NE(builder._static_batch(), nullptr);
    EXPECT_GT(builder._static_batch()->source_count(), 400);
}

TEST_F(ArenaFrame, TheSunsShadowHoldsTheWalledSquareAndTheBackdrops) {
    build();
    platform::DirectionalLight3D* sun = builder._sun();
    ASSERT_NE(sun, nullptr);
    const platform::AABB box = sun->shadow_fit_box;
    ASSERT_TRUE(box.has_volume());
    // The walls at x = +-23 and z = +-18, the backdrop blocks behind them and the highest roof within
    // (the north backdrop's, 22 m up), but not the skyline towers 30 m out.
    for (vec3 p : {vec3(-23.16f, 10, 0), vec3(23.16f, 0, 0), vec3(0, 10, -18.16f), vec3(0, 0, 18.16f),
                   vec3(25.2f, 18, -5), vec3(-9, 16, -22.7f), vec3(2.5f, 22.4f, -21.3f)})
        EXPECT_TRUE(box.contains(p)) << p.x << ", " << p.y << ", " << p.z;
    EXPECT_FALSE(box.contains(vec3(-34, 10, -31)));
    EXPECT_FALSE(box.contains(vec3(38, 10, -18)));
}

}  // namespace
