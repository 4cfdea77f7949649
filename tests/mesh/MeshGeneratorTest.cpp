#include "mesh/MeshGenerator.h"

#include "../platform/render/VectorAssert.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Color32;
using platform::Vector2;
using platform::Vector3;

const Color32 c_white{255, 255, 255, 255};
const Color32 c_red{255, 0, 0, 255};
const Color32 c_green{0, 255, 0, 255};
const Color32 c_blue{0, 0, 255, 255};
// The alpha is 127 as well, so an overload that forced its colour to be opaque would be caught.
const Color32 c_grey{127, 127, 127, 127};

// The corners of a unit square, clockwise seen from -z. Triangles use the first three.
const Vector3 c_p1{0, 0, 0}, c_p2{0, 1, 0}, c_p3{1, 1, 0}, c_p4{1, 0, 0};
const Vector3 c_zero{0.0f};
// The default uvs match the x and y of the four corners above, in the same order.
const std::vector<Vector2> c_defaultQuadUv{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

class MeshGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { MeshGenerator::StartNewMesh(); }
    void TearDown() override { MeshGenerator::StartNewMesh(); }

    // Appends vertices without indices, for tests that form the triangles themselves. Each x
    // equals the vertex's index.
    static void AddPoints(int count) {
        for (int i = 0; i < count; ++i)
            MeshGenerator::AddPoint(Vector3(float(i), 0, 0), {0, 0}, Color::White(), {0, 0, 1});
    }
};

TEST_F(MeshGeneratorTest, ConvertsColoursByTruncating) {
    struct Case {
        Color in;
        Color32 out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are clamped to 0..1, scaled by 255 and cut off, not rounded: 0.999 gives 254.745
    // and so 254, 0.004 gives 1.02 and so 1. A NaN channel becomes 0.
    const Case cases[] = {
        {{1.5f, 0.5f, -0.2f, 1.0f}, {255, 127, 0, 255}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0.999f, 0.004f, 0.0f, 0.75f}, {254, 1, 0, 191}},
        {{nan, 0, 0, 1}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshGenerator::ConvertColor(c.in), c.out);
}

TEST_F(MeshGeneratorTest, AddPointFillsAllFiveLists) {
    // One vertex goes in as separate values and the other as a MeshVertex; both must arrive in the
    // lists in the same form.
    MeshGenerator::AddPoint({1, 2, 3}, {0.5f, 0.25f}, {0.5f, 1, 0, 1}, {0, 1, 0});
    MeshGenerator::AddVertex(MeshVertex({4, 5, 6}, {1, 1}, {0, 0, 1, 0.5f}, {1, 0, 0}));

    EXPECT_EQ(MeshGenerator::Verts(), (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(MeshGenerator::Uvs(), (std::vector<Vector2>{{0.5f, 0.25f}, {1, 1}}));
    EXPECT_EQ(MeshGenerator::Colors(), (std::vector<Color32>{{127, 255, 0, 255}, {0, 0, 255, 127}}));
    EXPECT_EQ(MeshGenerator::Normals(), (std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}}));
    // A point on its own forms no triangle; the indices come from a separate call.
    EXPECT_TRUE(MeshGenerator::Triangles().empty());
}

TEST_F(MeshGeneratorTest, IndexOnlyOperationsUseTheLastVertices) {
    struct Case {
        const char* name;
        int points;
        std::function<void()> add;
        std::vector<int> indices;
    };
    // Indices count back from the end of the vertex list. With 5 vertices a triangle takes 2, 3,
    // 4; with none a quad starts at -4, and its back face reads -2, -3, -4, -1, -2, -4. The
    // overload with four indices ignores the vertex count.
    const Case cases[] = {
        {"triangle", 3, [] { MeshGenerator::AddTriangle(); }, {0, 1, 2}},
        {"triangle back face", 3, [] { MeshGenerator::AddTriangle(true); }, {2, 1, 0}},
        {"triangle after more", 5, [] { MeshGenerator::AddTriangle(); }, {2, 3, 4}},
        {"quad", 4, [] { MeshGenerator::AddQuad(); }, {0, 1, 2, 0, 2, 3}},
        {"quad back face", 4, [] { MeshGenerator::AddQuad(true); }, {2, 1, 0, 3, 2, 0}},
        {"quad by index", 0, [] { MeshGenerator::AddQuad(5, 6, 7, 8); }, {5, 6, 7, 5, 7, 8}},
        // Nothing is checked: too few vertices give negative indices.
        {"triangle on two vertices", 2, [] { MeshGenerator::AddTriangle(); }, {-1, 0, 1}},
        {"quad on none", 0, [] { MeshGenerator::AddQuad(true); }, {-2, -3, -4, -1, -2, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left-over vertices from the case before would shift the expected indices.
        MeshGenerator::StartNewMesh();
        AddPoints(c.points);
        c.add();
        EXPECT_EQ(MeshGenerator::Triangles(), c.indices);
        EXPECT_EQ(MeshGenerator::Verts().size(), std::size_t(c.points)) << "no vertex is appended";
    }
}

// One call to a shape overload with the attribute lists it should leave behind. Positions and
// indices are not stored, as they depend only on the number of corners.
struct ShapeCase {
    const char* name;
    std::function<void()> add;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<Vector3> normals;
};

void ExpectShape(const ShapeCase& c, std::size_t corners) {
    SCOPED_TRACE(c.name);
    MeshGenerator::StartNewMesh();
    c.add();
    const std::vector<Vector3> positions{c_p1, c_p2, c_p3, c_p4};
    EXPECT_EQ(MeshGenerator::Verts(),
              std::vector<Vector3>(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(corners)));
    EXPECT_EQ(MeshGenerator::Uvs(), c.uvs);
    EXPECT_EQ(MeshGenerator::Colors(), c.colors);
    EXPECT_EQ(MeshGenerator::Normals(), c.normals);
    const std::vector<int> indices = corners == 3 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
    EXPECT_EQ(MeshGenerator::Triangles(), indices);
}

TEST_F(MeshGeneratorTest, TriangleOverloadsFillInTheirDefaults) {
    // All values differ, so coordinates passed on in the wrong order would show up.
    const Vector2 a{0.1f, 0.2f}, b{0.3f, 0.4f}, c{0.5f, 0.6f};
    const std::vector<Vector2> zeros(3, Vector2(0.0f));
    // Except in the full form, these overloads leave out values: missing uvs become zero and
    // missing colours white. None of them adds normals, so that list stays empty.
    const ShapeCase cases[] = {
        {"everything",
         [&] { MeshGenerator::AddTriangle(c_p1, c_p2, c_p3, a, b, c, c_red, c_green, c_blue); },
         {a, b, c},
         {c_red, c_green, c_blue},
         {}},
        {"points", [] { MeshGenerator::AddTriangle(c_p1, c_p2, c_p3); }, zeros, {c_white, c_white, c_white}, {}},
        {"texture coordinates",
         [&] { MeshGenerator::AddTriangle(c_p1, c_p2, c_p3, a, b, c); },
         {a, b, c},
         {c_white, c_white, c_white},
         {}},
        {"texture coordinates and a colour",
         [&] { MeshGenerator::AddTriangle(c_p1, c_p2, c_p3, a, b, c, c_grey); },
         {a, b, c},
         {c_grey, c_grey, c_grey},
         {}},
        {"a colour", [] { MeshGenerator::AddTriangle(c_p1, c_p2, c_p3, c_grey); }, zeros, {c_grey, c_grey, c_grey}, {}},
    };
    for (const ShapeCase& shape : cases) ExpectShape(shape, 3);
}

// Unlike triangles, quads without uvs get the corners of the unit square instead of zeros.
TEST_F(MeshGeneratorTest, QuadOverloadsFillInTheirDefaults) {
    const std::vector<Vector2> uv{{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.4f}};
    const std::vector<Color32> rgbw{c_red, c_green, c_blue, c_white};
    const std::vector<Color32> whites(4, c_white);
    const std::vector<Color32> greys(4, c_grey);
    // Four different directions, so that a normal landing on the wrong corner is noticed.
    const std::vector<Vector3> n{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    const ShapeCase cases[] = {
        {"with normals",
         [&] {
             // This call and the last case are the ones here that fill the normals; for the other
             // quads the list must stay empty.
             MeshGenerator::AddQuadWithNormals(c_p1, c_p2, c_p3, c_p4, uv[0], uv[1], uv[2], uv[3], c_red, c_green,
                                               c_blue, c_white, n[0], n[1], n[2], n[3]);
         },
         uv, rgbw, n},
        {"everything but normals",
         [&] {
             MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, uv[0], uv[1], uv[2], uv[3], c_red, c_green, c_blue,
                                    c_white);
         },
         uv,
         rgbw,
         {}},
        {"points", [] { MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4); }, c_defaultQuadUv, whites, {}},
        {"texture coordinates",
         [&] { MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, uv[0], uv[1], uv[2], uv[3]); },
         uv,
         whites,
         {}},
        {"a colour", [] { MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, c_grey); }, c_defaultQuadUv, greys, {}},
        {"four colours",
         [] { MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, c_red, c_green, c_blue, c_white); },
         c_defaultQuadUv,
         rgbw,
         {}},
        {"normals and a colour",
         [&] { MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, n[0], n[1], n[2], n[3], c_grey); }, c_defaultQuadUv,
         greys, n},
    };
    for (const ShapeCase& shape : cases) ExpectShape(shape, 4);
}

TEST_F(MeshGeneratorTest, ShapesWithTheirOwnPointsNeverShareVertices) {
    MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4);
    MeshGenerator::AddTriangle(c_p1, c_p2, c_p3);
    MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4);
    // 4 + 3 + 4 vertices, although the corners coincide. The triangle's indices therefore start at
    // 4 and the second quad's at 7.
    EXPECT_EQ(MeshGenerator::Verts().size(), 11u);
    EXPECT_EQ(MeshGenerator::Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 7, 9, 10}));
}

// The distance is not capped at the target, and a negative one leads away from it.
TEST_F(MeshGeneratorTest, MoveTowardsGoesTheDistanceWhateverItIs) {
    struct Case {
        Vector3 src, dst;
        float dist;
        Vector3 expected;
    };
    // From the origin towards (3, 4, 0) the distance is 5, so -5 lands on (-3, -4, 0). A distance
    // of 3 towards (1, 0, 0) runs past the target to (3, 0, 0).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 5, {0, 0, 0}},         {{0, 0, 0}, {1, 0, 0}, 3, {3, 0, 0}},
        {{1, 1, 1}, {1, 5, 1}, 0.5f, {1, 1.5f, 1}},   {{0, 0, 0}, {3, 4, 0}, -5, {-3, -4, 0}},
        {{2, 0, 0}, {2.000001f, 0, 0}, 1, {2, 0, 0}},  // too close to have a direction
    };
    for (const Case& c : cases) EXPECT_TRUE(VectorNear(MeshGenerator::MoveTowards(c.src, c.dst, c.dist), c.expected));
    // Each axis is decided separately, true taking the smaller value and false the larger: from 1
    // and 3, 5 and 0, -2 and -1 come 1, 0, -2 or 3, 5, -1.
    EXPECT_EQ(MeshGenerator::Components({1, 5, -2}, {3, 0, -1}, true), Vector3(1, 0, -2));
    EXPECT_EQ(MeshGenerator::Components({1, 5, -2}, {3, 0, -1}, false), Vector3(3, 5, -1));
}

TEST_F(MeshGeneratorTest, CentresOnTheBoundingBox) {
    MeshGenerator::AddPoint({0, 0, 0}, {0.5f, 0.5f}, Color::White(), {0, 1, 0});
    MeshGenerator::AddPoint({2, 4, 6}, {0, 0}, Color::White(), {0, 1, 0});
    // This third point lies off the middle, so the average of the points would differ from the box
    // centre: y would be 5/3 instead of 2.
    MeshGenerator::AddPoint({1, 1, 1}, {0, 0}, Color::White(), {0, 1, 0});
    MeshGenerator::AddTriangle();

    EXPECT_EQ(MeshGenerator::GetCenterPoint(), Vector3(1, 2, 3));
    MeshGenerator::CenterMesh();
    // Each position has (1, 2, 3) taken away, so the box ends up centred on the origin; the other
    // lists are left alone.
    EXPECT_EQ(MeshGenerator::Verts(), (std::vector<Vector3>{{-1, -2, -3}, {1, 2, 3}, {0, -1, -2}}));
    EXPECT_EQ(MeshGenerator::Uvs()[0], Vector2(0.5f, 0.5f));
    EXPECT_EQ(MeshGenerator::Normals()[1], Vector3(0, 1, 0));
    EXPECT_EQ(MeshGenerator::Triangles(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MeshGeneratorTest, CentringAnEmptyMeshFails) {
    // Without vertices there is no box to take a centre from, so the caller must add points first
    // or be ready for the exception.
    EXPECT_THROW(MeshGenerator::GetCenterPoint(), std::out_of_range);
    EXPECT_THROW(MeshGenerator::CenterMesh(), std::out_of_range);
    EXPECT_TRUE(MeshGenerator::Verts().empty());
}

TEST_F(MeshGeneratorTest, BuiltMeshIsACopyOfTheLists) {
    MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4, c_red, c_green, c_blue, c_white);
    auto first = MeshGenerator::BuildMesh();
    // Added between the two builds: the first mesh must not see it, while the second holds the
    // quad and the triangle.
    MeshGenerator::AddTriangle(c_p1, c_p2, c_p3);
    auto second = MeshGenerator::BuildMesh();

    EXPECT_EQ(first->Vertices(), (std::vector<Vector3>{c_p1, c_p2, c_p3, c_p4}));
    EXPECT_EQ(first->Uv(), c_defaultQuadUv);
    EXPECT_EQ(first->Colors32(), (std::vector<Color32>{c_red, c_green, c_blue, c_white}));
    EXPECT_TRUE(first->Normals().empty());
    // The generator keeps its indices as signed int, while the mesh stores them as unsigned 32-bit
    // values whatever its index format.
    EXPECT_EQ(first->Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(first->IndexFormat(), platform::eIndexFormat::UInt16);

    EXPECT_EQ(second->VertexCount(), 7u);
    EXPECT_EQ(second->TriangleCount(), 3u);
    EXPECT_EQ(MeshGenerator::Verts().size(), 7u) << "building leaves the lists as they are";
    // A further build without changes gives the same triangles, so building can be repeated.
    EXPECT_EQ(MeshGenerator::BuildMesh()->Triangles(), second->Triangles());
}

TEST_F(MeshGeneratorTest, SwitchesToWideIndicesFrom65535Vertices) {
    struct Case {
        int vertices;
        platform::eIndexFormat format;
    };
    // The two counts sit on either side of the switch. It goes by the number of vertices: at 65535
    // the highest index is 65534, which 16 bits could still hold.
    for (const Case& c : {Case{65534, platform::eIndexFormat::UInt16}, Case{65535, platform::eIndexFormat::UInt32}}) {
        SCOPED_TRACE(c.vertices);
        MeshGenerator::StartNewMesh();
        AddPoints(c.vertices);
        // Refers to the last three vertices, so the final index is the highest one and would show
        // a value cut short.
        MeshGenerator::AddTriangle();
        platform::ScopedLogCapture capture;
        auto mesh = MeshGenerator::BuildMesh();
        EXPECT_EQ(mesh->IndexFormat(), c.format);
        EXPECT_EQ(mesh->Triangles().back(), std::uint32_t(c.vertices - 1));
        EXPECT_TRUE(capture.Sink().Texts(platform::eLogLevel::Error).empty());
    }
}

TEST_F(MeshGeneratorTest, HandsFaultyListsOverAsTheyStand) {
    // A normal-carrying point mixed with a quad without normals, and a back
    // face formed from too few vertices: the engine refuses what does not fit.
    MeshGenerator::AddQuad(c_p1, c_p2, c_p3, c_p4);
    // The quad added no normals, so this point brings the list to one normal for five vertices.
    MeshGenerator::AddPoint(c_p1, {0, 0}, Color::White(), {0, 0, 1});
    // Index 9 is past the five vertices. The generator takes it unchecked and it becomes the
    // twelfth index, at position 11.
    MeshGenerator::AddQuad(0, 1, 2, 9);
    platform::ScopedLogCapture capture;
    auto mesh = MeshGenerator::BuildMesh();

    // Positions and uvs survive, but normals and triangles are each dropped as a whole: one bad
    // index also costs the mesh its valid first quad.
    EXPECT_EQ(mesh->VertexCount(), 5u);
    EXPECT_EQ(mesh->Uv().size(), 5u);
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_TRUE(mesh->Triangles().empty());
    // Both problems are reported, normals first, so the error in one list does not hide the one in
    // the other.
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error),
              (std::vector<std::string>{"Mesh: 1 normals for 5 vertices; ignored",
                                        "Mesh: triangle index 9 at 11 is outside the 5 vertices; ignored"}));
}

}  // namespace
}  // namespace kelno
