#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Every triangle's front (the cross product of its edges) faces away from the centre.
void ExpectOutwardFaces(const Mesh& mesh, const char* name, bool aroundOrigin) {
    const auto& p = mesh.Vertices();
    const auto& t = mesh.Triangles();
    ASSERT_GT(mesh.TriangleCount(), 0u) << name;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        const Vector3 centre = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(face, mesh.Normals()[t[i]]), 0.0f) << name << " triangle " << i / 3;
        if (aroundOrigin) {
            EXPECT_GT(glm::dot(face, centre), 0.0f) << name << " triangle " << i / 3;
        }
    }
}

TEST(Primitives, FrontFacesPointOutwardsAndSizesAreUnit) {
    auto cube = Primitives::Cube();
    EXPECT_EQ(cube->VertexCount(), 24u);
    EXPECT_EQ(cube->TriangleCount(), 12u);
    EXPECT_EQ(cube->GetBounds().Size(), Vector3(1, 1, 1));
    ExpectOutwardFaces(*cube, "cube", true);
    auto sphere = Primitives::Sphere(16, 8);
    EXPECT_NEAR(sphere->GetBounds().Size().y, 1.0f, 1e-5f);
    ExpectOutwardFaces(*sphere, "sphere", true);
    ExpectOutwardFaces(*Primitives::Ring(), "ring", false);
    auto quad = Primitives::Quad();
    ExpectOutwardFaces(*quad, "quad", false);
    EXPECT_EQ(quad->Normals()[0], Vector3(0, 0, -1));
}

}  // namespace
}  // namespace platform
