/*
 * Checks the built-in meshes by their geometry: counts, unit bounds, winding that agrees with the
 * stored normals, and cubes built with only some faces. Winding is tested with cross products.
 * Partial cubes are compared with the full cube as sets of triangles in a normal form, so neither
 * vertex numbering nor triangle order matters.
 */
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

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
        // A triangle's centre, taken as a vector from the origin, points outwards only if the mesh
        // surrounds the origin, so the quad and the ring skip this check.
        if (aroundOrigin) {
            EXPECT_GT(glm::dot(face, centre), 0.0f) << name << " triangle " << i / 3;
        }
    }
}

TEST(Primitives, FrontFacesPointOutwardsAndSizesAreUnit) {
    auto cube = Primitives::Cube();
    // Six faces with four corners of their own, since corners shared between faces could not hold
    // a separate normal for each; two triangles a face make 12.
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

// A triangle as its corners' positions and normals, in winding order from its lowest corner.
using Corner = std::tuple<float, float, float, float, float, float>;
std::vector<Corner> CornersOf(const Mesh& mesh, size_t first) {
    std::vector<Corner> corners;
    for (size_t k = 0; k < 3; ++k) {
        const auto i = static_cast<size_t>(mesh.Triangles()[first + k]);
        const Vector3& p = mesh.Vertices()[i];
        const Vector3& n = mesh.Normals()[i];
        corners.emplace_back(p.x, p.y, p.z, n.x, n.y, n.z);
    }
    // Rotating keeps the winding where sorting would lose it: (b, c, a) becomes (a, b, c), but the
    // flipped (a, c, b) stays different.
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    return corners;
}
// A set merges equal triangles, so callers that care about duplicates must compare the triangle
// count as well.
std::set<std::vector<Corner>> TrianglesOf(const Mesh& mesh) {
    std::set<std::vector<Corner>> out;
    for (size_t i = 0; i + 2 < mesh.Triangles().size(); i += 3) out.insert(CornersOf(mesh, i));
    return out;
}

// A cube with faces left out draws exactly the full cube's triangles that face
// the kept ways (same corners, normals and winding) and nothing else.
TEST(Primitives, ACubeWithFacesLeftOutKeepsTheOthersAsTheFullCubeHasThem) {
    const auto full = TrianglesOf(*Primitives::Cube());
    const struct {
        unsigned Faces;
        // The normals of the kept faces, used to pick the expected triangles out of the full cube.
        std::vector<Vector3> Ways;
        bool FullBounds;  // the kept faces still reach every side
    } cases[] = {
        {eCubeTop, {{0, 1, 0}}, false},
        {eCubeFront, {{0, 0, -1}}, false},
        {eCubeLeft | eCubeBack, {{-1, 0, 0}, {0, 0, 1}}, false},
        {eCubeAll & ~(eCubeBottom | eCubeBack | eCubeLeft), {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, true},
        {eCubeAll & ~(eCubeBottom | eCubeBack | eCubeRight), {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, true},
        {eCubeAll & ~eCubeBottom, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Faces);
        auto cube = Primitives::Cube(c.Faces);
        EXPECT_EQ(cube->VertexCount(), 4 * c.Ways.size());
        // Catches a face drawn twice, which the set comparison below would hide.
        ASSERT_EQ(cube->TriangleCount(), 2 * c.Ways.size());
        std::set<std::vector<Corner>> expected;
        for (const auto& triangle : full) {
            // Elements 3 to 5 of a corner are its normal. One corner is enough, because a cube
            // face has the same normal at all its corners.
            const Vector3 way(std::get<3>(triangle[0]), std::get<4>(triangle[0]), std::get<5>(triangle[0]));
            if (std::find(c.Ways.begin(), c.Ways.end(), way) != c.Ways.end()) expected.insert(triangle);
        }
        EXPECT_EQ(TrianglesOf(*cube), expected);
        // Bounds are checked only where faces remain on enough sides: the top face alone, for
        // example, is flat and has no height.
        if (c.FullBounds) {
            EXPECT_EQ(cube->GetBounds().Size(), Vector3(1, 1, 1));
        }
    }
    // An empty mask gives a mesh without vertices, not a null pointer.
    EXPECT_EQ(Primitives::Cube(0)->VertexCount(), 0u);
}

}  // namespace
}  // namespace platform
