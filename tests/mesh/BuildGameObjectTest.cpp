/*
 * Checks how MeshGenerator::BuildGameObject turns the accumulated geometry into a scene object
 * with a filter, a renderer and a shared material. The generator's lists are static, so the
 * fixture fills them with one quad before each test and clears them afterwards. The tests cover
 * the default build, the build that recalculates normals and tangents, and the independence of
 * objects built one after the other.
 */
#include "mesh/MeshGenerator.h"

#include "../platform/render/VectorAssert.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

using platform::Vector3;

class BuildGameObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeshGenerator::StartNewMesh();
        // The corners run clockwise seen from -z: cross((0, 2, 0), (2, 2, 0)) is (0, 0, -4), so
        // the quad's face normal is (0, 0, -1).
        MeshGenerator::AddQuad(Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(2, 2, 0), Vector3(2, 0, 0));
    }
    void TearDown() override { MeshGenerator::StartNewMesh(); }

    platform::Scene m_scene;
    std::shared_ptr<platform::Material> m_material = std::make_shared<platform::Material>("Panel");
};

TEST_F(BuildGameObjectTest, ObjectDrawsTheMeshWithTheMaterial) {
    platform::SceneObject& object = MeshGenerator::BuildGameObject(m_scene, m_material);
    EXPECT_EQ(object.Name(), "Generated Mesh");
    EXPECT_EQ(m_scene.RootCount(), 1);

    auto* filter = object.GetComponent<platform::MeshFilter>();
    auto* renderer = object.GetComponent<platform::MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial(), m_material);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    EXPECT_EQ(filter->SharedMesh()->VertexCount(), 4u);
    EXPECT_TRUE(filter->SharedMesh()->Normals().empty()) << "no normals accumulated, none recalculated";
    EXPECT_TRUE(filter->SharedMesh()->Tangents().empty());
}

TEST_F(BuildGameObjectTest, RecalculationReplacesTheNormals) {
    // Drops the fixture's quad, which has no normals; otherwise the mesh would hold eight vertices
    // and only four normals.
    MeshGenerator::StartNewMesh();
    // This normal lies in the plane of the quad and so cannot be its face normal. If it survived
    // the build, the check for (0, 0, -1) would fail.
    const Vector3 up(0, 1, 0);
    MeshGenerator::AddQuad(Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(2, 2, 0), Vector3(2, 0, 0), up, up, up, up,
                           platform::Color32(255, 255, 255, 255));
    platform::SceneObject& object = MeshGenerator::BuildGameObject(m_scene, m_material, true, "Panel");
    EXPECT_EQ(object.Name(), "Panel");

    const platform::Mesh& mesh = *object.GetComponent<platform::MeshFilter>()->SharedMesh();
    ASSERT_EQ(mesh.Normals().size(), 4u);
    for (const Vector3& n : mesh.Normals()) EXPECT_TRUE(VectorNear(n, {0, 0, -1}));
    EXPECT_EQ(mesh.Tangents().size(), 4u);
    // The corners span 0 to 2 in x and y at z = 0, which puts the centre at (1, 1, 0).
    EXPECT_EQ(mesh.GetBounds().Center, Vector3(1, 1, 0));
}

TEST_F(BuildGameObjectTest, LaterAppendsLeaveBuiltObjectsAlone) {
    platform::SceneObject& first = MeshGenerator::BuildGameObject(m_scene, m_material);
    // Building does not clear the lists, so the second mesh holds the quad's 4 vertices and these
    // 3, while the first keeps its own 4.
    MeshGenerator::AddTriangle(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));
    platform::SceneObject& second = MeshGenerator::BuildGameObject(m_scene, m_material);
    EXPECT_EQ(first.GetComponent<platform::MeshFilter>()->SharedMesh()->VertexCount(), 4u);
    EXPECT_EQ(second.GetComponent<platform::MeshFilter>()->SharedMesh()->VertexCount(), 7u);
}

}  // namespace
}  // namespace kelno
