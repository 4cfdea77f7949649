#include "../visualizers/VisualizerTestScene.h"
#include "platform/core/Log.h"
#include "streams/KelnoAudioValuesArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kelno {
namespace {

using Stream = std::shared_ptr<KelnoData_Scriptable>;

// Single events with values already in [0, 1]: each event's value picks the
// ring position, its secondary value the spike's strength.
Stream Events(std::vector<KelnoDataCell> cells, float duration) {
    Stream stream = SingleEvents(std::move(cells));
    // The duration decides how many rows a table gets: rows = duration * rows per second, so 1.5 s
    // at 2 per second makes 3.
    stream->SetDuration(duration);
    return stream;
}

// 1.5 s at 2 rows per second, 2 points, spikes of one point at full strength,
// falling by 0.1 per row:
//   row 0 (0.5 s): 0.8 0.0   the event at 0.1 s spikes point 0
//   row 1 (1.0 s): 0.7 0.6   the event at 0.6 s spikes point 1
//   row 2 (1.5 s): 0.6 0.5   no event
struct SmallField : ::testing::Test {
    // The falloff of 0.2 is per second, which makes 0.1 per row at 2 rows per second. It is taken
    // off before a row's own spike is written, so the spike's row keeps the full 0.8.
    Stream stream = Events({{0.1f, 0.0f, 0.8f}, {0.6f, 0.5f, 0.6f}}, 1.5f);
    // Must stay below the stream, since members are initialised in the order of their declaration
    // and this one reads the stream.
    KelnoAudioValuesArray field{stream, 2, 2.0f, AffectedAngleBehaviour::EqualPlane, 0.0f, 0.2f};
};

TEST_F(SmallField, HoldsOneRowPerSampleTimeOfPointValues) {
    EXPECT_EQ(field.PointsPerSample(), 2);
    EXPECT_EQ(field.SamplesLength(), 3);
    EXPECT_EQ(field.SamplesPerSecond(), 2.0f);
    EXPECT_EQ(field.Duration(), 1.5f);
    // Row after row: the entry for a row and point is at row * 2 + point.
    const std::vector<float> expected{0.8f, 0.0f, 0.7f, 0.6f, 0.6f, 0.5f};
    ASSERT_EQ(field.Values().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(field.Values()[i], expected[i], 1e-6f) << "entry " << i;
}

TEST_F(SmallField, BuildingLeavesTheSharedStreamAtTheLastSampleTime) {
    // The table is built on the caller's stream and not on a copy, so whoever uses the stream next
    // finds it moved to the end.
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.5f);
    EXPECT_TRUE(stream->Active());
    EXPECT_TRUE(stream->Events().empty()) << "the last window, [1, 1.5), holds no event";
}

TEST_F(SmallField, LooksUpBilinearlyAndExactlyAtWholeRowsAndPoints) {
    struct Case {
        float time, position, value;
        const char* why;
    };
    // Time becomes a row as s = time * 2 and position a point as p = position * 2. At time 0 and
    // position 0.75, p is 1.5, halfway between entry 1 (0.0) and entry 2 (0.7), which already
    // belongs to row 1: 0.35.
    const std::vector<Case> cases{
        {0.25f, 0.25f, (0.8f + 0.0f + 0.7f + 0.6f) / 4, "s = 0.5, p = 0.5: the mean of rows 0 and 1, points 0 and 1"},
        {0.0f, 0.0f, 0.8f, "row 0, point 0"},
        {0.5f, 0.5f, 0.6f, "row 1, point 1"},
        {1.0f, 0.0f, 0.6f, "row 2, point 0"},
        {0.125f, 0.0f, 0.775f, "a quarter of the way from row 0 to row 1"},
        {0.5f, 0.125f, 0.7f - 0.025f, "a quarter of the way from point 0 to point 1"},
        {0.0f, 0.75f, 0.35f, "the neighbour past a row's last point is the next row's first"},
    };
    for (const Case& c : cases) EXPECT_NEAR(field.GetValue(c.time, c.position), c.value, 1e-6f) << c.why;
}

TEST_F(SmallField, LookupsOutsideTheTableReadItsEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float time, position, value;
        const char* why;
    };
    // Position is held to 0 to 1 before it is scaled, so 3.0 acts as 1.0: p = 2 in row 0 is entry
    // 2, the 0.7 of row 1. The last row has no next row to read, so there the neighbour wraps
    // inside the row: (0.5 + 0.6) / 2 = 0.55.
    const std::vector<Case> cases{
        {1.25f, 0.0f, 0.6f, "between the last row and past it: the last row"},
        {1.5f, 0.25f, 0.55f, "the song's end"},
        {7.0f, 0.0f, 0.6f, "long past the end"},
        {inf, 0.5f, 0.5f, "infinitely late"},
        {-1.0f, 0.0f, 0.8f, "before the start: the first row"},
        {0.0f, -0.5f, 0.8f, "a negative position: point 0"},
        {0.0f, 3.0f, 0.7f, "past 1: the position 1, the next row's first point"},
        {1.0f, 0.75f, 0.55f, "in the last row the neighbour past its last point wraps to its first"},
        {1.0f, 1.0f, 0.6f, "position 1 in the last row: its first point"},
        {nan, nan, 0.8f, "not a number: row 0, point 0"},
    };
    for (const Case& c : cases) EXPECT_NEAR(field.GetValue(c.time, c.position), c.value, 1e-6f) << c.why;
}

TEST(KelnoAudioValuesArray, AnEventSpikesTheRowOfItsWindowAndFallsOffInTheRowsAfter) {
    // 10 rows per second; the event at 0.25 s lies in the window [0.2, 0.3), row 2.
    auto stream = Events({{0.25f, 0.0f, 1.0f}}, 2.0f);
    struct Case {
        float falloff;
        std::vector<float> pointZero;  // rows 0 to 13
    };
    // At 10 rows per second a falloff of 1 takes 0.1 off per row, so the spike is gone after ten
    // rows. A falloff of 10 takes off the whole 1.0 by the next row. Values stop at 0 and do not
    // go negative.
    const std::vector<Case> cases{
        {1.0f, {0, 0, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 0}},
        {10.0f, {0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Both cases share one stream, which the first build leaves at its end; the second works
        // because building rewinds it.
        KelnoAudioValuesArray field(stream, 4, 10.0f, AffectedAngleBehaviour::EqualPlane, 0.0f, c.falloff);
        ASSERT_EQ(field.Values().size(), 20u * 4u);
        for (size_t row = 0; row < c.pointZero.size(); ++row) {
            EXPECT_NEAR(field.Values()[row * 4], c.pointZero[row], 1e-5f) << "falloff " << c.falloff << ", row " << row;
            EXPECT_EQ(field.Values()[row * 4 + 2], 0.0f) << "only point 0 is spiked";
        }
    }
}

TEST(KelnoAudioValuesArray, TheSpikeTakesTheShapeAndWidthItIsBuiltWith) {
    auto stream = Events({{0.0f, 0.25f, 0.8f}}, 1.0f);
    struct Case {
        AffectedAngleBehaviour shape;
        std::vector<float> points2to6;
    };
    // Sixteen points are 22.5 degrees apart, so position 0.25 is point 4 and a spread of 90
    // degrees reaches two points to each side, 2 to 6. Points 3 and 5 are halfway out: the linear
    // shape gives 0.5 * 0.8 = 0.4, the half sine sin(45°) * 0.8 = 0.5657. The flat shape keeps
    // full strength even on the outermost points.
    const std::vector<Case> cases{
        {AffectedAngleBehaviour::LinearSpike, {0, 0.4f, 0.8f, 0.4f, 0}},
        {AffectedAngleBehaviour::HalfSineSpike, {0, 0.5657f, 0.8f, 0.5657f, 0}},
        {AffectedAngleBehaviour::FullSine, {0, 0.4f, 0.8f, 0.4f, 0}},
        {AffectedAngleBehaviour::EqualPlane, {0.8f, 0.8f, 0.8f, 0.8f, 0.8f}},
    };
    for (const Case& c : cases) {
        // Falloff 0, so row 0 keeps the spike as it was written.
        const std::vector<float> table = KelnoAudioValuesArray::GenerateValues(stream, 16, 1.0f, c.shape, 90.0f, 0.0f);
        ASSERT_EQ(table.size(), 16u);
        for (size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(table[2 + k], c.points2to6[k], 1e-4f) << static_cast<int>(c.shape) << ", point " << 2 + k;
        // The neighbours just outside the spread stay untouched in every shape.
        EXPECT_EQ(table[1], 0.0f);
        EXPECT_EQ(table[7], 0.0f);
    }
}

TEST(KelnoAudioValuesArray, TheConstructorKeepsWhatGenerateValuesBuilds) {
    std::vector<KelnoDataCell> cells;
    for (float i = 0; i < 40; ++i) cells.emplace_back(0.07f * i, std::fmod(0.37f * i, 1.0f), 0.5f + 0.01f * i);
    auto stream = Events(cells, 3.0f);
    const auto table =
        KelnoAudioValuesArray::GenerateValues(stream, 32, 30.0f, AffectedAngleBehaviour::FullSine, 90.0f, 10.0f);
    KelnoAudioValuesArray field(stream, 32, 30.0f, AffectedAngleBehaviour::FullSine, 90.0f, 10.0f);
    EXPECT_EQ(field.Values(), table) << "building again from a stream left at its end rewinds it first";
    // The row count is worked out in floats: 3 / (1 / 30) falls just short of
    // 90, while the time mapping uses 3 × 30 = 90. Lookups at the end still
    // read inside the table: its last row.
    EXPECT_EQ(table.size(), 89u * 32u);
    EXPECT_EQ(field.SamplesLength(), 90);
    EXPECT_EQ(field.GetValue(3.0f, 0.5f), table[88 * 32 + 16]);
}

TEST(KelnoAudioValuesArray, WithoutAStreamOrWithSettingsThatMakeNoRowsEveryLookupIsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto stream = Events({{0.1f, 0.5f, 1.0f}}, 2.0f);
    struct Case {
        Stream stream;
        int points;
        float rate;
        const char* why;
    };
    // The case of 0.4 s at 2 rows per second gives 0.8 of a row, which counts as none. A rate that
    // is not a number or an endless stream has no row count at all, and converting such a float to
    // an integer is undefined in C++, so these must be caught before the table is sized.
    const std::vector<Case> cases{
        {nullptr, 8, 30.0f, "no stream"},
        {Events({{0.1f, 0.5f, 1.0f}}, 0.4f), 8, 2.0f, "a stream shorter than one step"},
        {stream, 0, 30.0f, "no points"},
        {stream, -3, 30.0f, "fewer than no points"},
        {stream, 8, 0.0f, "no rows per second"},
        {stream, 8, -5.0f, "negative rows per second"},
        {stream, 8, nan, "rows per second not a number"},
        {Events({{0.1f, 0.5f, 1.0f}}, std::numeric_limits<float>::infinity()), 8, 30.0f, "an endless stream"},
    };
    for (const Case& c : cases) {
        KelnoAudioValuesArray field(c.stream, c.points, c.rate, AffectedAngleBehaviour::LinearSpike, 90.0f, 1.0f);
        EXPECT_TRUE(field.Values().empty()) << c.why;
        // With no rows there is nothing to hold a lookup to, so an empty table has to be answered
        // before any index is worked out.
        for (float time : {-1.0f, 0.0f, 0.1f, 1.0f, 100.0f, nan})
            for (float position : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
                EXPECT_EQ(field.GetValue(time, position), 0.0f) << c.why;
    }
    KelnoAudioValuesArray absent(nullptr, 8, 30.0f, AffectedAngleBehaviour::LinearSpike, 90.0f, 1.0f);
    // Without a stream the 8 points and 30 rows per second passed in are dropped for 1 and 1.
    EXPECT_EQ(absent.PointsPerSample(), 1);
    EXPECT_EQ(absent.SamplesPerSecond(), 1.0f);
    EXPECT_EQ(absent.Duration(), 0.0f);
    EXPECT_EQ(absent.SamplesLength(), 0);
}

TEST(KelnoAudioValuesArray, BuildingUsesAPrivateSceneAndTheVisualizersOwnLogLines) {
    platform::ScopedLogCapture capture;
    auto stream = Events({{0.1f, 0.5f, 1.0f}}, 1.0f);
    KelnoAudioValuesArray field(stream, 4, 4.0f, AffectedAngleBehaviour::LinearSpike, 90.0f, 1.0f);
    const auto lines = capture.Sink().Texts(platform::eLogLevel::Info);
    // 1 s at 4 rows per second makes 4 updates, each logging a start and an end line. The capture
    // has to exist before the field, as the lines are written while it is built.
    ASSERT_EQ(lines.size(), 8u) << "one update per row";
    EXPECT_EQ(lines.front(), "Start UpdateVisualizer");
    EXPECT_EQ(lines.back(), "End UpdateVisualizer");
    EXPECT_TRUE(capture.Sink().Texts(platform::eLogLevel::Error).empty());
}

}  // namespace
}  // namespace kelno
