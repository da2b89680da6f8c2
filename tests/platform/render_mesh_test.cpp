// Meshes: the primitives' geometry, arrays checked on the way in, surfaces rebuilt in place.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/log.h"
#include "platform/render/mesh.h"

using namespace platform;

namespace {

struct PrimitiveCase {
    const char* name;
    MeshPtr mesh;
    glm::vec3 size;  // expected bounding box size
    bool closed;     // a solid: every normal faces away from the centre
};

TEST(RenderMeshTest, PrimitivesHaveTheirSizeUnitNormalsAndOutwardFaces) {
    const PrimitiveCase cases[] = {
        {"box", box_mesh({1, 2, 3}), {1, 2, 3}, true},
        {"plane", plane_mesh({4, 2}, 2, 1), {4, 0, 2}, false},
        {"quad", quad_mesh({2, 1}), {2, 1, 0}, false},
        {"cylinder", cylinder_mesh(0.5f, 0.5f, 2.0f), {1, 2, 1}, true},
        {"cone", cylinder_mesh(0.0f, 1.0f, 1.0f), {2, 1, 2}, true},
        {"sphere", sphere_mesh(0.5f, 1.0f), {1, 1, 1}, true},
        {"capsule", capsule_mesh(0.5f, 3.0f), {1, 3, 1}, true},
        {"torus", torus_mesh(0.5f, 1.0f), {2, 0.5f, 2}, false},
        {"prism", prism_mesh({1, 1, 1}), {1, 1, 1}, true},
        {"disc", disc_mesh(0.5f), {1, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.mesh->surface_count(), 1);
        const SurfaceArrays& a = c.mesh->surface(0).arrays;
        ASSERT_TRUE(a.valid());
        ASSERT_EQ(a.normals.size(), a.positions.size());
        ASSERT_EQ(a.uvs.size(), a.positions.size());
        ASSERT_FALSE(a.indices.empty());
        ASSERT_EQ(a.indices.size() % 3, 0u);
        const AABB box = c.mesh->aabb();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(box.size[k], c.size[k], 0.02f) << k;
        for (const auto& n : a.normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        for (const auto& uv : a.uvs)
            ASSERT_TRUE(uv.x >= -1e-5f && uv.x <= 1 + 1e-5f && uv.y >= -1e-5f && uv.y <= 1 + 1e-5f);
        // Counter-clockwise front faces: each triangle's winding agrees with its vertex normals, and on
        // a solid the faces point away from the centre.
        const glm::vec3 centre = box.center();
        int wrong_winding = 0, inward = 0;
        for (size_t t = 0; t < a.indices.size(); t += 3) {
            const glm::vec3 p0 = a.positions[a.indices[t]], p1 = a.positions[a.indices[t + 1]],
                            p2 = a.positions[a.indices[t + 2]];
            const glm::vec3 face = glm::cross(p1 - p0, p2 - p0);
            if (glm::length(face) < 1e-7f) continue;  // a pole's sliver
            const glm::vec3 vn =
                a.normals[a.indices[t]] + a.normals[a.indices[t + 1]] + a.normals[a.indices[t + 2]];
            if (glm::dot(face, vn) <= 0) ++wrong_winding;
            if (c.closed && glm::dot(face, (p0 + p1 + p2) / 3.0f - centre) < 0) ++inward;
        }
        EXPECT_EQ(wrong_winding, 0);
        EXPECT_EQ(inward, 0);
        EXPECT_GT(c.mesh->triangle_count(), 0u);
    }
}

TEST(RenderMeshTest, MismatchedArraysAreRefusedWithAWarning) {
    struct Case {
        const char* what;
        SurfaceArrays arrays;
    };
    SurfaceArrays tri;
    tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Case> cases;
    cases.push_back({"normals short", tri});
    cases.back().arrays.normals = {{0, 0, 1}};
    cases.push_back({"index out of range", tri});
    cases.back().arrays.indices = {0, 1, 3};
    cases.push_back({"bone weights without indices", tri});
    cases.back().arrays.bone_weights.assign(3, glm::vec4(1, 0, 0, 0));
    for (auto& c : cases) {
        LogCapture log;
        Mesh m;
        EXPECT_EQ(m.add_surface(PrimitiveType::Triangles, c.arrays), -1) << c.what;
        EXPECT_EQ(m.surface_count(), 0) << c.what;
        EXPECT_EQ(log.warnings().size(), 1u) << c.what;
    }
    Mesh ok;
    EXPECT_EQ(ok.add_surface(PrimitiveType::Triangles, tri), 0);
    // Normals made for triangles given without them.
    EXPECT_NEAR(ok.surface(0).arrays.normals[0].z, 1.0f, 1e-6f);
}

TEST(RenderMeshTest, SurfacesRebuiltInPlaceKeepTheirStorageAndBumpTheirVersion) {
    Mesh ribbon;
    SurfaceArrays& a = ribbon.update_surface(0, PrimitiveType::TriangleStrip);
    for (int i = 0; i < 10; ++i) {
        a.positions.push_back({i * 0.1f, 0, 0});
        a.positions.push_back({i * 0.1f, 0.2f, 0});
    }
    ribbon.commit_surface(0);
    const uint64_t v1 = ribbon.surface(0).version;
    EXPECT_EQ(ribbon.triangle_count(), 18u);
    EXPECT_NEAR(ribbon.aabb().size.x, 0.9f, 1e-5f);
    const glm::vec3* storage = ribbon.surface(0).arrays.positions.data();

    SurfaceArrays& b = ribbon.update_surface(0, PrimitiveType::TriangleStrip);
    EXPECT_TRUE(b.positions.empty());
    for (int i = 0; i < 4; ++i) {
        b.positions.push_back({i * 0.5f, 0, 0});
        b.positions.push_back({i * 0.5f, 1, 0});
    }
    ribbon.commit_surface(0);
    EXPECT_EQ(ribbon.surface(0).arrays.positions.data(), storage);  // no new allocation
    EXPECT_GT(ribbon.surface(0).version, v1);
    EXPECT_NEAR(ribbon.aabb().size.x, 1.5f, 1e-5f);
    EXPECT_EQ(ribbon.triangle_count(), 6u);

    // A rebuild that does not add up is emptied, not drawn.
    LogCapture log;
    SurfaceArrays& c = ribbon.update_surface(0, PrimitiveType::Triangles);
    c.positions = {{0, 0, 0}};
    c.uvs = {{0, 0}, {1, 1}};
    ribbon.commit_surface(0);
    EXPECT_TRUE(ribbon.surface(0).arrays.positions.empty());
    EXPECT_EQ(log.warnings().size(), 1u);

    // A fixed box wins over the computed one; a flat one too.
    ribbon.set_custom_aabb(AABB({-5, -5, -5}, {10, 10, 10}));
    EXPECT_EQ(ribbon.aabb().size, glm::vec3(10));
    ribbon.set_custom_aabb(AABB({-5, 0, -5}, {10, 0, 10}));
    EXPECT_EQ(ribbon.aabb().size, glm::vec3(10, 0, 10));
}

// A backend re-uploads a surface when its version differs from the one it sent; a surface made
// anew where an older one stood must never repeat that older one's version.
TEST(RenderMeshTest, SurfacesMadeAfterClearingNeverRepeatAnOldVersion) {
    Mesh mesh;
    std::set<uint64_t> seen;
    auto fresh = [&](uint64_t v) { return seen.insert(v).second; };
    auto box = box_mesh()->surface(0).arrays;
    ASSERT_EQ(mesh.add_surface(PrimitiveType::Triangles, box), 0);
    EXPECT_TRUE(fresh(mesh.surface(0).version));
    for (int round = 0; round < 3; ++round) {
        mesh.clear_surfaces();
        ASSERT_EQ(mesh.add_surface(PrimitiveType::Triangles, box), 0);
        EXPECT_TRUE(fresh(mesh.surface(0).version)) << round;
        mesh.update_surface(0, PrimitiveType::Triangles) = box;
        mesh.commit_surface(0);
        EXPECT_TRUE(fresh(mesh.surface(0).version)) << round;
        mesh.clear_surfaces();
        mesh.update_surface(0, PrimitiveType::Triangles) = box;  // made by update_surface
        EXPECT_TRUE(fresh(mesh.surface(0).version)) << round;
        mesh.commit_surface(0);
        EXPECT_TRUE(fresh(mesh.surface(0).version)) << round;
    }
}

}  // namespace
