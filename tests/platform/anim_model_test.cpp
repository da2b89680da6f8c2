// Models read through Assimp. tests/platform/fixtures/anim_rig.fbx is made in Blender by
// make_anim_rig.py beside it (its bones, boxes, materials and clips are described there); the numbers
// below come from that script, in Blender metres turned Y-up: Blender (x, y, z) is (x, z, -y) here.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "platform/anim/clip_player.h"
#include "platform/anim/model_scene.h"
#include "platform/anim_test_rig.h"
#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/render/camera3d.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/visual_instance.h"
#include "support/temp_dir.h"

using namespace platform;
using anim_test::near3;

namespace {

const std::string RIG = "tests/platform/fixtures/anim_rig.fbx";

class ModelImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_resource_root(VANTREL_SOURCE_DIR);
        root_ = tree_.set_root(std::make_unique<Node3D>("World"));
    }
    // An instance of the rig, in the tree.
    Node* instance() {
        std::unique_ptr<Node> model = instantiate_model(RIG);
        if (!model) return nullptr;
        return root_->add_child(std::move(model));
    }
    SceneTree tree_;
    Node3D* root_ = nullptr;
};

TEST_F(ModelImportTest, KeepsTheNodeTreeAndItsNames) {
    Node* model = instance();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "RootNode");
    auto* skeleton = model->get_node_as<Skeleton3D>("Armature");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_NE(model->get_node_as<MeshInstance3D>("Body"), nullptr);
    EXPECT_NE(model->get_node_as<MeshInstance3D>("Armature/Prop"), nullptr);
    EXPECT_NE(model->get_node_as<ClipPlayer>("ClipPlayer"), nullptr);

    struct BoneCase {
        const char* name;
        const char* parent;
        glm::vec3 model_position;  // where the bone starts, in the model's space (metres, y up)
    };
    const BoneCase bones[] = {
        {"Hips", "", {0, 1.0f, 0}},
        {"Spine", "Hips", {0, 1.2f, 0}},
        {"Head", "Spine", {0, 1.6f, 0}},  // weights no vertex: a bone all the same
        {"rig:RightArm", "Spine", {-0.2f, 1.5f, 0}},
        {"rig:RightForeArm", "rig:RightArm", {-0.5f, 1.5f, 0}},
        {"rig:RightHand", "rig:RightForeArm", {-0.8f, 1.5f, 0}},
    };
    EXPECT_EQ(skeleton->bone_count(), 6);
    const Transform3D to_model = Transform3D(skeleton->transform());
    for (const BoneCase& b : bones) {
        SCOPED_TRACE(b.name);
        const int i = skeleton->find_bone(b.name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(skeleton->bone_name(skeleton->bone_parent(i)), b.parent);
        EXPECT_TRUE(near3(to_model.xform(skeleton->bone_global_rest(i).origin), b.model_position, 1e-3f));
        EXPECT_TRUE(near3(to_model.xform(skeleton->bone_global_pose(i).origin), b.model_position, 1e-3f));
    }
    // Rest poses are relative to the parent bone: the spine starts 0.2 m along the hips.
    EXPECT_NEAR(glm::length(skeleton->bone_rest(skeleton->find_bone("Spine")).origin), 0.2f, 1e-4f);
    EXPECT_NEAR(glm::length(skeleton->bone_rest(skeleton->find_bone("rig:RightForeArm")).origin), 0.3f, 1e-4f);
}

TEST_F(ModelImportTest, SurfacesKeepMaterialNamesBoxesAndNormalisedWeights) {
    Node* model = instance();
    ASSERT_NE(model, nullptr);
    auto* body = model->get_node_as<MeshInstance3D>("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->mesh, nullptr);
    ASSERT_EQ(body->mesh->surface_count(), 2);
    std::set<std::string> names;
    for (int i = 0; i < 2; ++i) {
        names.insert(body->mesh->surface(i).name);
        EXPECT_EQ(body->mesh->surface_material(i)->resource_name, body->mesh->surface(i).name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"BodyMat", "SkinMat"}));

    // The arm surface spans x -0.9 .. -0.2 and sits around 1.5 m up, in the model's space.
    const int arm = body->mesh->find_surface("SkinMat");
    ASSERT_GE(arm, 0);
    const AABB box = body->mesh->surface(arm).aabb.transformed(body->transform());
    EXPECT_NEAR(box.position.x, -0.9f, 1e-3f);
    EXPECT_NEAR(box.position.x + box.size.x, -0.2f, 1e-3f);
    EXPECT_NEAR(box.position.y + box.size.y * 0.5f, 1.5f, 1e-3f);

    auto* skeleton = model->get_node_as<Skeleton3D>("Armature");
    ASSERT_EQ(skeleton->bound_mesh_count(), 1u);
    ASSERT_FALSE(body->bone_palette.empty());
    for (int s = 0; s < 2; ++s) {
        const SurfaceArrays& a = body->mesh->surface(s).arrays;
        ASSERT_EQ(a.bone_weights.size(), a.positions.size());
        for (size_t v = 0; v < a.positions.size(); ++v) {
            const glm::vec4 w = a.bone_weights[v];
            EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f);
            EXPECT_NEAR(w.x, 1.0f, 1e-5f);  // each box is weighted wholly to its bone
        }
    }
    // The palette is the identity in the bind pose: the file's binds agree with its rest pose.
    tree_.advance_frame(1.0 / 60.0);
    skeleton->mark_pose_dirty();
    tree_.advance_frame(1.0 / 60.0);
    for (const glm::mat4& m : body->bone_palette)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::length(m[c] - glm::mat4(1.0f)[c]), 0.0f, 1e-4f);

    // The prop draws with no weights at all and still loads.
    auto* prop = model->get_node_as<MeshInstance3D>("Armature/Prop");
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->mesh->surface_count(), 1);
    EXPECT_EQ(prop->mesh->surface(0).name, "PropMat");
    EXPECT_TRUE(prop->mesh->surface(0).arrays.bone_indices.empty());
}

TEST_F(ModelImportTest, ClipsKeepNamesLengthsAndKeys) {
    Node* model = instance();
    ASSERT_NE(model, nullptr);
    auto* player = model->get_node_as<ClipPlayer>("ClipPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->clip_names(), (std::vector<std::string>{"Armature|Idle", "Armature|Wave"}));
    ClipPtr wave = player->find_clip("Armature|Wave");
    ClipPtr idle = player->find_clip("Armature|Idle");
    ASSERT_TRUE(wave && idle);
    EXPECT_NEAR(wave->length, 1.0, 1e-3);  // frames 1 to 25 at 24 a second
    EXPECT_NEAR(idle->length, 0.5, 1e-3);
    const int arm = wave->find_track("Armature:rig:RightArm", TrackType::Rotation);
    ASSERT_GE(arm, 0);
    EXPECT_EQ(wave->track(arm).key_count(), 25);  // baked every frame
    EXPECT_NEAR(wave->track(arm).key(24).time, 1.0, 1e-3);
    EXPECT_GE(wave->find_track("Armature:Hips", TrackType::Position), 0);
}

TEST_F(ModelImportTest, PlayingAClipMovesTheBonesAsKeyed) {
    Node* model = instance();
    ASSERT_NE(model, nullptr);
    auto* player = model->get_node_as<ClipPlayer>("ClipPlayer");
    auto* skeleton = model->get_node_as<Skeleton3D>("Armature");
    ASSERT_TRUE(player && skeleton);
    const int hand = skeleton->find_bone("rig:RightHand");
    auto hand_in_model = [&] { return Transform3D(skeleton->transform()).xform(skeleton->bone_global_pose(hand).origin); };
    ASSERT_TRUE(player->play("Armature|Wave"));
    // Half way: the arm has turned 45 degrees down about the shoulder (0.6 m from the hand's start)
    // and the hips have risen 0.05 m.
    AnimationWorld::of(tree_).update(0.5);
    const float r = 0.6f * std::sqrt(0.5f);
    EXPECT_TRUE(near3(hand_in_model(), {-0.2f - r, 1.5f - r + 0.05f, 0}, 2e-3f));
    // At the end the arm hangs straight down, the hips 0.1 m up; the clip plays once and stops.
    AnimationWorld::of(tree_).update(0.6);
    EXPECT_TRUE(near3(hand_in_model(), {-0.2f, 1.5f - 0.6f + 0.1f, 0}, 2e-3f));
    EXPECT_FALSE(player->is_playing());
    // The hand box's vertices follow through the palette: its centre, 0.05 m beyond the hand's start,
    // hangs below the hand.
    tree_.advance_frame(1.0 / 60.0);
    auto* body = model->get_node_as<MeshInstance3D>("Body");
    const int skin_surface = body->mesh->find_surface("SkinMat");
    const SurfaceArrays& a = body->mesh->surface(skin_surface).arrays;
    glm::vec3 centre(0.0f);
    int n = 0;
    for (size_t v = 0; v < a.positions.size(); ++v) {
        const glm::vec3 p = body->transform().xform(a.positions[v]);
        if (std::abs(p.z) > 0.055f) {  // the hand box, the only one 0.12 m deep
            const glm::mat4& m = body->bone_palette[a.bone_indices[v].x];
            centre += body->transform().xform(glm::vec3(m * glm::vec4(a.positions[v], 1.0f)));
            ++n;
        }
    }
    ASSERT_EQ(n, 24);  // each corner three times, once for each face it meets
    EXPECT_TRUE(near3(centre / float(n), {-0.2f, 1.5f - 0.65f + 0.1f, 0}, 2e-3f));
}

// Headless, the null renderer's world draws the skinned body with the skeleton's palette, so tests
// see the pose the GPU would be given.
TEST_F(ModelImportTest, TheDrawListCarriesThePaletteWithoutAGpu) {
    Node* model = instance();
    ASSERT_NE(model, nullptr);
    auto* camera = root_->make_child<Camera3D>("Camera");
    camera->set_transform(Transform3D::from_position({0, 1.2f, 3}).looking_at({0, 1.2f, 0}));
    auto* body = model->get_node_as<MeshInstance3D>("Body");
    model->get_node_as<ClipPlayer>("ClipPlayer")->play("Armature|Wave");
    std::unique_ptr<Renderer> renderer = make_null_renderer();
    tree_.advance_frame(0.5);
    renderer->draw_frame(tree_, 1.0);
    RenderWorld& world = tree_.service<RenderWorld>();
    DrawList list;
    world.build_draw_list(RenderWorld::make_view(*camera, {640, 360}, 1.0), 1.0, list);
    int skinned = 0;
    for (const DrawItem& d : list.opaque)
        if (d.owner == body) {
            ASSERT_EQ(d.bones, &body->bone_palette);
            ++skinned;
        }
    EXPECT_EQ(skinned, 2);  // both surfaces
    // Half way through the wave the hand's palette entry is no longer the identity.
    float moved = 0.0f;
    for (const glm::mat4& m : body->bone_palette) moved = std::max(moved, glm::length(glm::vec3(m[3])));
    EXPECT_GT(moved, 0.1f);
}

TEST_F(ModelImportTest, InstancesShareResourcesButNotTheirLibraries) {
    Node* a = instance();
    Node* b = instance();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_node_as<MeshInstance3D>("Body")->mesh, b->get_node_as<MeshInstance3D>("Body")->mesh);
    auto* pa = a->get_node_as<ClipPlayer>("ClipPlayer");
    auto* pb = b->get_node_as<ClipPlayer>("ClipPlayer");
    EXPECT_EQ(pa->find_clip("Armature|Wave"), pb->find_clip("Armature|Wave"));
    pa->library("")->add_clip("extra", std::make_shared<Clip>());
    EXPECT_FALSE(pb->has_clip("extra"));
    EXPECT_EQ(load_model(RIG), load_model(RIG));
}

TEST_F(ModelImportTest, MissingAndUnreadableFilesGiveNothingAndOneWarning) {
    test_support::TempDir dir("vantrel_models");
    const std::string broken = dir.file("broken.fbx");
    std::ofstream(broken) << "this is no model at all";
    for (const std::string& path : {std::string("assets/no/such/model.fbx"), broken}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(instantiate_model(path), nullptr);
        EXPECT_EQ(instantiate_model(path), nullptr);
        EXPECT_EQ(log.warnings().size(), 1u);
    }
}

// Files read in the background: get() waits for them and answers as a read of its own would, a
// missing file still warns once, and a second preload of the same paths reads nothing again.
TEST_F(ModelImportTest, PreloadedFilesAnswerAsReadOnesAndWarnOnce) {
    ModelCache cache;
    const std::string missing = "assets/no/such/preloaded.fbx";
    LogCapture log;
    cache.preload_async({RIG, missing, RIG});
    cache.preload_async({RIG});
    ModelScenePtr rig = cache.get(RIG);
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->data().bones.size(), load_model(RIG)->data().bones.size());
    EXPECT_EQ(rig->clips()->size(), load_model(RIG)->clips()->size());
    EXPECT_EQ(cache.get(missing), nullptr);
    cache.preload({RIG, missing});
    EXPECT_EQ(cache.get(RIG), rig);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(log.warnings().size(), 1u);
    // Clearing while files are still being read waits for them first.
    cache.preload_async({"tests/platform/fixtures/anim_rig.fbx", "assets/character/mixamo/character.fbx"});
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// A model made in code: a chain of `bones` bones, one skinned mesh with a vertex on every bone and
// a mesh in the same node without weights.
ImportedModel chain_model(int bones) {
    ImportedModel m;
    m.nodes.push_back(ImportedNode{"Root", -1, {}, {}, -1});
    m.nodes.push_back(ImportedNode{"Armature", 0, {}, {}, -1});
    m.nodes.push_back(ImportedNode{"Body", 0, {}, {0, 1}, -1});
    m.skeleton_node = 1;
    ImportedMesh skinned;
    skinned.name = "Skinned";
    skinned.material_name = "Skin";
    ImportedMesh plain;
    plain.name = "Plain";
    plain.material_name = "Cloth";
    for (int i = 0; i < bones; ++i) {
        const int node = static_cast<int>(m.nodes.size());
        m.nodes.push_back(ImportedNode{"b" + std::to_string(i), i == 0 ? 1 : node - 1, Transform3D::from_position({0, 0.1f, 0}), {}, i});
        m.bones.push_back(ImportedBone{"b" + std::to_string(i), i - 1, node, Transform3D::from_position({0, 0.1f, 0})});
        skinned.bones.push_back("b" + std::to_string(i));
        skinned.inverse_binds.push_back(glm::mat4(1.0f));
        skinned.arrays.positions.push_back({0, 0.1f * i, 0});
        skinned.arrays.bone_indices.push_back(glm::u16vec4(static_cast<uint16_t>(i), 0, 0, 0));
        skinned.arrays.bone_weights.push_back({1, 0, 0, 0});
    }
    for (int i = 0; i + 2 < bones; i += 3)
        for (int k = 0; k < 3; ++k) skinned.arrays.indices.push_back(static_cast<uint32_t>(i + k));
    plain.arrays.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.meshes.push_back(skinned);
    m.meshes.push_back(plain);
    return m;
}

TEST(ModelSceneTest, TooManyBonesAndSurfacesWithoutWeightsStillLoad) {
    ModelScene scene(chain_model(130), "chain");
    std::unique_ptr<Node> model = scene.instantiate();
    ASSERT_NE(model, nullptr);
    auto* skeleton = model->get_node_as<Skeleton3D>("Armature");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->bone_count(), 130);
    auto* body = model->get_node_as<MeshInstance3D>("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->mesh->surface_count(), 2);
    // What does not fit is said: influences past the renderer's palette, and the unweighted mesh.
    bool told_palette = false, told_plain = false;
    for (const std::string& note : scene.notes()) {
        told_palette |= note.find("past the first 128") != std::string::npos;
        told_plain |= note.find("'Plain' has no bone weights") != std::string::npos;
    }
    EXPECT_TRUE(told_palette);
    EXPECT_TRUE(told_plain);
    // Every influence left points inside the palette, weights still sum to 1.
    for (int s = 0; s < 2; ++s) {
        const SurfaceArrays& a = body->mesh->surface(s).arrays;
        ASSERT_EQ(a.bone_indices.size(), a.positions.size());
        for (size_t v = 0; v < a.positions.size(); ++v) {
            for (int k = 0; k < 4; ++k) EXPECT_LT(a.bone_indices[v][k], MeshInstance3D::MAX_BONES);
            const glm::vec4 w = a.bone_weights[v];
            EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f);
        }
    }
    // The unweighted mesh follows the skeleton node: its palette entry is the identity at rest.
    SceneTree tree;
    Node* root = tree.set_root(std::move(model));
    tree.advance_frame(1.0 / 60.0);
    body = root->get_node_as<MeshInstance3D>("Body");
    const int plain = body->mesh->find_surface("Cloth");
    const glm::mat4& m = body->bone_palette[body->mesh->surface(plain).arrays.bone_indices[0].x];
    EXPECT_TRUE(near3(glm::vec3(m * glm::vec4(1, 0, 0, 1)), {1, 0, 0}));
}

}  // namespace

namespace {

// An unscaled bone's scale keys as a file's matrices give them: a few units in the last place off 1.
TEST(ModelSceneTest, ScaleKeysWithinRoundingOfOneAreOne) {
    ImportedModel m = chain_model(3);
    ImportedClip clip;
    clip.name = "sway";
    clip.length = 1.0;
    const float up = std::nextafter(1.0f, 2.0f), down = std::nextafter(1.0f, 0.0f);
    // b0: noise on every axis but z, which the clip really scales; b1: a real, small scale kept;
    // b2: just past the noise on one axis.
    clip.channels.push_back(ImportedChannel{"b0", {}, {}, {{0.0, {up, down, 2.0f}}, {0.5, {down, 1.0f, 2.0f}}, {1.0, {1.0f, up, 2.0f}}}});
    clip.channels.push_back(ImportedChannel{"b1", {}, {}, {{0.0, {1.001f, 1.0f, 1.0f}}, {1.0, {1.0f, 1.0f, 1.0f}}}});
    clip.channels.push_back(ImportedChannel{"b2", {}, {}, {{0.0, {1.0f - 3e-6f, 1.0f, 1.0f}}, {1.0, {1.0f, 1.0f, 1.0f}}}});
    m.clips.push_back(clip);
    ModelScene scene(std::move(m), "sway");
    ClipPtr sway = scene.clips()->get_clip("sway");
    ASSERT_NE(sway, nullptr);
    const auto scale_track = [&](const char* bone) -> const Track& {
        const int i = sway->find_track(std::string("Armature:") + bone, TrackType::Scale);
        EXPECT_GE(i, 0) << bone;
        return static_cast<const Clip&>(*sway).track(std::max(i, 0));
    };
    const Track& b0 = scale_track("b0");
    EXPECT_TRUE(b0.is_constant());
    for (int k = 0; k < b0.key_count(); ++k) EXPECT_EQ(b0.key(k).vector(), glm::vec3(1.0f, 1.0f, 2.0f)) << k;
    const Track& b1 = scale_track("b1");
    EXPECT_FALSE(b1.is_constant());
    EXPECT_EQ(b1.key(0).vector().x, 1.001f);
    const Track& b2 = scale_track("b2");
    EXPECT_FALSE(b2.is_constant());
    EXPECT_EQ(b2.key(0).vector().x, 1.0f - 3e-6f);
}

}  // namespace
