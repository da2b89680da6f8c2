/*
 * Builds small box models in memory, runs them through WeaponRoster and checks the fitted weapon
 * that comes out. build_melee gets its model from the loader in WorldLooks, which the fixture
 * replaces, so those tests read no model file. The lower-level tests call find_meshes themselves
 * and pass its list to mesh_bounds, fit_model or _shaft_centre. The list points at instances
 * inside the model tree, so the model must stay alive while the list is read. One last test does
 * the same with a real imported file.
 */
#include <gtest/gtest.h>

#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"
#include "platform/anim/model_scene.h"
#include "platform/assets/image.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace {

using namespace vantrel;
using platform::Transform3D;

// A model tree in memory: a group node (moved and turned) holding one box mesh.
std::unique_ptr<platform::Node> box_model(const glm::vec3& size, const Transform3D& group_xf = {}) {
    // The root gets no transform of its own, so group_xf alone decides where "Blade" ends up.
    auto root = std::make_unique<platform::Node3D>("Model");
    auto* group = root->make_child<platform::Node3D>("Group");
    group->set_transform(group_xf);
    group->make_child<platform::MeshInstance3D>(platform::box_mesh(size), nullptr, "Blade");
    return root;
}

class WeaponFittingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads model_size at each call, not at set-up, so a test can change the size just before
        // it builds. A size of 0 in x returns null, as for a model that cannot be found.
        looks.model_loader = [this](const std::string&) {
            return model_size.x > 0 ? box_model(model_size) : nullptr;
        };
    }
    glm::vec3 model_size{3.0f, 0.1f, 0.4f};
    WorldLooks looks;
};

TEST_F(WeaponFittingTest, TipDistancesOfTheBlades) {
    // The same 3-unit box is used for all three, so the different distances come from the roster
    // entries and not from the model.
    const struct {
        const char* id;
        float tip;
    } cases[] = {{"katana", 1.245f}, {"demon", 1.445f}, {"scythe", 1.56f}};
    for (const auto& c : cases) {
        MeleeBuild b = WeaponRoster::build_melee(WeaponRoster::get_entry(c.id), glm::vec4(1), looks);
        EXPECT_NEAR(b.tip_distance, c.tip, 1e-5) << c.id;
        EXPECT_EQ(b.root->name(), std::string("Weapon_") + c.id);
        EXPECT_EQ(b.ink_materials.size(), 1u);
    }
}

TEST_F(WeaponFittingTest, ScaleAndOutlineWidthFollowTheModelUnits) {
    // A copy, so the changed length below does not reach the roster or other tests.
    WeaponEntry e = WeaponRoster::get_entry("katana");
    e.length = 1.5f;
    const MeleeBuild b = WeaponRoster::build_melee(e, glm::vec4(1), looks);
    // Has to stop the test on failure, since child(0) is read next.
    ASSERT_EQ(b.root->child_count(), 1u);
    auto* inst = dynamic_cast<platform::MeshInstance3D*>(b.root->child(0));
    ASSERT_NE(inst, nullptr);
    // The box is 3 units long and the entry asks for 1.5, so the scale is 1.5 / 3 = 0.5.
    EXPECT_NEAR(glm::length(inst->transform().basis[0]), 0.5f, 1e-5);
    // The outline hull hangs under the blade and so takes on its 0.5 scale. Its width is counted
    // in model units: 0.022 there comes to 0.011 after scaling.
    auto* hull = dynamic_cast<platform::MeshInstance3D*>(inst->child(0));
    ASSERT_NE(hull, nullptr);
    EXPECT_FALSE(hull->cast_shadow);
    EXPECT_TRUE(inst->cast_shadow);
    auto outline = std::dynamic_pointer_cast<platform::ShaderMaterial>(hull->material_override);
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(outline->shader_parameter_float("width"), 0.022f, 1e-6);
    EXPECT_EQ(inst->mesh, hull->mesh);  // shared, not copied
}

TEST_F(WeaponFittingTest, HandleAtMaxPointsTheBladeTowardSmallerX) {
    WeaponEntry e = WeaponRoster::get_entry("demon");
    std::vector<FoundMesh> meshes;
    auto model = box_model(model_size);
    WeaponRoster::find_meshes(model.get(), Transform3D::identity(), meshes);
    // The axes are ranked by the box's size (3.0, 0.1, 0.4): x is the longest, y the thinnest and
    // z the one between.
    const auto fit = WeaponRoster::fit_model(e, meshes);
    EXPECT_EQ(fit.long_axis, 0);
    EXPECT_EQ(fit.thin_axis, 1);
    EXPECT_EQ(fit.wide_axis, 2);
    // The handle is at the large-x end, so the blade runs toward -x in the model and must be
    // turned to +x. Normalized because the placement also scales. A half turn about y would do
    // this too but would reverse z, which the last check rules out.
    const glm::vec3 dir = glm::normalize(fit.placement.xform_dir({-1, 0, 0}));
    EXPECT_NEAR(dir.x, 1.0f, 1e-5);
    // The grip (8%... here 15% from the handle end at x = +1.5) lands on the origin.
    const glm::vec3 grip = fit.placement.xform({1.5f - 3.0f * e.grip, 0, 0});
    EXPECT_NEAR(glm::length(grip), 0.0f, 1e-4);
    // The edge side (+z, edge 1) stays +z.
    EXPECT_GT(fit.placement.xform_dir({0, 0, 1}).z, 0.0f);
}

TEST_F(WeaponFittingTest, NeonLookPicksTheInkLookParameter) {
    for (bool neon : {false, true}) {
        // The look is read when the weapon is built, so it must be set before build_melee.
        looks.neon_look = neon;
        const MeleeBuild b =
            WeaponRoster::build_melee(WeaponRoster::get_entry("scythe"), glm::vec4(0.2f, 0.4f, 1, 1), looks);
        auto body = std::dynamic_pointer_cast<platform::ShaderMaterial>(b.ink_materials.at(0));
        ASSERT_NE(body, nullptr);
        // The -1 is the value given for a parameter that is not set, so a missing ink_look cannot
        // pass for the neon look's 0.
        EXPECT_EQ(body->shader_parameter_float("ink_look", -1), neon ? 0.0f : 1.0f);
    }
}

TEST_F(WeaponFittingTest, UnusableModelsGiveTheFallback) {
    model_size = {0, 0, 0};  // the loader finds nothing
    // With no model the build still returns a named root, but one without children or ink
    // materials, and a fixed tip distance.
    MeleeBuild b = WeaponRoster::build_melee(WeaponRoster::get_entry("katana"), glm::vec4(1), looks);
    EXPECT_FLOAT_EQ(b.tip_distance, 1.4f);
    EXPECT_TRUE(b.ink_materials.empty());
    EXPECT_EQ(b.root->child_count(), 0u);

    // The second unusable kind: a model that loads but holds no mesh. It must end in the same
    // fallback as a null model.
    looks.model_loader = [](const std::string&) {
        return std::make_unique<platform::Node3D>("Empty");
    };
    b = WeaponRoster::build_melee(WeaponRoster::get_entry("katana"), glm::vec4(1), looks);
    EXPECT_FLOAT_EQ(b.tip_distance, 1.4f);
    EXPECT_EQ(b.root->name(), "Weapon_katana");
}

TEST(WeaponMeshes, SearchAccumulatesTransformsAndBoundsGrow) {
    Transform3D moved = Transform3D::from_position({10, 0, 0});
    auto model = box_model({2, 2, 2}, moved);
    auto* second =
        model->make_child<platform::MeshInstance3D>(platform::box_mesh({1, 1, 1}), nullptr, "Guard");
    second->set_transform(Transform3D::from_position({0, 5, 0}));
    std::vector<FoundMesh> meshes;
    WeaponRoster::find_meshes(model.get(), Transform3D::identity(), meshes);
    ASSERT_EQ(meshes.size(), 2u);
    // The group was added to the model before "Guard", so its mesh is found first.
    EXPECT_EQ(meshes[0].instance->name(), "Blade");
    EXPECT_EQ(meshes[0].transform.origin, glm::vec3(10, 0, 0));
    // Blade spans x 9 to 11 and y -1 to 1; Guard spans x -0.5 to 0.5 and y 4.5 to 5.5. The box
    // around both runs from (-0.5, -1, -1) to (11, 5.5, 1).
    const auto box = WeaponRoster::mesh_bounds(meshes);
    EXPECT_EQ(box.position, glm::vec3(-0.5f, -1, -1));
    EXPECT_EQ(box.end(), glm::vec3(11, 5.5f, 1));
    // No meshes must give a zero box at the origin, not the inverted limits a running minimum and
    // maximum would start from.
    const auto empty = WeaponRoster::mesh_bounds({});
    EXPECT_EQ(empty.position, glm::vec3(0));
    EXPECT_EQ(empty.size, glm::vec3(0));
}

TEST(WeaponMeshes, ShaftCentreMovesOnlyAcrossTheLongAxis) {
    // A shaft offset to y = 2, z = -1 in a model long along x.
    auto model = box_model({4, 0.2f, 0.2f}, Transform3D::from_position({0, 2, -1}));
    std::vector<FoundMesh> meshes;
    WeaponRoster::find_meshes(model.get(), Transform3D::identity(), meshes);
    // The box has vertices only at its ends (x = +-2): the narrow bands find none, the widest (8 x 0.3) does.
    const glm::vec3 c = WeaponRoster::_shaft_centre(meshes, {1.0f, 0, 0}, 0, 0.3f);
    EXPECT_NEAR(c.x, 1.0f, 1e-6);
    EXPECT_NEAR(c.y, 2.0f, 1e-5);
    EXPECT_NEAR(c.z, -1.0f, 1e-5);
    // Nothing near at all: unchanged.
    const glm::vec3 far = WeaponRoster::_shaft_centre(meshes, {40.0f, 7, 7}, 0, 0.3f);
    // The nearest vertices are 38 away along x, so the point comes back exactly as given.
    EXPECT_EQ(far, glm::vec3(40, 7, 7));
}

// What the platform's model loader gives for a real file: the meshes of the node tree with their
// placements (tests/platform/fixtures/anim_rig.fbx: a skinned "Body" and a "Prop" cube 1 m up).
TEST(WeaponMeshes, ImportedModelsGiveTheirMeshesAndPlacements) {
    // Must come before the load, whose path is relative to this root.
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    std::unique_ptr<platform::Node> model = platform::instantiate_model("tests/platform/fixtures/anim_rig.fbx");
    ASSERT_NE(model, nullptr);
    std::vector<FoundMesh> meshes;
    WeaponRoster::find_meshes(model.get(), Transform3D::identity(), meshes);
    ASSERT_EQ(meshes.size(), 2u);
    // Does not rely on the order of the imported meshes. The second is taken without looking at
    // its name, so the next line confirms it.
    const FoundMesh* prop = meshes[0].instance->name() == "Prop" ? &meshes[0] : &meshes[1];
    EXPECT_EQ(prop->instance->name(), "Prop");
    EXPECT_LT(glm::length(prop->transform.origin - glm::vec3(0.4f, 1.0f, 0.0f)), 1e-4f);
    // Bounds of the prop alone, so the skinned body cannot widen the 0.2 cube.
    const auto box = WeaponRoster::mesh_bounds({*prop});
    EXPECT_LT(glm::length(box.size - glm::vec3(0.2f)), 1e-4f);
}

}  // namespace
