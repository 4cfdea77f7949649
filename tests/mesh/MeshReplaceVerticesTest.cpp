/*
 * Checks that replacing a mesh's vertices keeps its triangles, normals and storage while the count
 * is unchanged, and acts as a fresh set of vertices when it differs.
 */
#include "../platform/render/VectorAssert.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelno {
namespace {

using platform::Vector3;

platform::Mesh Quad() {
    platform::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    return mesh;
}

TEST(MeshReplaceVertices, KeepsEverythingElseWhileTheCountStaysAndRefreshesTheBounds) {
    platform::Mesh mesh = Quad();
    const auto version = mesh.Version();
    const Vector3* storage = mesh.Vertices().data();
    // Only the third corner moves, from z 0 to 3, so the bounds' maximum shows whether they were
    // recomputed.
    const std::vector<Vector3> moved{{0, 0, 0}, {0, 1, 0}, {1, 1, 3}, {1, 0, 0}};
    mesh.ReplaceVertices(moved);
    EXPECT_EQ(mesh.Vertices(), moved);
    EXPECT_EQ(mesh.Vertices().data(), storage) << "the positions are copied into the storage the mesh had";
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    EXPECT_EQ(mesh.Normals().size(), 4u);
    EXPECT_GT(mesh.Version(), version);
    EXPECT_TRUE(VectorNear(mesh.GetBounds().Max(), Vector3(1, 1, 3)));
}

TEST(MeshReplaceVertices, ANewCountActsAsSetVertices) {
    platform::Mesh mesh = Quad();
    // Both triangles, 0 1 2 and 0 2 3, name vertex 2, so with two vertices left neither survives.
    mesh.ReplaceVertices({{0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(mesh.VertexCount(), 2u);
    EXPECT_TRUE(mesh.Normals().empty());
    EXPECT_EQ(mesh.TriangleCount(), 0u) << "triangles naming vertices that are gone are dropped";
}

}  // namespace
}  // namespace kelno
