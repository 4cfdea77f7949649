#include "mesh/MeshGenerator.h"

#include "../platform/render/VectorAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Color32;
using platform::Vector2;
using platform::Vector3;

// Clockwise as drawn with x to the right and y up, from the lower left: p1 to p2 is the left side,
// p2 to p3 the top, p3 to p4 the right and p4 to p1 the bottom.
const Vector3 c_p1{0, 0, 0}, c_p2{0, 1, 0}, c_p3{1, 1, 0}, c_p4{1, 0, 0};
const Color c_inner{0, 0, 1, 1}, c_middle{0, 1, 0, 1}, c_outline{1, 0, 0, 1};
// The same three colours in bytes, as the generator stores them, so that they can be compared
// exactly.
const Color32 c_in{0, 0, 255, 255}, c_mid{0, 255, 0, 255}, c_out{255, 0, 0, 255};

struct Flags {
    bool left = true, top = true, right = true, bottom = true, center = true, outline = true;
};

// Appends to whatever the generator already holds; a test that reads pieces from index 0 must
// clear it first.
void AddUnitSquare(const Flags& f, float width = 0.1f) {
    MeshGenerator::AddOutlineQuad(c_p1, c_p2, c_p3, c_p4, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, c_inner, c_middle,
                                  c_outline, width, f.left, f.top, f.right, f.bottom, f.center, f.outline);
}

struct Piece {
    std::vector<Vector3> corners;
    std::vector<Color32> colors;
};

// The k-th emitted quad, read back from the accumulator.
Piece PieceAt(std::size_t k) {
    Piece piece;
    for (std::size_t i = 0; i < 4; ++i) {
        // The checked access throws if fewer pieces were emitted than the test expects, instead of
        // reading past the end.
        piece.corners.push_back(MeshGenerator::Verts().at(k * 4 + i));
        piece.colors.push_back(MeshGenerator::Colors().at(k * 4 + i));
    }
    return piece;
}

void ExpectPiece(std::size_t k, const Piece& expected) {
    SCOPED_TRACE(testing::Message() << "piece " << k);
    const Piece actual = PieceAt(k);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(VectorNear(actual.corners[i], expected.corners[i])) << i;
    EXPECT_EQ(actual.colors, expected.colors);
}

// z of cross(b - a, c - a) / 2: negative for a triangle facing -z like the square.
float SignedArea(const Vector3& a, const Vector3& b, const Vector3& c) { return glm::cross(b - a, c - a).z / 2.0f; }

class OutlineQuadTest : public ::testing::Test {
protected:
    // Cleared before and after, so that neither leftovers from elsewhere nor this test's pieces
    // reach another test.
    void SetUp() override { MeshGenerator::StartNewMesh(); }
    void TearDown() override { MeshGenerator::StartNewMesh(); }
};

TEST_F(OutlineQuadTest, AllPiecesOfAFullFrame) {
    AddUnitSquare({});
    ASSERT_EQ(MeshGenerator::Verts().size(), 36u);
    EXPECT_EQ(MeshGenerator::Triangles().size(), 54u);
    EXPECT_TRUE(MeshGenerator::Normals().empty());
    for (std::ptrdiff_t k = 0; k < 9; ++k) {
        EXPECT_EQ(std::vector<Vector2>(MeshGenerator::Uvs().begin() + k * 4, MeshGenerator::Uvs().begin() + k * 4 + 4),
                  (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    }

    const Vector3 a{0, 0.1f, 0}, b{0.1f, 0, 0}, c{0.1f, 1, 0}, d{0, 0.9f, 0};
    const Vector3 e{1, 0.9f, 0}, f{0.9f, 1, 0}, g{0.9f, 0, 0}, h{1, 0.1f, 0};
    const Vector3 i{0.1f, 0.1f, 0}, j{0.1f, 0.9f, 0}, k{0.9f, 0.9f, 0}, l{0.9f, 0.1f, 0};
    ExpectPiece(0, {{i, j, k, l}, {c_in, c_in, c_in, c_in}});         // centre panel
    ExpectPiece(1, {{a, d, j, i}, {c_out, c_out, c_mid, c_mid}});     // left band
    ExpectPiece(2, {{b, i, l, g}, {c_out, c_mid, c_mid, c_out}});     // bottom band
    ExpectPiece(3, {{l, k, e, h}, {c_mid, c_mid, c_out, c_out}});     // right band
    ExpectPiece(4, {{j, c, f, k}, {c_mid, c_out, c_out, c_mid}});     // top band
    ExpectPiece(5, {{c_p1, a, i, b}, {c_out, c_out, c_mid, c_out}});  // corner at p1
    ExpectPiece(6, {{c_p2, c, j, d}, {c_out, c_out, c_mid, c_out}});  // corner at p2
    ExpectPiece(7, {{l, h, c_p4, g}, {c_mid, c_out, c_out, c_out}});  // corner at p4
    ExpectPiece(8, {{k, f, c_p3, e}, {c_mid, c_out, c_out, c_out}});  // corner at p3
}

TEST_F(OutlineQuadTest, OneSideOnlyPushesThePanelOffThatSide) {
    Flags flags;
    flags.top = flags.right = flags.bottom = false;
    AddUnitSquare(flags);
    ASSERT_EQ(MeshGenerator::Verts().size(), 8u);
    ExpectPiece(0, {{{0.1f, 0, 0}, {0.1f, 1, 0}, c_p3, c_p4}, {c_in, c_in, c_in, c_in}});
    // The band runs the full height, as a corner piece appears only where two drawn sides meet.
    ExpectPiece(1, {{c_p1, c_p2, {0.1f, 1, 0}, {0.1f, 0, 0}}, {c_out, c_out, c_mid, c_mid}});
}

TEST_F(OutlineQuadTest, WithoutSidesOrPartsLittleOrNothingIsEmitted) {
    Flags noSides;
    noSides.left = noSides.top = noSides.right = noSides.bottom = false;
    AddUnitSquare(noSides);
    ASSERT_EQ(MeshGenerator::Verts().size(), 4u) << "the outline has no side to draw";
    ExpectPiece(0, {{c_p1, c_p2, c_p3, c_p4}, {c_in, c_in, c_in, c_in}});

    // Without this the next case would add to the four vertices already there.
    MeshGenerator::StartNewMesh();
    Flags nothing;
    nothing.center = nothing.outline = false;
    AddUnitSquare(nothing);
    EXPECT_TRUE(MeshGenerator::Verts().empty());
    EXPECT_TRUE(MeshGenerator::Triangles().empty());

    MeshGenerator::StartNewMesh();
    Flags outlineOnly;
    outlineOnly.center = false;
    AddUnitSquare(outlineOnly);
    // Everything but the panel: eight pieces of four vertices.
    EXPECT_EQ(MeshGenerator::Verts().size(), 32u);
}

// Every combination of sides: the pieces tile the square without gaps or
// overlaps, and all of them keep the square's winding.
TEST_F(OutlineQuadTest, EverySideCombinationCoversTheQuadWithOneWinding) {
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(testing::Message() << "sides " << mask);
        MeshGenerator::StartNewMesh();
        Flags flags;
        flags.left = mask & 1;
        flags.top = mask & 2;
        flags.right = mask & 4;
        flags.bottom = mask & 8;
        AddUnitSquare(flags);

        const int sides = flags.left + flags.top + flags.right + flags.bottom;
        const int corners = (flags.left && flags.bottom) + (flags.left && flags.top) + (flags.right && flags.bottom) +
                            (flags.right && flags.top);
        EXPECT_EQ(MeshGenerator::Verts().size(), std::size_t(4 * (1 + sides + corners)));

        float area = 0.0f;
        const std::vector<int>& t = MeshGenerator::Triangles();
        const std::vector<Vector3>& v = MeshGenerator::Verts();
        for (std::size_t n = 0; n < t.size(); n += 3) {
            const auto corner = [&](std::size_t i) { return v[static_cast<std::size_t>(t[i])]; };
            const float piece = SignedArea(corner(n), corner(n + 1), corner(n + 2));
            EXPECT_LT(piece, 0.0f) << "triangle " << n / 3 << " is turned over";
            area += piece;
        }
        EXPECT_NEAR(area, -1.0f, 1e-5f);
    }
}

TEST_F(OutlineQuadTest, AWidthPastHalfASideFoldsThePanel) {
    // The width is not limited to half a side: the left edge of the panel lands at 0.75 and the
    // right one at 1 - 0.75 = 0.25.
    AddUnitSquare({}, 0.75f);
    // The construction points pass each other: each panel corner lies past the centre, on the far side.
    ExpectPiece(
        0, {{{0.75f, 0.75f, 0}, {0.75f, 0.25f, 0}, {0.25f, 0.25f, 0}, {0.25f, 0.75f, 0}}, {c_in, c_in, c_in, c_in}});
}

TEST_F(OutlineQuadTest, CornerDirectionsTakeNoPartInTheGeometry) {
    AddUnitSquare({});
    const std::vector<Vector3> plain = MeshGenerator::Verts();
    MeshGenerator::StartNewMesh();
    // The flags are left to their defaults, which must give the same pieces as all of them
    // switched on for the vertices to match.
    MeshGenerator::AddOutlineQuad(c_p1, c_p2, c_p3, c_p4, {1, 2, 3}, {-4, 0, 0}, {0, 9, 0}, {5, 5, 5}, c_inner,
                                  c_middle, c_outline, 0.1f);
    EXPECT_EQ(MeshGenerator::Verts(), plain);
}

}  // namespace
}  // namespace kelno
