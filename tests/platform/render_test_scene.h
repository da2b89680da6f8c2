#pragma once
// The renderer's test scene: a lit floor, boxes, an unshaded red box at the centre of the main view,
// a toon capsule with an outline, a textured decal, an additive billboard, a 3D label, a sun with
// shadows and two split views whose pictures the canvas shows in the top corners.
#include <memory>

#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/render_world.h"

namespace render_test {

using namespace platform;

struct TestScene {
    Camera3D* camera = nullptr;
    MeshInstance3D* red_box = nullptr;
    MeshInstance3D* toon = nullptr;
    MeshInstance3D* decal = nullptr;
    Sprite3D* glow = nullptr;
    Label3D* label = nullptr;
    SubViewport* left = nullptr;
    SubViewport* right = nullptr;
    DirectionalLight3D* sun = nullptr;
};

inline TestScene build_test_scene(SceneTree& tree, glm::ivec2 size = {640, 360}) {
    TestScene s;
    auto* root = tree.set_root(std::make_unique<Node3D>("Root"));
    auto* env = root->make_child<WorldEnvironment>();
    env->environment->background = Environment::Background::Sky;
    env->environment->ambient_color = {0.25f, 0.25f, 0.3f};

    s.sun = root->make_child<DirectionalLight3D>("Sun");
    s.sun->set_transform(Transform3D().looking_at({-0.4f, -1.0f, -0.6f}));
    s.sun->shadow_enabled = true;
    s.sun->energy = 0.9f;

    auto floor_mat = std::make_shared<StandardMaterial3D>();
    floor_mat->albedo_color = {0.55f, 0.6f, 0.5f, 1};
    root->make_child<MeshInstance3D>(plane_mesh({20, 20}), floor_mat, "Floor");

    auto grey = std::make_shared<StandardMaterial3D>();
    grey->albedo_color = {0.7f, 0.7f, 0.75f, 1};
    for (int i = 0; i < 2; ++i) {
        auto* b = root->make_child<MeshInstance3D>(box_mesh({1, 1, 1}), grey, "Box");
        b->set_position({i == 0 ? -2.5f : 2.5f, 0.5f, -1.0f});
    }

    s.red_box = root->make_child<MeshInstance3D>(box_mesh({1, 1, 1}), StandardMaterial3D::unshaded_color({1, 0, 0, 1}),
                                                 "RedBox");
    s.red_box->set_position({0, 0.5f, 0});

    auto toon = std::make_shared<ToonMaterial>();
    toon->albedo_color = {0.3f, 0.5f, 1.0f, 1};
    toon->rim = 0.5f;
    toon->set_outline(0.04f);
    s.toon = root->make_child<MeshInstance3D>(capsule_mesh(0.4f, 1.6f), toon, "Toon");
    s.toon->set_position({-1.3f, 0.8f, 1.0f});

    auto decal = std::make_shared<StandardMaterial3D>();
    decal->shading_mode = ShadingMode::Unshaded;
    decal->transparency = Transparency::Alpha;
    decal->albedo_texture = make_texture(make_gradient_image(64, 64, {{0, {1, 1, 0, 1}}, {1, {1, 0, 1, 0}}},
                                                             GradientFill::Radial, {0.5f, 0.5f}, {1.0f, 0.5f}));
    s.decal = root->make_child<MeshInstance3D>(quad_mesh({1.5f, 1.5f}), decal, "Decal");
    s.decal->set_transform(Transform3D(basis_from_euler({-1.5707963f, 0, 0}), {1.4f, 0.01f, 1.2f}));

    s.glow = root->make_child<Sprite3D>("Glow");
    s.glow->texture = make_texture(make_gradient_image(32, 32, {{0, {0.2f, 0.6f, 1, 1}}, {1, {0, 0, 0, 0}}},
                                                       GradientFill::Radial, {0.5f, 0.5f}, {1.0f, 0.5f}));
    s.glow->additive = true;
    s.glow->billboard = BillboardMode::Enabled;
    s.glow->pixel_size = 0.04f;
    s.glow->set_position({1.5f, 1.6f, 0.5f});

    s.label = root->make_child<Label3D>("Label");
    s.label->text = "VANTREL";
    s.label->font_size = 48;
    s.label->modulate = {1, 0.9f, 0.2f, 1};
    s.label->no_depth_test = true;
    s.label->set_position({0, 2.1f, 0});

    s.camera = root->make_child<Camera3D>("Camera");
    s.camera->set_transform(Transform3D::from_position({0, 3, 8}).looking_at({0, 0.5f, 0}));

    // Split views: two half-size views of the same world, from the left and the right.
    for (int i = 0; i < 2; ++i) {
        auto* sub = root->make_child<SubViewport>(i == 0 ? "Left" : "Right");
        sub->set_size({size.x / 4, size.y / 4});
        auto* cam = sub->make_child<Camera3D>();
        cam->set_transform(Transform3D::from_position({i == 0 ? -6.0f : 6.0f, 4, 5}).looking_at({0, 0.5f, 0}));
        (i == 0 ? s.left : s.right) = sub;
    }
    tree.service<RenderWorld>().main_viewport().set_size(size);

    auto& layer = tree.service<Canvas>().layer("split", 1);
    layer.list.clear();
    DrawTextureRect a;
    a.texture = s.left->texture();
    a.rect = Rect2(4, 4, size.x / 4.0f, size.y / 4.0f);
    layer.list.draw_texture_rect(a);
    a.texture = s.right->texture();
    a.rect = Rect2(size.x - 4 - size.x / 4.0f, 4, size.x / 4.0f, size.y / 4.0f);
    layer.list.draw_texture_rect(a);
    layer.list.draw_rect_outline(Rect2(4, 4, size.x / 4.0f, size.y / 4.0f), {1, 1, 1, 1}, 2.0f);
    return s;
}

}  // namespace render_test
