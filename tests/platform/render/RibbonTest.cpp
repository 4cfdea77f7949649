/*
 * Checks the strips that face the camera and the point history behind trails. AppendRibbon turns
 * points with widths into two vertices a point and two triangles a segment, while TrailHistory
 * samples positions over time and returns them newest first, with width and alpha faded by age.
 */
#include "platform/render/Ribbon.h"

#include "VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Ribbon, StripFacesTheCameraWithTheGivenWidths) {
    std::vector<RibbonPoint> points = {
        {{0, 0, 0}, 0.2f, Color::White()}, {{1, 0, 0}, 0.4f, Color::White()}, {{2, 0, 0}, 0.0f, Color::White()}};
    std::vector<RibbonVertex> vertices;
    std::vector<std::uint32_t> indices;
    AppendRibbon(points, false, {1, 0, -5}, vertices, indices);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(indices.size(), 12u);
    // Looking along +z at a line along x, the strip spreads along y.
    EXPECT_NEAR(glm::length(vertices[2].Position - vertices[3].Position), 0.4f, 1e-5f);
    // Vertices 2 and 3 are the two sides of the middle point, whose width is 0.4.
    EXPECT_NEAR(std::fabs(vertices[2].Position.y - vertices[3].Position.y), 0.4f, 1e-5f);
    EXPECT_NEAR(vertices[0].Position.z, 0.0f, 1e-5f);
    for (std::uint32_t index : indices) EXPECT_LT(index, vertices.size());

    // AppendRibbon adds to the buffers, so the counts of the first strip must go first.
    vertices.clear();
    indices.clear();
    points.push_back({{1, 1, 0}, 0.1f, Color::White()});
    AppendRibbon(points, true, {1, 0, -5}, vertices, indices);
    EXPECT_EQ(indices.size(), 4u * 6u);  // closed: four segments
}

TEST(Ribbon, TooFewOrCoincidentPointsGiveNothing) {
    std::vector<RibbonVertex> vertices;
    std::vector<std::uint32_t> indices;
    AppendRibbon({{{0, 0, 0}, 1, Color::White()}}, false, {0, 0, -1}, vertices, indices);
    // Two equal points give no direction to spread the strip across.
    AppendRibbon({{{0, 0, 0}, 1, Color::White()}, {{0, 0, 0}, 1, Color::White()}}, false, {0, 0, -1}, vertices,
                 indices);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}

TEST(TrailHistory, KeepsPointsForItsTimeAndFadesThem) {
    TrailHistory trail;
    const Color tint{1, 0.5f, 0, 1};
    trail.Sample({0, 0, 0}, 0.0, 1.0f);
    trail.Sample({0.01f, 0, 0}, 0.1, 1.0f);  // too close to keep
    trail.Sample({1, 0, 0}, 0.5, 1.0f);
    // The current position leads the list, followed by the samples from 0.5 and 0.0.
    auto points = trail.Points({2, 0, 0}, 0.75, 1.0f, 0.4f, 0.0f, tint);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(VectorNear(points[0].Position, Vector3(2, 0, 0)));
    EXPECT_FLOAT_EQ(points[0].Width, 0.4f);
    EXPECT_FLOAT_EQ(points[0].Tint.a, 1.0f);
    EXPECT_NEAR(points[1].Width, 0.4f * 0.75f, 1e-5f);  // a quarter of its time gone
    // The oldest sample has used 0.75 of its 1 second, leaving a quarter of the alpha.
    EXPECT_NEAR(points[2].Tint.a, 0.25f, 1e-5f);
    trail.Sample({2, 0, 0}, 1.2, 1.0f);  // the first point is now too old
    // The current position equals the sample just taken and counts once; with the one from 0.5
    // that makes two.
    EXPECT_EQ(trail.Points({2, 0, 0}, 1.2, 1.0f, 0.4f, 0.0f, tint).size(), 2u);
    trail.Clear();
    EXPECT_TRUE(trail.Empty());
}

}  // namespace
}  // namespace platform
