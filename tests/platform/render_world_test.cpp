// The render world and the null backend: what a frame would draw, headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"
#include "platform/render_alloc_count.h"
#include "platform/render_test_scene.h"

using namespace platform;

namespace {

// A tree with a camera at (0, 0, 10) looking down -Z at the origin, and a null renderer.
class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = tree.set_root(std::make_unique<Node3D>("Root"));
        camera = root->make_child<Camera3D>();
        camera->set_position({0, 0, 10});
        world().main_viewport().set_size({800, 600});
    }
    RenderWorld& world() { return tree.service<RenderWorld>(); }
    MeshInstance3D* add_box(glm::vec3 at, MaterialPtr m = nullptr) {
        auto* b = root->make_child<MeshInstance3D>(box_mesh(), std::move(m));
        b->set_position(at);
        return b;
    }
    DrawList draw(bool shadows = false) {
        DrawList list;
        ViewSetup v = RenderWorld::make_view(*camera, world().main_viewport().size(), 1.0);
        world().build_draw_list(v, 1.0, list, shadows);
        return list;
    }
    void frame() {
        tree.advance_frame(1.0 / 60.0);
        renderer->draw_frame(tree, tree.physics_interpolation_fraction());
    }
    const RenderStats& stats() { return world().main_viewport().stats(); }

    SceneTree tree;
    Node3D* root = nullptr;
    Camera3D* camera = nullptr;
    std::unique_ptr<Renderer> renderer = make_null_renderer();
};

std::shared_ptr<StandardMaterial3D> transparent(int priority = 0) {
    auto m = StandardMaterial3D::unshaded_color({1, 1, 1, 0.5f});
    m->render_priority = priority;
    return m;
}

TEST_F(RenderWorldTest, CullsByFrustumLayersAndVisibility) {
    struct Case {
        const char* what;
        glm::vec3 at;
        uint32_t layers;
        bool hidden_parent;
        bool drawn;
    } cases[] = {
        {"in front", {0, 0, 0}, 1, false, true},
        {"just inside the left edge", {-6.5f, 0, 0}, 1, false, true},
        {"far to the left", {-40, 0, 0}, 1, false, false},
        {"behind the camera", {0, 0, 14}, 1, false, false},
        {"past the far plane", {0, 0, -5000}, 1, false, false},
        {"layer the camera does not see", {0, 0, 0}, 2, false, false},
        {"under a hidden parent", {0, 0, 0}, 1, true, false},
    };
    camera->cull_mask = 1;
    for (const Case& c : cases) {
        Node3D* parent = root->make_child<Node3D>();
        auto* b = parent->make_child<MeshInstance3D>(box_mesh(), nullptr);
        b->set_position(c.at);
        b->layers = c.layers;
        parent->set_visible(!c.hidden_parent);
        DrawList list = draw();
        EXPECT_EQ(list.opaque.size(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(list.visible_instances, c.drawn ? 1 : 0) << c.what;
        root->remove_child(parent);
    }
}

TEST_F(RenderWorldTest, TransparentSortsByPriorityThenBackToFrontWithSortOffset) {
    auto* far_box = add_box({0, 0, -5}, transparent());
    auto* near_box = add_box({0, 0, 3}, transparent());
    auto* mid_box = add_box({0, 0, 0}, transparent());
    auto* high = add_box({0, 0, 6}, transparent(1));  // nearest, but a higher priority: drawn last anyway
    auto* low = add_box({0, 0, -8}, transparent(-1));
    DrawList list = draw();
    std::vector<VisualInstance3D*> order;
    for (const auto& d : list.transparent)
        order.push_back(d.owner);
    EXPECT_EQ(order, (std::vector<VisualInstance3D*>{low, far_box, mid_box, near_box, high}));

    // A large sort offset pulls the far box in front of the others of its priority.
    far_box->sort_offset = 20.0;
    list = draw();
    order.clear();
    for (const auto& d : list.transparent)
        order.push_back(d.owner);
    EXPECT_EQ(order, (std::vector<VisualInstance3D*>{low, mid_box, near_box, far_box, high}));
    EXPECT_TRUE(list.opaque.empty());
}

TEST_F(RenderWorldTest, OpaqueByPriorityThenRegistrationWithOutlinesLast) {
    auto toon = std::make_shared<ToonMaterial>();
    toon->set_outline(0.05f);
    auto first = add_box({1, 0, 0}, toon);
    auto late = std::make_shared<StandardMaterial3D>();
    late->render_priority = 2;
    auto second = add_box({-1, 0, 0}, late);
    auto third = add_box({0, 1, 0});
    DrawList list = draw();
    ASSERT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(list.opaque[0].owner, first);
    EXPECT_EQ(list.opaque[0].pass, 0);
    EXPECT_FALSE(list.opaque[0].outline);
    EXPECT_EQ(list.opaque[1].owner, third);
    EXPECT_NE(list.opaque[1].material, nullptr);  // no material at all still draws (plain white)
    // The outline pass after every other item of its priority: it fails the depth test behind them.
    EXPECT_EQ(list.opaque[2].owner, first);
    EXPECT_EQ(list.opaque[2].pass, 1);
    EXPECT_TRUE(list.opaque[2].outline);
    EXPECT_EQ(list.opaque[2].material, toon->next_pass.get());
    EXPECT_EQ(list.opaque[3].owner, second);  // a higher priority still comes after it

    // The former order: each outline right after its surface.
    world().frame_options.outlines_last = false;
    list = draw();
    ASSERT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(list.opaque[1].owner, first);
    EXPECT_EQ(list.opaque[1].pass, 1);
    EXPECT_EQ(list.opaque[2].owner, third);
    EXPECT_EQ(list.opaque[3].owner, second);
}

// A skinned body is culled by where its bones put it, not by its rest pose: modelled far off to the
// side, moved into view by its palette, it is drawn; moved out again, it is culled.
TEST_F(RenderWorldTest, SkinnedMeshesAreCulledByTheirPosedBox) {
    SurfaceArrays a = box_mesh()->surface(0).arrays;
    for (auto& p : a.positions)
        p.x += 300.0f;
    a.bone_indices.assign(a.positions.size(), glm::u16vec4(1, 0, 0, 0));
    a.bone_weights.assign(a.positions.size(), glm::vec4(1, 0, 0, 0));
    auto mesh = std::make_shared<Mesh>();
    ASSERT_EQ(mesh->add_surface(PrimitiveType::Triangles, a), 0);
    auto* body = root->make_child<MeshInstance3D>(mesh, nullptr);
    EXPECT_EQ(draw().visible_instances, 0);  // no palette: drawn as modelled, out of view
    body->bone_palette = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(-300, 0, 0))};
    EXPECT_EQ(draw().visible_instances, 1);
    body->bone_palette[1] = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 500));  // behind the camera
    EXPECT_EQ(draw().visible_instances, 0);
}

// A backend lights with a few point lights at a time: the ones that reach the view, nearest first,
// whatever order they were added in; lights out of view, hidden, or of no reach are left out.
TEST_F(RenderWorldTest, PointLightsThatReachTheViewAreChosenNearestFirst) {
    std::vector<OmniLight3D*> far_off;
    for (int i = 0; i < 8; ++i) {  // added first, all beside the view and out of their reach of it
        far_off.push_back(root->make_child<OmniLight3D>());
        far_off.back()->set_position({300.0f + i, 0, 0});
    }
    auto* hidden = root->make_child<OmniLight3D>();
    hidden->set_visible(false);
    auto* no_reach = root->make_child<SpotLight3D>();
    no_reach->range = 0.0f;
    std::vector<OmniLight3D*> in_view;
    for (int i = 0; i < 10; ++i) {
        in_view.push_back(root->make_child<OmniLight3D>());
        in_view.back()->range = 1.0f;
        in_view.back()->set_position(
            {0, 0, 8.0f - 2.0f * float(9 - i)});  // the last added is nearest the eye
    }
    root->make_child<DirectionalLight3D>();  // the sun is not a point light
    ViewSetup v = RenderWorld::make_view(*camera, {800, 600}, 1.0);
    std::vector<const Light3D*> chosen;
    world().select_point_lights(v, 8, chosen);
    ASSERT_EQ(chosen.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(chosen[size_t(i)], in_view[size_t(9 - i)]) << i;
    // One light whose range holds the eye comes first even when its centre is farther.
    in_view[0]->range = 40.0f;
    world().select_point_lights(v, 8, chosen);
    EXPECT_EQ(chosen.at(0), in_view[0]);
}

TEST_F(RenderWorldTest, MaterialOverrideBeatsSurfaceOverrideBeatsMeshMaterial) {
    auto mesh_mat = std::make_shared<StandardMaterial3D>();
    auto surface_mat = std::make_shared<StandardMaterial3D>();
    auto override_mat = std::make_shared<StandardMaterial3D>();
    auto mesh = box_mesh();
    mesh->set_surface_material(0, mesh_mat);
    auto* b = root->make_child<MeshInstance3D>(mesh, nullptr);
    EXPECT_EQ(draw().opaque.at(0).material, mesh_mat.get());
    b->set_surface_override_material(0, surface_mat);
    EXPECT_EQ(draw().opaque.at(0).material, surface_mat.get());
    b->material_override = override_mat;
    EXPECT_EQ(draw().opaque.at(0).material, override_mat.get());
    b->set_surface_override_material(-3, surface_mat);  // ignored, not a crash
    EXPECT_EQ(b->surface_override_material(7), nullptr);
}

TEST_F(RenderWorldTest, AMaterialChainThatLoopsIsCut) {
    auto a = std::make_shared<StandardMaterial3D>();
    auto b = std::make_shared<StandardMaterial3D>();
    a->next_pass = b;
    b->next_pass = a;
    add_box({0, 0, 0}, a);
    DrawList list = draw();
    EXPECT_GE(list.opaque.size(), 2u);
    EXPECT_LE(list.opaque.size(), 8u);
    b->next_pass = nullptr;  // let the materials be freed
}

TEST_F(RenderWorldTest, ShadowCastersIncludeNearbyOpaqueCastersOutOfView) {
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->shadow_enabled = true;
    sun->shadow_max_distance = 30.0f;
    auto* behind = add_box({0, 0, 14});  // behind the camera, near: throws a shadow into view
    auto* seen = add_box({0, 0, 0});
    auto* far_behind = add_box({0, 0, 200});  // beyond the shadow reach
    auto* no_shadow = add_box({1, 0, 0});
    no_shadow->cast_shadow = false;
    add_box({-1, 0, 0}, transparent());  // transparent: never a caster
    DrawList list = draw(true);
    std::vector<VisualInstance3D*> casters;
    for (const auto& d : list.shadow_casters)
        casters.push_back(d.owner);
    EXPECT_EQ(casters.size(), 2u);
    EXPECT_NE(std::find(casters.begin(), casters.end(), behind), casters.end());
    EXPECT_NE(std::find(casters.begin(), casters.end(), seen), casters.end());
    EXPECT_EQ(std::find(casters.begin(), casters.end(), far_behind), casters.end());
    EXPECT_EQ(list.visible_instances, 3);  // seen, no_shadow, the transparent one

    sun->shadow_enabled = false;
    EXPECT_TRUE(draw(true).shadow_casters.empty());
}

TEST_F(RenderWorldTest, MultiMeshSendsOnlyChangedInstancesAndDrawsTheVisibleCount) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh();
    mm->set_instance_count(100);
    for (int i = 0; i < 100; ++i)
        mm->set_instance_transform(i, Transform3D::from_position({i * 0.01f, 0, 0}));
    auto* node = root->make_child<MultiMeshInstance3D>();
    node->multimesh = mm;

    frame();
    EXPECT_EQ(stats().instances_uploaded, 100);
    EXPECT_EQ(stats().instances_drawn, 100);
    EXPECT_EQ(stats().triangles, 200u);

    frame();
    EXPECT_EQ(stats().instances_uploaded, 0);

    mm->set_instance_color(5, {1, 0, 0, 1});
    mm->set_instance_custom_data(9, {3, 0, 0, 0});
    mm->set_instance_color(500, {1, 0, 0, 1});  // out of range: ignored
    frame();
    EXPECT_EQ(stats().instances_uploaded, 5);  // 5 .. 9
    EXPECT_EQ(mm->instance_custom_data(9).x, 3.0f);
    EXPECT_EQ(mm->instance_color(5), glm::vec4(1, 0, 0, 1));

    mm->set_visible_instance_count(10);
    frame();
    EXPECT_EQ(stats().instances_drawn, 10);
    mm->set_visible_instance_count(0);
    frame();
    EXPECT_EQ(stats().draw_calls, 0);
}

TEST_F(RenderWorldTest, MultiMeshStoresTransformsAndCullsByItsBox) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = box_mesh();
    mm->set_instance_count(2);
    const Transform3D t(basis_from_euler({0.3f, 1.1f, 0}) * 2.0f, {300, 1, 2});
    mm->set_instance_transform(1, t);
    const Transform3D back = mm->instance_transform(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(back.basis[c][r], t.basis[c][r], 1e-6f);
    EXPECT_EQ(back.origin, t.origin);
    EXPECT_EQ(mm->instance_color(0), glm::vec4(1.0f));
    auto* node = root->make_child<MultiMeshInstance3D>();
    node->multimesh = mm;
    // Instance 0 at the origin is in view, so the union box is too.
    EXPECT_EQ(draw().visible_instances, 1);
    // Both far away to the sides: their union still crosses the view, so it is drawn.
    mm->set_instance_transform(0, Transform3D::from_position({-300, 0, 0}));
    EXPECT_EQ(draw().visible_instances, 1);
    // Only the first drawn: the box follows the visible count and leaves the view.
    mm->set_visible_instance_count(1);
    EXPECT_EQ(draw().visible_instances, 0);
    // A fixed box covering the view keeps it drawn whatever the instances do.
    mm->set_custom_aabb(AABB({-1, -1, -1}, {2, 2, 2}));
    EXPECT_EQ(draw().visible_instances, 1);
    // A flat box (decals on a floor) is a fixed box too, in view or out of it.
    mm->set_custom_aabb(AABB({-1, 0, -1}, {2, 0, 2}));
    EXPECT_EQ(draw().visible_instances, 1);
    mm->set_visible_instance_count(-1);  // the instances' own union would cross the view
    mm->set_custom_aabb(AABB({500, 0, -1}, {2, 0, 2}));
    EXPECT_EQ(draw().visible_instances, 0);
    // Zero size in every direction goes back to the instances' box.
    mm->set_custom_aabb(AABB());
    EXPECT_EQ(draw().visible_instances, 1);
}

TEST_F(RenderWorldTest, CameraProjectsAndUnprojectsConsistently) {
    camera->set_transform(Transform3D::from_position({2, 3, 8}).looking_at({0, 0, 0}));
    const glm::vec3 p(0.5f, 0.2f, -1.0f);
    const glm::vec2 s = camera->unproject_position(p);
    const glm::vec3 o = camera->project_ray_origin(s), n = camera->project_ray_normal(s);
    // The point lies on the ray through its own screen position.
    const glm::vec3 closest = o + n * glm::dot(p - o, n);
    EXPECT_NEAR(glm::length(closest - p), 0.0f, 1e-3f);
    // The centre ray is the view direction; the target is at the centre of the screen.
    const glm::vec2 c = camera->unproject_position({0, 0, 0});
    EXPECT_NEAR(c.x, 400.0f, 0.05f);
    EXPECT_NEAR(c.y, 300.0f, 0.05f);
    EXPECT_NEAR(glm::dot(camera->project_ray_normal({400, 300}), glm::normalize(-glm::vec3(2, 3, 8))), 1.0f,
                1e-5f);
    EXPECT_TRUE(camera->is_position_behind({2, 3, 20}));
    EXPECT_FALSE(camera->is_position_behind({0, 0, 0}));
    // A lens shift slides the picture: the target leaves the centre without the camera turning.
    camera->v_offset = 0.25f;
    EXPECT_NEAR(camera->unproject_position({0, 0, 0}).y, 300.0f + 0.25f * 600.0f, 0.5f);
    camera->v_offset = 0.0f;
    // Orthogonal cameras cast parallel rays.
    camera->projection = Camera3D::Projection::Orthogonal;
    EXPECT_NEAR(glm::dot(camera->project_ray_normal({0, 0}), camera->project_ray_normal({800, 600})), 1.0f,
                1e-6f);
    const glm::vec2 q = camera->unproject_position(p);
    const glm::vec3 oo = camera->project_ray_origin(q);
    const glm::vec3 nn = camera->project_ray_normal(q);
    EXPECT_NEAR(glm::length(oo + nn * glm::dot(p - oo, nn) - p), 0.0f, 1e-3f);
}

// A camera carried by an interpolated body picks and projects from where it is drawn this frame,
// not from the body's latest step, so a point under the crosshair is the point shown there.
TEST_F(RenderWorldTest, CameraProjectionsUseTheTransformItIsDrawnAt) {
    auto* body = root->make_child<Node3D>("Body");
    auto* eye = body->make_child<Camera3D>();
    eye->set_position({0, 0, 10});
    eye->make_current();
    tree.advance_frame(1.5 / 60.0);  // one step and half of the next
    body->set_position({4, 0, 0});
    const double f = tree.physics_interpolation_fraction();
    ASSERT_NEAR(f, 0.5, 1e-6);
    const glm::vec3 drawn = draw_transform(*eye, eye->_entered_step, f).origin;
    ASSERT_NEAR(drawn.x, 2.0f, 1e-5f);
    const glm::vec2 centre = glm::vec2(world().main_viewport().size()) * 0.5f;
    const glm::vec2 p = eye->unproject_position({drawn.x, 0, 0});
    EXPECT_NEAR(p.x, centre.x, 1e-3f);
    EXPECT_NEAR(p.y, centre.y, 1e-3f);
    EXPECT_NEAR(eye->project_ray_origin(centre).x, 2.0f, 1e-5f);
    EXPECT_FALSE(eye->is_position_behind({2, 0, 0}));
}

TEST_F(RenderWorldTest, EachViewportHasItsCurrentCamera) {
    auto& main = world().main_viewport();
    EXPECT_EQ(main.camera(), camera);  // the first camera in
    auto* second = root->make_child<Camera3D>();
    EXPECT_EQ(main.camera(), camera);
    second->make_current();
    EXPECT_TRUE(second->is_current());
    EXPECT_FALSE(camera->is_current());
    root->remove_child(second);  // the current one leaves: another takes over
    EXPECT_EQ(main.camera(), camera);

    auto* sub = root->make_child<SubViewport>();
    auto* sub_cam = sub->make_child<Camera3D>();
    EXPECT_EQ(sub->camera(), sub_cam);
    EXPECT_EQ(sub_cam->viewport(), sub);
    EXPECT_EQ(main.camera(), camera);
    sub_cam->clear_current();
    EXPECT_EQ(sub->camera(), nullptr);

    // A camera asked to be current before it entered the tree becomes so when it enters.
    auto cam = std::make_unique<Camera3D>();
    cam->make_current();
    auto* late = root->add_child(std::move(cam));
    EXPECT_EQ(main.camera(), late);
}

TEST_F(RenderWorldTest, SubViewportsRenderByTheirUpdateMode) {
    auto* sub = root->make_child<SubViewport>();
    sub->make_child<Camera3D>()->set_position({0, 0, 5});
    add_box({0, 0, 0});
    struct Case {
        SubViewport::UpdateMode mode;
        bool visible;
        int frames;
        uint64_t renders;
    } cases[] = {
        {SubViewport::UpdateMode::Always, false, 3, 3},
        {SubViewport::UpdateMode::WhenVisible, true, 2, 2},
        {SubViewport::UpdateMode::WhenVisible, false, 2, 0},
        {SubViewport::UpdateMode::Once, true, 3, 1},
        {SubViewport::UpdateMode::Disabled, true, 2, 0},
    };
    for (const Case& c : cases) {
        sub->update_mode = c.mode;
        sub->visible = c.visible;
        const uint64_t before = sub->texture()->_render_count;
        for (int i = 0; i < c.frames; ++i)
            frame();
        EXPECT_EQ(sub->texture()->_render_count - before, c.renders) << static_cast<int>(c.mode);
    }
    sub->update_mode = SubViewport::UpdateMode::Always;
    sub->set_size({320, 200});
    frame();
    EXPECT_EQ(sub->stats().opaque_draws, 1);
    EXPECT_EQ(sub->texture()->width(), 320);
    EXPECT_EQ(sub->texture()->height(), 200);
    EXPECT_TRUE(sub->texture()->_render_target);
}

TEST_F(RenderWorldTest, BodiesDrawBetweenStepsAndSnapAfterAReset) {
    auto* body = add_box({0, 0, 0});
    tree.advance_frame(1.0 / 60.0);  // one step: the body has a previous transform now
    body->set_position({1, 0, 0});
    ASSERT_NEAR(body->interpolated_global_transform(0.5).origin.x, 0.5f, 1e-5f);
    ViewSetup v = RenderWorld::make_view(*camera, {800, 600}, 0.5);
    DrawList list;
    world().build_draw_list(v, 0.5, list);
    EXPECT_NEAR(list.opaque.at(0).model[3].x, 0.5f, 1e-5f);
    body->reset_physics_interpolation();
    world().build_draw_list(v, 0.5, list);
    EXPECT_NEAR(list.opaque.at(0).model[3].x, 1.0f, 1e-5f);
    // Added and placed since the last step: drawn where it is, not sliding in from the origin.
    auto* fresh = add_box({0, 0, 0});
    fresh->set_position({-2, 0, 0});
    world().build_draw_list(v, 0.0, list);
    bool found = false;
    for (const auto& d : list.opaque)
        if (d.owner == fresh) {
            found = true;
            EXPECT_NEAR(d.model[3].x, -2.0f, 1e-5f);
        }
    EXPECT_TRUE(found);
}

// Parts moved every frame switch their own interpolation off; they must still ride on the
// interpolated body that carries them, or they would run a step ahead of it.
TEST_F(RenderWorldTest, UninterpolatedPartsRideOnTheirInterpolatedBody) {
    auto* body = root->make_child<Node3D>("Body");
    auto* part = body->make_child<MeshInstance3D>(box_mesh(), nullptr);
    part->set_position({0, 1, 0});
    part->set_physics_interpolated(false);
    auto* loose = root->make_child<MeshInstance3D>(box_mesh(), nullptr);  // no interpolated parent
    loose->set_physics_interpolated(false);
    tree.advance_frame(1.0 / 60.0);
    body->set_position({1, 0, 0});
    part->set_position({0, 2, 0});  // its own move this frame shows at once
    loose->set_position({-1, 0, 0});
    ViewSetup v = RenderWorld::make_view(*camera, {800, 600}, 0.25);
    DrawList list;
    world().build_draw_list(v, 0.25, list);
    int seen = 0;
    for (const auto& d : list.opaque) {
        if (d.owner == part) {
            EXPECT_NEAR(d.model[3].x, 0.25f, 1e-5f);
            EXPECT_NEAR(d.model[3].y, 2.0f, 1e-5f);
            ++seen;
        }
        if (d.owner == loose) {
            EXPECT_NEAR(d.model[3].x, -1.0f, 1e-5f);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(RenderWorldTest, TheLastEnvironmentEnteredWinsAndLeavingRestoresTheOneBefore) {
    auto* day = root->make_child<WorldEnvironment>();
    auto* night = root->make_child<WorldEnvironment>();
    EXPECT_EQ(world().environment(), night->environment);
    root->remove_child(night);
    EXPECT_EQ(world().environment(), day->environment);
    root->remove_child(day);
    EXPECT_EQ(world().environment(), nullptr);
}

TEST_F(RenderWorldTest, SpritesAndLabelsBuildTheirQuads) {
    auto* sprite = root->make_child<Sprite3D>();
    sprite->texture = make_texture(make_image(64, 32, 4, {255, 255, 255, 255}));
    sprite->pixel_size = 0.01f;
    sprite->additive = true;
    DrawList list = draw();
    ASSERT_EQ(list.transparent.size(), 1u);
    const AABB box = sprite->local_aabb();
    EXPECT_NEAR(box.size.x, 0.64f, 1e-5f);
    EXPECT_NEAR(box.size.y, 0.32f, 1e-5f);
    EXPECT_NEAR(box.position.x, -0.32f, 1e-5f);  // centred
    const auto* mat = static_cast<const StandardMaterial3D*>(list.transparent[0].material);
    EXPECT_EQ(mat->blend_mode, BlendMode::Add);
    sprite->region_enabled = true;
    sprite->region_rect = {0, 0, 16, 16};
    draw();
    EXPECT_NEAR(sprite->local_aabb().size.x, 0.16f, 1e-5f);
    EXPECT_NEAR(sprite->_mesh()->surface(0).arrays.uvs[1].x, 0.25f, 1e-6f);
    root->remove_child(sprite);

    auto* label = root->make_child<Label3D>();
    label->text = "HI";
    label->no_depth_test = true;
    label->render_priority = 3;
    label->outline_render_priority = 2;
    list = draw();
    // Outline and fill, both transparent, the outline first by its lower priority.
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_EQ(list.transparent[0].priority, 2);
    EXPECT_EQ(list.transparent[1].priority, 3);
    EXPECT_TRUE(static_cast<const StandardMaterial3D*>(list.transparent[1].material)->no_depth_test);
    // The default font: one quad per visible glyph, fill and outline, textured from its atlases.
    auto quads = [&](int surface) { return label->_mesh()->surface(surface).arrays.positions.size() / 4; };
    EXPECT_EQ(quads(1), 2u);
    EXPECT_EQ(quads(0), 2u);
    EXPECT_NE(label->_fill_material()->albedo_texture, nullptr);
    EXPECT_NE(label->_outline_material()->albedo_texture, nullptr);
    const float one_line = label->local_aabb().size.x;
    EXPECT_GT(one_line, 0.0f);
    label->text = "HI HI";
    draw();
    EXPECT_EQ(quads(1), 4u);
    // Two words and a space: wider than one word and a half (the outline pads each end once).
    EXPECT_GT(label->local_aabb().size.x, one_line * 1.5f);
    // Centred lines: the short second line starts right of the first one's start.
    label->text = "HIHIHI\nI";
    draw();
    const auto& pos = label->_mesh()->surface(1).arrays.positions;
    ASSERT_EQ(pos.size() / 4, 7u);
    EXPECT_GT(pos[6 * 4].x, pos[0].x + 0.05f);

    // No font at all: the block font draws the text as cells.
    Label3D::set_layout_function(
        [](const std::string&, int, int, const std::string&, Label3D::Layout&) { return false; });
    label->text = "HI";
    draw();
    EXPECT_EQ(quads(1), 11u + 9u);  // the lit cells of H and I
    EXPECT_EQ(label->_fill_material()->albedo_texture, nullptr);
    Label3D::set_layout_function(nullptr);
}

TEST_F(RenderWorldTest, NullRendererCountsTheTestSceneAndHasNoPixels) {
    tree.clear_root();
    auto scene = render_test::build_test_scene(tree);
    frame();
    const RenderStats& s = stats();
    EXPECT_GE(s.visible_instances, 8);
    EXPECT_GE(s.opaque_draws, 6);       // floor, boxes, red box, toon and its outline
    EXPECT_GE(s.transparent_draws, 3);  // decal, glow, label
    EXPECT_GT(s.shadow_draws, 0);
    EXPECT_EQ(s.canvas_commands, 3);
    EXPECT_GE(s.canvas_draw_calls, 1);
    EXPECT_EQ(scene.left->texture()->_render_count, 1u);
    EXPECT_GT(scene.left->stats().draw_calls, 0);
    EXPECT_FALSE(renderer->capture_frame());
    LogCapture log;
    EXPECT_FALSE(renderer->save_screenshot(std::string(VANTREL_BINARY_DIR) + "/never.png"));
    EXPECT_TRUE(log.contains("no frame"));
}

TEST(RenderValuesTest, ShadowSizesLightFalloffAndFilmicCurve) {
    RenderWorld w;
    const std::pair<int, int> sizes[] = {{0, 1024},    {1024, 1024}, {2000, 2048},
                                         {3000, 2048}, {4096, 4096}, {1 << 30, 4096}};
    for (auto [asked, got] : sizes) {
        w.set_directional_shadow_size(asked);
        EXPECT_EQ(w.directional_shadow_size(), got) << asked;
    }
    EXPECT_FLOAT_EQ(light_distance_falloff(0.0f, 5.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(light_distance_falloff(2.5f, 5.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(light_distance_falloff(2.5f, 5.0f, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(light_distance_falloff(5.0f, 5.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(light_distance_falloff(1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(filmic_tonemap(1.0f, 1.0f), 1.0f);
    EXPECT_NEAR(filmic_tonemap(0.0f, 1.0f), 0.0f, 1e-6f);
    float last = -1;
    for (float x = 0; x < 4; x += 0.25f) {
        const float y = filmic_tonemap(x, 6.0f);
        EXPECT_GT(y, last);
        last = y;
    }
}

// A camera moving by less than a shadow texel must not slide the shadow map under the world (that is
// what makes shadow edges shimmer): a fixed point keeps its place within its texel, and the part of
// the view within reach stays inside the map.
TEST(RenderValuesTest, TheShadowMapMovesInWholeTexels) {
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.6f));
    const glm::vec3 point(3.3f, 0.2f, -7.1f);
    constexpr int SIZE = 1024;
    auto texel_of = [&](const ShadowView& s) {
        glm::vec4 c = s.projection * s.view * glm::vec4(point, 1.0f);
        return (glm::vec2(c) / c.w * 0.5f + 0.5f) * float(SIZE);
    };
    const glm::vec3 forward = glm::normalize(glm::vec3(0, -0.3f, -1));
    const glm::vec2 first = texel_of(directional_shadow_view(sun, {0, 3, 8}, forward, 60.0f, SIZE));
    const glm::vec3 moves[] = {{0.013f, 0, 0}, {0, 0.021f, -0.007f}, {-0.4f, 0.05f, 0.31f}, {2.5f, 0, -1.7f}};
    for (const glm::vec3& m : moves) {
        const glm::vec3 eye = glm::vec3(0, 3, 8) + m;
        const ShadowView s = directional_shadow_view(sun, eye, forward, 60.0f, SIZE);
        const glm::vec2 t = texel_of(s);
        const glm::vec2 shift = t - first;
        EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << m.x << " " << m.y << " " << m.z;
        EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << m.x << " " << m.y << " " << m.z;
        for (float ahead : {1.0f, 30.0f}) {
            glm::vec4 c = s.projection * s.view * glm::vec4(eye + forward * ahead, 1.0f);
            EXPECT_LT(std::abs(c.x / c.w), 1.0f);
            EXPECT_LT(std::abs(c.y / c.w), 1.0f);
            EXPECT_LT(std::abs(c.z / c.w), 1.0f);
        }
    }
}

TEST(RenderShaderTest, ParsesDirectivesAndRefusesMalformedPrograms) {
    auto ok = Shader::from_source(
        "@kind surface\n@options unshaded cull_none blend_add depth_write_off\nuniform vec4 ink_color;\n"
        "uniform sampler2D atlas;\n@vertex\nvoid vertex_main() {}\n@fragment\nvoid fragment_main() { ALBEDO "
        "= ink_color.rgb; }\n");
    ASSERT_TRUE(ok->valid()) << ok->error();
    EXPECT_TRUE(ok->options().unshaded);
    EXPECT_EQ(ok->options().cull, CullMode::Disabled);
    EXPECT_TRUE(ok->options().transparent);
    EXPECT_FALSE(ok->options().depth_write);
    ASSERT_EQ(ok->uniforms().size(), 2u);
    EXPECT_EQ(ok->find_uniform("atlas")->type, "sampler2D");
    ShaderMaterial m(ok);
    EXPECT_TRUE(m.is_transparent());

    const char* bad[] = {
        "uniform float x;\n",                                          // no fragment section
        "@fragment\nvoid main() {}\n",                                 // no fragment_main
        "@options shiny\n@fragment\nvoid fragment_main() {}\n",        // unknown option
        "@kind volume\n@fragment\nvoid fragment_main() {}\n",          // unknown kind
        "@vertex\nvoid v() {}\n@fragment\nvoid fragment_main() {}\n",  // vertex without vertex_main
    };
    for (const char* src : bad)
        EXPECT_FALSE(Shader::from_source(src)->valid()) << src;

    // A name no earlier run of this test in the process has asked for: failures are remembered.
    static int run = 0;
    const std::string missing = "shaders/does_not_exist_" + std::to_string(++run);
    LogCapture log;
    EXPECT_EQ(load_shader(missing), nullptr);
    EXPECT_EQ(load_shader(missing), nullptr);
    EXPECT_EQ(load_shader(missing + ".glsl"), nullptr);  // the same name, already tried
    EXPECT_EQ(log.warnings().size(), 1u);                // one warning, then remembered
    set_resource_root(VANTREL_SOURCE_DIR);
    ShaderPtr stroke = load_shader("shaders/ink_stroke");
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(load_shader("shaders/ink_stroke.glsl"), stroke);  // one program whichever way it is named
}

}  // namespace

// ---------------------------------------------------------------- allocations per frame
// (counted by tests/support/alloc_count.cpp)

namespace {

TEST_F(RenderWorldTest, AFrameThatChangesNothingAllocatesNothing) {
    auto toon = std::make_shared<ToonMaterial>();
    toon->set_outline(0.03f);
    for (int i = 0; i < 50; ++i)
        add_box({i % 10 - 5.0f, 0, -(i / 10) * 2.0f}, i % 3 ? toon : transparent(i % 2));
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->shadow_enabled = true;
    // Static pieces drawn merged, with the sun's shadow box fixed around them (the kept shadow).
    sun->shadow_fit_box = AABB::from_min_max({-20, -1, -20}, {20, 10, 20});
    auto* statics = root->make_child<Node3D>("Statics");
    for (int i = 0; i < 20; ++i)
        statics->make_child<MeshInstance3D>(box_mesh(), toon)->set_position({i - 10.0f, 0, -8});
    root->make_child<StaticBatch3D>()->add_tree(*statics);
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh();
    mm->set_instance_count(200);
    root->make_child<MultiMeshInstance3D>()->multimesh = mm;
    auto* sprite = root->make_child<Sprite3D>();
    sprite->texture = make_texture(make_image(8, 8, 4, {255, 255, 255, 255}));
    sprite->billboard = BillboardMode::Enabled;
    root->make_child<Label3D>()->text = "READY";
    auto* sub = root->make_child<SubViewport>();
    sub->make_child<Camera3D>()->set_position({0, 5, 5});
    // An interface over the view: every kind of canvas command, tessellated again each frame.
    auto& hud = tree.service<Canvas>().layer("hud", 2).list;
    tree.service<Canvas>().layer("under", 1).list.draw_rect(Rect2(0, 0, 50, 50), {0, 0, 0, 1});
    DrawStyleRect panel;
    panel.rect = Rect2(10, 10, 200, 80);
    panel.corner_radii = {8, 8, 8, 8};
    panel.border_widths = {2, 2, 2, 2};
    panel.shadow_size = 4;
    panel.shadow_color = {0, 0, 0, 0.5f};
    hud.draw_style_rect(panel);
    hud.push_clip(Rect2(0, 0, 400, 300));
    hud.push_transform(Transform2D::from_parts({20, 20}, 0.3f, {1, 1}, {10, 10}));
    hud.draw_line({0, 0}, {100, 40}, {1, 1, 1, 1}, 3.0f, true);
    hud.draw_circle({60, 60}, 20, {1, 0, 0, 1});
    DrawArc arc;
    arc.center = {90, 90};
    arc.radius = 30;
    arc.end_angle = 2.0f;
    arc.filled = false;
    arc.width = 4;
    hud.draw_arc(arc);
    hud.draw_polygon(
        DrawPolygon{{{0, 0}, {40, 0}, {20, 10}, {40, 40}, {0, 40}}, {}, {}, nullptr, {0, 1, 0, 1}});
    DrawTextureRect tiles;
    tiles.texture = sprite->texture;
    tiles.rect = Rect2(0, 100, 64, 64);
    tiles.stretch = TextureStretch::Tile;
    hud.draw_texture_rect(tiles);
    DrawGlyphs text;
    text.atlas = sprite->texture;
    text.glyphs = {{Rect2(0, 0, 8, 12), Rect2(0, 0, 1, 1)}, {Rect2(8, 0, 8, 12), Rect2(0, 0, 1, 1)}};
    hud.draw_glyphs(text);
    hud.pop_transform();
    hud.pop_clip();
    for (int i = 0; i < 3; ++i)
        frame();  // storage grows to its size

    auto* mover = add_box({0, 0, 0});
    frame();
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 5; ++i) {
        mover->set_position({0.1f * i, 0, 0});  // moving things is steady state too
        mm->set_instance_color(i, {1, 0, 0, 1});
        renderer->draw_frame(tree, 0.5);
    }
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    EXPECT_GT(stats().draw_calls, 50);
    EXPECT_EQ(stats().canvas_commands, 8);
}

}  // namespace
