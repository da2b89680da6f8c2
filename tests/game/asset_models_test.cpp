// The committed fighter and clip files as the game's importer reads them: every body has the rig
// the clips are made for, standing at its own height, and every clip file holds one clip of that rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/character_roster.h"
#include "platform/assets/model_import.h"

namespace {

// Both tests read their files through load(), which turns a failed import into a test failure and
// a default-constructed model, so each caller asserts what it needs before indexing into the
// result. bone_index() finds bones by name and rest_global() chains parent transforms to measure
// where they stand. The body test works from a fixed table, the clip test from what lies on disk.
// A failed ASSERT ends its whole test, leaving later files unchecked.
constexpr int RIG_BONES = 52;

std::string source_path(const std::string& relative) { return std::string(VANTREL_SOURCE_DIR) + "/" + relative; }

// Gives the first match, or -1, which rest_global() would use as an index unchecked; callers
// assert first.
int bone_index(const platform::ImportedModel& m, const std::string& name) {
    for (size_t i = 0; i < m.bones.size(); ++i)
        if (m.bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Where a bone stands in the file's world in its rest pose.
platform::Transform3D rest_global(const platform::ImportedModel& m, int bone) {
    platform::Transform3D t = m.bones[bone].rest;
    // Each rest is relative to its parent, so parents multiply on the left, up to the root bone.
    for (int b = m.bones[bone].parent; b >= 0; b = m.bones[b].parent) t = m.bones[b].rest * t;
    // The root bone's space hangs below the skeleton node, so that node's own transform is applied
    // too, then its ancestors'.
    for (int n = m.skeleton_node; n >= 0; n = m.nodes[n].parent) t = m.nodes[n].transform * t;
    return t;
}

platform::ImportedModel load(const std::string& relative) {
    std::string error;
    auto model = platform::import_model(source_path(relative), &error);
    // A fatal ASSERT needs a void function; this one returns a value, hence EXPECT and the
    // fallback below.
    EXPECT_TRUE(model.has_value()) << relative << ": " << error;
    return model ? std::move(*model) : platform::ImportedModel{};
}

TEST(AssetModels, EveryBodyCarriesTheRigAndStandsAtItsHeight) {
    struct Body {
        std::string path;
        float hips_height;  // m above the feet in the rest pose
    };
    std::vector<Body> bodies{{"assets/character/mixamo/character.fbx", 0.95f}};
    // A new roster character is measured here only once it has a row.
    const std::vector<std::pair<std::string, float>> roster_heights{{"nova", 0.95f}, {"kid", 0.74f}, {"ryker", 1.0f}};
    for (const auto& [id, height] : roster_heights) {
        ASSERT_GE(vantrel::CharacterRoster::index_of(id), 0) << id;
        bodies.push_back({vantrel::CharacterRoster::get_entry(id).fbx, height});
    }
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.path);
        const auto m = load(body.path);
        ASSERT_GE(m.skeleton_node, 0) << "no skeleton";
        EXPECT_EQ(static_cast<int>(m.bones.size()), RIG_BONES);
        for (const char* name : {"mixamorig:Hips", "mixamorig:Head", "mixamorig:RightHand", "mixamorig:LeftHand",
                                 "mixamorig:RightHandIndex1", "mixamorig:RightFoot"})
            EXPECT_GE(bone_index(m, name), 0) << name;
        const int hips = bone_index(m, "mixamorig:Hips");
        ASSERT_GE(hips, 0);
        // The file's Y-up turn sits on the armature: the height must come out along world up.
        EXPECT_NEAR(rest_global(m, hips).origin.y, body.hips_height, 0.03f);
        const int head = bone_index(m, "mixamorig:Head");
        ASSERT_GE(head, 0);
        // Compared with the measured hips, not the table: hips at 0.95 need a head above 1.25.
        EXPECT_GT(rest_global(m, head).origin.y, rest_global(m, hips).origin.y + 0.3f) << "the head is above the hips";
        bool skinned = false;
        // One mesh with bones is enough.
        for (const auto& mesh : m.meshes) skinned = skinned || !mesh.bones.empty();
        EXPECT_TRUE(skinned) << "no skinned mesh";
    }
}

TEST(AssetModels, EveryClipFileHoldsOneClipOfTheRig) {
    std::vector<std::string> files;
    // Paths stay relative because load() adds the source root itself.
    for (const char* dir : {"assets/character/mixamo/animations", "assets/character/sword_v3"})
        for (const auto& e : std::filesystem::directory_iterator(source_path(dir)))
            if (e.path().extension() == ".fbx") files.push_back(std::string(dir) + "/" + e.path().filename().string());
    // Directory order is unspecified; sorting keeps reports stable.
    std::sort(files.begin(), files.end());
    // 26 clips plus 3 finishers, as listed in assets_test.cpp; adding a clip changes both places.
    EXPECT_EQ(files.size(), 29u);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const auto m = load(file);
        ASSERT_EQ(m.clips.size(), 1u);
        const auto& clip = m.clips[0];
        EXPECT_NE(clip.name.find("mixamo"), std::string::npos) << clip.name;
        EXPECT_GT(clip.length, 0.3);
        // A single rotation key would only hold a pose, so at least two are required.
        const bool hips_keyed = std::any_of(clip.channels.begin(), clip.channels.end(), [](const auto& c) {
            return c.node == "mixamorig:Hips" && c.rotations.size() > 1;
        });
        EXPECT_TRUE(hips_keyed) << "the hips move";
        EXPECT_EQ(static_cast<int>(m.bones.size()), RIG_BONES) << "the body the clip is made on";
    }
}

}  // namespace
