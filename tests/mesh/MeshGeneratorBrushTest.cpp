#include "mesh/MeshGeneratorBrush.h"

#include "../platform/render/VectorAssert.h"
#include "mesh/MeshGenerator.h"
#include "platform/math/Rotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Color32;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

Quaternion TurnAboutY(float degrees) { return platform::AngleAxis(degrees, Vector3(0, 1, 0)); }

class MeshGeneratorBrushTest : public ::testing::Test {
protected:
    void SetUp() override { MeshGenerator::StartNewMesh(); }
    void TearDown() override { MeshGenerator::StartNewMesh(); }

    // A square section in the xy plane; point i carries uv (i, 0), normal pointing out from the centre.
    static MeshGeneratorBrush SquareBrush(bool closed, Vector3 direction = {0, 0, 1}) {
        // The direction is only handed over here; its length is up to the caller, and two tests
        // below pass lengths other than 1.
        MeshGeneratorBrush brush(closed, direction);
        const Vector3 corners[] = {{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}};
        // The corner doubles as the normal, since each lies at distance 1 from the origin. A
        // distinct uv per point lets a test tell which point a vertex came from.
        for (int i = 0; i < 4; ++i) brush.AddPoint(corners[i], {float(i), 0}, {1, 0.5f, 0, 1}, corners[i]);
        return brush;
    }

    // A quad is two triangles and so six indices. The count holds only while nothing but quads has
    // been added.
    static std::size_t QuadCount() { return MeshGenerator::Triangles().size() / 6; }
};

TEST_F(MeshGeneratorBrushTest, SegmentJoinsTheRingsPointByPoint) {
    struct Case {
        bool closed;
        std::size_t quads;
    };
    // Four points in an open ring have three neighbouring pairs, 0-1, 1-2 and 2-3; closing the
    // ring adds the pair 3-0.
    for (const Case c : {Case{false, 3}, Case{true, 4}}) {
        SCOPED_TRACE(c.closed ? "closed" : "open");
        MeshGenerator::StartNewMesh();
        MeshGeneratorBrush brush = SquareBrush(c.closed);
        brush.MoveForward(2);
        brush.AddMeshSegment();
        ASSERT_EQ(QuadCount(), c.quads);
        ASSERT_EQ(MeshGenerator::Verts().size(), 4 * c.quads) << "each quad gets its own four vertices";

        // Quad k: current k, current k+1, previous k+1, previous k.
        const std::vector<Vector3>& v = MeshGenerator::Verts();
        // The last quad is where the two cases differ: open, it runs from point 2 to point 3;
        // closed, it runs from point 3 to (3 + 1) % 4 = 0.
        const std::size_t last = c.quads - 1;
        // After the segment the ring still stands at its moved place, so these are the positions
        // at the new end.
        const Vector3 from = brush.Points()[last].Position;
        const Vector3 to = brush.Points()[(last + 1) % 4].Position;
        EXPECT_EQ(v[last * 4 + 0], from);
        EXPECT_EQ(v[last * 4 + 1], to);
        // The previous ring has already caught up by now, so the old end is worked out by taking
        // back the move of 2 along z.
        EXPECT_EQ(v[last * 4 + 2], to - Vector3(0, 0, 2));
        EXPECT_EQ(v[last * 4 + 3], from - Vector3(0, 0, 2));
        const std::vector<int> lastTriangles(MeshGenerator::Triangles().end() - 6, MeshGenerator::Triangles().end());
        const int b = int(last * 4);
        // Both triangles start at the quad's first corner. For the closed ring b is 12, which
        // gives 12, 13, 14 and 12, 14, 15.
        EXPECT_EQ(lastTriangles, (std::vector<int>{b, b + 1, b + 2, b, b + 2, b + 3}));
    }
}

TEST_F(MeshGeneratorBrushTest, EmittedVerticesCarryTheRecordsOwnValues) {
    MeshGeneratorBrush brush = SquareBrush(false);
    brush.MoveForward(1);
    brush.AddMeshSegment();
    EXPECT_EQ(MeshGenerator::Uvs()[0], Vector2(0, 0));
    EXPECT_EQ(MeshGenerator::Uvs()[1], Vector2(1, 0));
    // Half of 255 is 127.5, and the conversion drops the fraction.
    EXPECT_EQ(MeshGenerator::Colors()[0], Color32(255, 127, 0, 255));
    // Within each quad the normals follow the vertex order: point k, k+1, k+1, k. The first quad
    // therefore reads normal 0, 1, 1, 0.
    EXPECT_EQ(MeshGenerator::Normals(), (std::vector<Vector3>{{1, 0, 0},
                                                              {0, -1, 0},
                                                              {0, -1, 0},
                                                              {1, 0, 0},
                                                              {0, -1, 0},
                                                              {-1, 0, 0},
                                                              {-1, 0, 0},
                                                              {0, -1, 0},
                                                              {-1, 0, 0},
                                                              {0, 1, 0},
                                                              {0, 1, 0},
                                                              {-1, 0, 0}}));
}

TEST_F(MeshGeneratorBrushTest, SegmentAfterASegmentStartsWhereTheLastEnded) {
    MeshGeneratorBrush brush = SquareBrush(true);
    brush.MoveForward(1);
    brush.AddMeshSegment();
    // With both rings in one place, the next move opens a new gap that begins at the end of this
    // segment.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(brush.PrevPoints()[i].Position, brush.Points()[i].Position);

    // Only the output is cleared; the brush keeps its rings, so index 0 below is the first vertex
    // of the second segment.
    MeshGenerator::StartNewMesh();
    brush.MoveForward(1);
    brush.AddMeshSegment();
    // In the first quad, vertex 3 is previous point 0 at z = 1 and vertex 0 is current point 0 at
    // z = 2.
    EXPECT_EQ(MeshGenerator::Verts()[3], Vector3(1, 0, 1)) << "previous point 0 stands where the first segment ended";
    EXPECT_EQ(MeshGenerator::Verts()[0], Vector3(1, 0, 2));
}

TEST_F(MeshGeneratorBrushTest, PointsAtOnePlaceMakeNoQuad) {
    MeshGeneratorBrush brush(true, {0, 0, 1});
    // Points 0 and 1 are a millionth apart, which counts as one place. Of the four pairs in the
    // closed ring, 0-1 is dropped and three quads remain.
    const Vector3 points[] = {{1, 0, 0}, {1, 0.000001f, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (const Vector3& p : points) brush.AddPoint(p, {0, 0}, Color::White(), {0, 0, 0});
    brush.MoveForward(1);
    brush.AddMeshSegment();
    EXPECT_EQ(QuadCount(), 3u);
    // With that pair gone, the first quad begins at point 1, recognisable by its tiny y.
    EXPECT_EQ(MeshGenerator::Verts()[0], Vector3(1, 0.000001f, 1)) << "the step from point 0 to 1 is skipped";
}

TEST_F(MeshGeneratorBrushTest, UnmovedSegmentStillEmitsFlatQuads) {
    MeshGeneratorBrush brush = SquareBrush(true);
    // Without a move both rings coincide. The quads have no area, yet they are emitted: what is
    // skipped depends on the distance between neighbours in the ring, not on the distance swept.
    brush.AddMeshSegment();
    ASSERT_EQ(QuadCount(), 4u);
    const std::vector<Vector3>& v = MeshGenerator::Verts();
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_EQ(v[q * 4 + 0], v[q * 4 + 3]);
        EXPECT_EQ(v[q * 4 + 1], v[q * 4 + 2]);
    }
}

TEST_F(MeshGeneratorBrushTest, TooFewPointsEmitNothing) {
    struct Case {
        const char* name;
        bool closed;
        int points;
    };
    // A closed ring of one point is the case to watch, as its only neighbour is itself.
    const Case cases[] = {{"empty", true, 0}, {"open single", false, 1}, {"closed single", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshGeneratorBrush brush(c.closed, {0, 0, 1});
        for (int i = 0; i < c.points; ++i) brush.AddPoint({0, 0, 0}, {0, 0}, Color::White(), {0, 0, 0});
        brush.MoveForward(1);
        brush.AddMeshSegment();
        brush.AddBrushClosing();
        EXPECT_TRUE(MeshGenerator::Verts().empty());
        // Even a segment that emits nothing must advance the previous ring, or a later segment
        // would start from the old place.
        if (c.points == 1) {
            EXPECT_EQ(brush.PrevPoints()[0].Position, Vector3(0, 0, 1)) << "the rings still catch up";
        }
    }
    // Two points are enough for a segment in an open ring, but a fan needs a third.
    MeshGeneratorBrush two(false, {0, 0, 1});
    two.AddPoint({0, 0, 0}, {0, 0}, Color::White(), {0, 0, 0});
    two.AddPoint({1, 0, 0}, {0, 0}, Color::White(), {0, 0, 0});
    two.AddBrushClosing();
    EXPECT_TRUE(MeshGenerator::Verts().empty()) << "no fan over two points";
}

TEST_F(MeshGeneratorBrushTest, ClosingFansFromTheFirstPoint) {
    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "front" : "back");
        MeshGenerator::StartNewMesh();
        MeshGeneratorBrush brush(true, {0, 0, 1});
        for (int i = 0; i < 5; ++i) brush.AddPoint({float(i), 0, 0}, {0, 0}, Color::White(), {0, 0, -1});
        brush.AddBrushClosing(front);

        // Read each triangle back as ring positions (x is the ring index).
        std::vector<int> ring;
        for (int index : MeshGenerator::Triangles())
            ring.push_back(int(MeshGenerator::Verts().at(static_cast<std::size_t>(index)).x));
        const std::vector<int> expected =
            front ? std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4} : std::vector<int>{2, 1, 0, 3, 2, 0, 4, 3, 0};
        EXPECT_EQ(ring, expected);
        EXPECT_EQ(MeshGenerator::Verts().size(), 9u);
    }
}

TEST_F(MeshGeneratorBrushTest, MovesChangePositionsOnly) {
    // A direction of length 2 is normalised on the way in, so MoveForward(1) goes one unit and not
    // two.
    MeshGeneratorBrush brush = SquareBrush(true, {0, 0, 2});
    EXPECT_EQ(brush.CurrentDirection(), Vector3(0, 0, 1));
    brush.MoveForward(1);
    brush.Move({0, 3, 0});
    for (std::size_t i = 0; i < 4; ++i) {
        // The two moves add up to (0, 3, 1): one unit along the direction and three along y. No
        // segment was added, so the previous ring still marks the start.
        EXPECT_EQ(brush.Points()[i].Position, brush.PrevPoints()[i].Position + Vector3(0, 3, 1));
        EXPECT_EQ(brush.Points()[i].Normal, brush.PrevPoints()[i].Normal);
        EXPECT_EQ(brush.Points()[i].UV, Vector2(float(i), 0));
    }
    EXPECT_EQ(brush.CurrentDirection(), Vector3(0, 0, 1));
}

TEST_F(MeshGeneratorBrushTest, DirectionWithoutLengthStaysPut) {
    // A direction this short is treated as zero instead of being normalised, so MoveForward has
    // nowhere to go whatever the distance.
    MeshGeneratorBrush brush = SquareBrush(true, {0, 0, 0.000001f});
    EXPECT_EQ(brush.CurrentDirection(), Vector3(0.0f));
    brush.MoveForward(10);
    EXPECT_EQ(brush.Points()[0].Position, Vector3(1, 0, 0));
}

TEST_F(MeshGeneratorBrushTest, RotationTurnsPositionsNormalsAndDirection) {
    MeshGeneratorBrush brush = SquareBrush(true);
    brush.Rotate(TurnAboutY(90));
    // A positive turn about up takes +z towards +x, and +x towards -z.
    EXPECT_TRUE(VectorNear(brush.Points()[0].Position, {0, 0, -1}));
    EXPECT_TRUE(VectorNear(brush.Points()[0].Normal, {0, 0, -1}));
    EXPECT_TRUE(VectorNear(brush.Points()[1].Position, {0, -1, 0}));
    EXPECT_TRUE(VectorNear(brush.CurrentDirection(), {1, 0, 0}));
    EXPECT_EQ(brush.PrevPoints()[0].Position, Vector3(1, 0, 0)) << "the previous ring does not turn";
    EXPECT_EQ(brush.Points()[0].UV, Vector2(0, 0));

    // The move follows the turned direction, now +x: (0, 0, -1) becomes (2, 0, -1).
    brush.MoveForward(2);
    EXPECT_TRUE(VectorNear(brush.Points()[0].Position, {2, 0, -1}));
}

TEST_F(MeshGeneratorBrushTest, RotationAboutAPivotKeepsThePivotPoint) {
    MeshGeneratorBrush brush = SquareBrush(true);
    const Vector3 pivot = brush.Points()[2].Position;
    brush.Rotate(TurnAboutY(90), pivot);
    EXPECT_TRUE(VectorNear(brush.Points()[2].Position, pivot));
    // Point 0 is (2, 0, 0) away from the pivot at (-1, 0, 0). The turn makes that (0, 0, -2), and
    // adding the pivot back gives (-1, 0, -2).
    EXPECT_TRUE(VectorNear(brush.Points()[0].Position, {-1, 0, -2}));
    EXPECT_TRUE(VectorNear(brush.Points()[0].Normal, {0, 0, -1})) << "normals turn as without a pivot";
    EXPECT_TRUE(VectorNear(brush.CurrentDirection(), {1, 0, 0}));
}

TEST_F(MeshGeneratorBrushTest, ClosedIsPlainAccess) {
    MeshGeneratorBrush brush = SquareBrush(false);
    // Closing the ring after its points were added still counts, because the flag is read when the
    // segment is made: four quads instead of three.
    brush.SetClosed(true);
    EXPECT_TRUE(brush.Closed());
    brush.MoveForward(1);
    brush.AddMeshSegment();
    EXPECT_EQ(QuadCount(), 4u);
}

}  // namespace
}  // namespace kelno
