/*
 * Checks the plain mesh records by building them from literal values and reading their fields
 * back. A point offers each move and turn in two forms, one returning a changed copy and one
 * changing the point itself, and the two are tested apart. A chain and the edges built on it share
 * point objects, so a turn of the chain reaches the edges.
 */
#include "mesh/MeshChain.h"
#include "mesh/MeshEdge.h"
#include "mesh/MeshPoint.h"
#include "mesh/MeshVertex.h"
#include "platform/math/Rotation.h"

#include "../platform/render/VectorAssert.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

using platform::Color;
using platform::Vector3;

// Takes +z to +x and +x to -z.
const platform::Quaternion c_quarterTurnAboutY = platform::AngleAxis(90.0f, Vector3(0, 1, 0));

TEST(MeshVertex, ConstructorTakesUvBeforeColour) {
    const MeshVertex v({1, 2, 3}, {0.25f, 0.75f}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 0});
    EXPECT_EQ(v.Position, Vector3(1, 2, 3));
    EXPECT_EQ(v.UV, platform::Vector2(0.25f, 0.75f));
    EXPECT_EQ(v.Color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(v.Normal, Vector3(0, 1, 0));
}

TEST(MeshPoint, CopyingFormsLeaveThePointAlone) {
    const MeshPoint point({0, 2, 0}, {1, 0, 0, 1});

    const MeshPoint away = point.GetMovedAwayFrom({0, 0, 0}, 1);
    EXPECT_EQ(away.Coords, Vector3(0, 3, 0));
    EXPECT_EQ(away.Color, Color(1, 0, 0, 1));
    EXPECT_EQ(point.GetMoved({1, 1, 1}).Coords, Vector3(1, 3, 1));
    EXPECT_TRUE(VectorNear(point.GetRotated(platform::AngleAxis(90.0f, Vector3(1, 0, 0))).Coords, {0, 0, 2}));
    EXPECT_EQ(point.GetCopy().Coords, point.Coords);
    EXPECT_EQ(point.Coords, Vector3(0, 2, 0));
}

TEST(MeshPoint, ChangingFormsChangeThePoint) {
    MeshPoint point({3, 4, 0}, Color::White());
    // The point lies 5 from the origin along (0.6, 0.8, 0), so 5 more along that line gives (6, 8,
    // 0).
    point.MoveAwayFrom({0, 0, 0}, 5);
    EXPECT_TRUE(VectorNear(point.Coords, {6, 8, 0}));
    point.MoveAwayFrom({6, 8, 0}, 5);
    EXPECT_EQ(point.Coords, Vector3(6, 8, 0)) << "a point at the origin of the move has no way out";
    // The direction from (6, 10, 0) to the point is (0, -1, 0); times -1 it raises y from 8 to 9.
    point.MoveAwayFrom({6, 10, 0}, -1);
    EXPECT_TRUE(VectorNear(point.Coords, {6, 9, 0})) << "a negative distance moves towards the origin";
    // Puts the point on the y axis, where a turn about y must leave it.
    point.Move({-6, 0, 0});
    point.Rotate(c_quarterTurnAboutY);
    EXPECT_TRUE(VectorNear(point.Coords, {0, 9, 0}));
}

TEST(MeshChain, TurnsEveryPointAndEdgesSeeIt) {
    MeshChain chain;
    EXPECT_TRUE(chain.Points.empty());
    chain.AddPoint({0, 0, 1}, {1, 0, 0, 1});
    chain.AddPoint({2, 0, 0}, {0, 1, 0, 1});
    MeshEdge edge;
    edge.StartPoint = chain.Points[0];
    edge.EndPoint = chain.Points[1];

    chain.Rotate(c_quarterTurnAboutY);
    EXPECT_TRUE(VectorNear(edge.StartPoint->Coords, {1, 0, 0}));
    EXPECT_TRUE(VectorNear(edge.EndPoint->Coords, {0, 0, -2}));
    EXPECT_EQ(chain.Points[1]->Color, Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace kelno
