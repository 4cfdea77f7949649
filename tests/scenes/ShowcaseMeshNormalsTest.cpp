#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "scenes/ShowcaseMeshNormals.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

// The normals follow the vertices in the frame after they move, and again after every later move.
TEST(ShowcaseMeshNormals, FollowEveryMoveOfTheVertices) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::SceneObject& object = scene.CreateObject("Quad");
    auto& filter = object.AddComponent<platform::MeshFilter>(platform::Primitives::Quad());
    object.AddComponent<ShowcaseMeshNormals>();
    platform::Mesh& mesh = *filter.GetMesh();
    driver.Step(1);
    const std::vector<platform::Vector3> flat = mesh.Normals();

    // Tilting the quad about x turns its normals away from -z.
    for (float lift : {0.5f, -0.5f}) {
        std::vector<platform::Vector3> moved = mesh.Vertices();
        for (auto& v : moved) v.z = v.y * lift;
        mesh.ReplaceVertices(moved);
        driver.Step(1);
        ASSERT_EQ(mesh.Normals().size(), flat.size());
        for (const auto& n : mesh.Normals()) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            EXPECT_NEAR(n.y, lift / std::sqrt(1.0f + lift * lift), 1e-4f) << "lift " << lift;
        }
    }
}

}  // namespace
}  // namespace kelno
