/*
 * Checks what a mesh accepts, what it drops and what it derives from its data. Positions come
 * first: per-vertex arrays must match their count and triangles must index into them. A refused
 * call returns false, logs an error and leaves the old data in place, so tests that expect
 * refusals capture the log. Tangents are built from normals and texture coordinates, which is why
 * RecalculateNormals runs before RecalculateTangents. The version moves with each real change and
 * tells a user of the mesh when to upload again.
 */
#include "platform/render/Mesh.h"

#include "VectorAssert.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

// A unit square in the xy plane, corners (0,0) (0,1) (1,1) (1,0): its two
// triangles run clockwise seen from -z, so they face -z.
Mesh Square() {
    // Positions go in first, because the other two setters are checked against the vertex count.
    // The texture coordinates equal x and y, which makes the tangent directions easy to predict.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

TEST(Mesh, PerVertexArraysMustMatchThePositions) {
    Mesh mesh = Square();
    ScopedLogCapture capture;
    const std::uint64_t before = mesh.Version();

    EXPECT_FALSE(mesh.SetUv({{0, 0}, {1, 1}}));
    EXPECT_FALSE(mesh.SetColors32(std::vector<Color32>(5)));
    EXPECT_FALSE(mesh.SetNormals(std::vector<Vector3>(3)));
    EXPECT_FALSE(mesh.SetTangents(std::vector<Vector4>(1)));

    EXPECT_EQ(mesh.Uv().size(), 4u) << "a refused array keeps what the mesh had";
    EXPECT_TRUE(mesh.Colors32().empty());
    EXPECT_EQ(mesh.Version(), before) << "nothing changed, so nothing to upload";
    ASSERT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 4u);
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error)[0], "Mesh: 2 texture coordinates for 4 vertices; ignored");

    // An empty array is accepted despite the 4 vertices: it means the mesh has no such data.
    EXPECT_TRUE(mesh.SetNormals({}));
    EXPECT_TRUE(mesh.SetColors32(std::vector<Color32>(4, Color32(1, 2, 3, 4))));
    EXPECT_GT(mesh.Version(), before);
}

// A list of indices to be refused and the exact error expected, which names the bad index and its
// place in the list.
struct BadTriangles {
    const char* name;
    std::vector<int> indices;
    const char* error;
};

TEST(Mesh, RefusesTrianglesThatDoNotNameItsPositions) {
    const BadTriangles cases[] = {
        {"negative", {0, 1, -1}, "Mesh: triangle index -1 at 2 is outside the 4 vertices; ignored"},
        {"past the end", {0, 1, 2, 0, 2, 4}, "Mesh: triangle index 4 at 5 is outside the 4 vertices; ignored"},
        {"not whole triangles", {0, 1, 2, 3}, "Mesh: 4 triangle indices is not a whole number of triangles; ignored"},
    };
    for (const BadTriangles& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = Square();
        ScopedLogCapture capture;
        EXPECT_FALSE(mesh.SetTriangles(c.indices));
        // Square's triangles are still there. Even the valid first triangle of the "past the end"
        // list was not taken over.
        EXPECT_EQ(mesh.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error), std::vector<std::string>{c.error});
    }
}

TEST(Mesh, SixteenBitIndicesStopBelowTheRestartIndex) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(70000, Vector3(0.0f)));
    ScopedLogCapture capture;

    EXPECT_EQ(mesh.IndexFormat(), eIndexFormat::UInt16);
    EXPECT_TRUE(mesh.SetTriangles({0, 65533, 65534}));
    // Vertex 65535 exists among the 70000, but 0xFFFF is the restart value for 16-bit indices, so
    // 65534 is the highest index allowed.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 65535}));
    EXPECT_EQ(mesh.Triangles().back(), 65534u);

    // The format has to widen before the next list is set, as 69999 does not fit in 16 bits.
    EXPECT_TRUE(mesh.SetIndexFormat(eIndexFormat::UInt32));
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 69999}));
    EXPECT_FALSE(mesh.SetIndexFormat(eIndexFormat::UInt16)) << "index 69999 would be cut to 16 bits";
    EXPECT_EQ(mesh.IndexFormat(), eIndexFormat::UInt32);
    // One error for index 65535 and one for the refused return to 16 bits.
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 2u);
}

TEST(Mesh, ChangingTheVertexCountDropsWhatNoLongerFits) {
    Mesh mesh = Square();
    mesh.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));

    // Same count: moving vertices in place keeps everything.
    mesh.SetVertices({{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}});
    EXPECT_EQ(mesh.Uv().size(), 4u);
    EXPECT_EQ(mesh.Normals().size(), 4u);
    EXPECT_EQ(mesh.TriangleCount(), 2u);

    // More vertices: the arrays no longer fit, the triangles still do.
    mesh.SetVertices(std::vector<Vector3>(6, Vector3(0.0f)));
    EXPECT_TRUE(mesh.Uv().empty());
    EXPECT_TRUE(mesh.Normals().empty());
    EXPECT_EQ(mesh.TriangleCount(), 2u);

    // Fewer: a triangle names vertex 3, which is gone.
    mesh.SetVertices(std::vector<Vector3>(3, Vector3(0.0f)));
    // The whole list goes, not just the broken triangle: 0, 1, 2 would still fit the 3 vertices,
    // yet none is left.
    EXPECT_EQ(mesh.TriangleCount(), 0u);
}

TEST(Mesh, BoundsFollowThePositions) {
    Mesh mesh;
    mesh.SetVertices({{-1, 2, 0}, {3, -2, 1}, {0, 0, 5}});
    EXPECT_EQ(mesh.GetBounds().Min(), Vector3(-1, -2, 0));
    EXPECT_EQ(mesh.GetBounds().Max(), Vector3(3, 2, 5));
    // The centre is the middle of the box, (-1 + 3) / 2 = 1 along x and 5 / 2 = 2.5 along z, not
    // the mean of the vertices, which would be 2 along z.
    EXPECT_EQ(mesh.GetBounds().Center, Vector3(1, 0, 2.5f));

    mesh.Clear();
    EXPECT_EQ(mesh.GetBounds(), Bounds{});
}

TEST(Mesh, RecalculatedNormalsFaceTheClockwiseSide) {
    Mesh mesh = Square();
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), 4u);
    // Two corners belong to both triangles, so their summed normals must be brought back to unit
    // length.
    for (const Vector3& n : mesh.Normals()) EXPECT_TRUE(VectorNear(n, Vector3(0, 0, -1)));
}

TEST(Mesh, RecalculatedNormalsWeighTrianglesByArea) {
    // Vertex 0 is shared by a large triangle facing -z and a small one facing +x.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 1}, {0, 1, 0}, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2, 0, 3, 4});
    mesh.RecalculateNormals();

    // The cross product of two edges is twice the triangle's area long, so adding them
    // unnormalised does the weighting: (0,2,0) x (2,2,0) = (0,0,-4) and (0,0,1) x (0,1,0) =
    // (-1,0,0).
    const Vector3 big = Vector3(0, 0, -1) * 4.0f;    // twice the area 2
    const Vector3 small = Vector3(-1, 0, 0) * 1.0f;  // twice the area 0.5
    EXPECT_TRUE(VectorNear(mesh.Normals()[0], glm::normalize(big + small)));
    EXPECT_TRUE(VectorNear(mesh.Normals()[3], Vector3(-1, 0, 0)));
    // The sum at an unused vertex is zero, and normalizing that would give NaN; it has to stay
    // zero.
    EXPECT_EQ(mesh.Normals()[5], Vector3(0.0f)) << "no triangle uses vertex 5";
}

TEST(Mesh, TangentsRunAlongTheTextureU) {
    Mesh mesh = Square();
    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.RecalculateTangents());
    ASSERT_EQ(mesh.Tangents().size(), 4u);
    for (const Vector4& t : mesh.Tangents()) {
        EXPECT_TRUE(VectorNear(Vector3(t), Vector3(1, 0, 0)));
        // The texture's v runs along +y; cross(normal, tangent) must point there once signed.
        const Vector3 bitangent = glm::cross(Vector3(0, 0, -1), Vector3(t)) * t.w;
        // cross((0,0,-1), (1,0,0)) is (0,-1,0), so w must be -1 here for the bitangent to follow
        // v.
        EXPECT_TRUE(VectorNear(bitangent, Vector3(0, 1, 0)));
    }
}

TEST(Mesh, TangentsWithoutTextureDirectionAreStillUnitAndPerpendicular) {
    Mesh mesh = Square();
    // With one texture point for all corners u has no direction, so the tangent has to come from
    // the normal alone.
    mesh.SetUv(std::vector<Vector2>(4, Vector2(0.0f)));
    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.RecalculateTangents());
    for (const Vector4& t : mesh.Tangents()) {
        EXPECT_NEAR(glm::length(Vector3(t)), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(Vector3(t), Vector3(0, 0, -1)), 0.0f, 1e-5f);
    }
}

TEST(Mesh, TangentsNeedNormals) {
    Mesh mesh = Square();
    ScopedLogCapture capture;
    // Square sets no normals, and the call fails rather than working them out itself.
    EXPECT_FALSE(mesh.RecalculateTangents());
    EXPECT_TRUE(mesh.Tangents().empty());
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
}

TEST(Mesh, EveryChangeMovesTheVersion) {
    Mesh mesh;
    std::uint64_t seen = mesh.Version();
    // Moves its reference point on each call, so every check sees only what happened since the
    // previous one.
    auto changed = [&] {
        const bool moved = mesh.Version() != seen;
        seen = mesh.Version();
        return moved;
    };
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_TRUE(changed());
    mesh.SetTriangles({0, 1, 2});
    EXPECT_TRUE(changed());
    mesh.RecalculateNormals();
    EXPECT_TRUE(changed());
    mesh.SetIndexFormat(eIndexFormat::UInt32);
    EXPECT_TRUE(changed());
    mesh.SetIndexFormat(eIndexFormat::UInt32);
    // Setting the format the mesh already has changes nothing and must not cause another upload.
    EXPECT_FALSE(changed());
    mesh.Clear();
    EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace platform
