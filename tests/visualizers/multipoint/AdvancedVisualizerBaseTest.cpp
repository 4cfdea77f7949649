#include "../VisualizerTestScene.h"
#include "TestElement.h"
#include "platform/core/Log.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace kelno {
namespace {

using platform::eLogLevel;
using platform::ScopedLogCapture;

// The size is asserted first, so an array of the wrong length ends this helper before the loop can
// read past its end; the calling test still goes on. The tolerance of 1e-4 fits expected values
// written with four decimals, such as 0.5657.
void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "point " << i;
}

struct AdvancedVisualizer : VisualizerScene {
    AdvancedVisualizerBase& Ring(int points) {
        auto& ring = scene.CreateObject("Ring").AddComponent<AdvancedVisualizerBase>();
        // Writing the count makes the array of zeros, so a test can call SpikeAt at once, with no
        // update before it.
        ring.SetPointsCount(points);
        return ring;
    }
};

// The width in points is angle / 360 × points, and half of it, in whole points, is the reach on
// either side of the centre. 90 degrees of 16 points is 4, so half = 2, and value 0.25 puts the
// centre at 0.25 × 16 = 4. One point away the linear weight is 1 - 1/2 = 0.5, which gives 0.8 ×
// 0.5 = 0.4; the half sine gives 0.8 × sin(45°) = 0.5657.
TEST_F(AdvancedVisualizer, SpikeShapesGiveTheWorkedValues) {
    using B = AffectedAngleBehaviour;
    struct Case {
        int points;
        float angle;
        B shape;
        float value;
        float strength;
        std::vector<float> expected;
    };
    // For a linear weight w the full sine is (1 - cos(π × w)) / 2. At 180 degrees of 16 points
    // half = 4, so one step from the centre w = 0.75 and the value is 0.8536. The flat shape still
    // has full strength at the ends of its span, where the other shapes have come down to 0. 135
    // degrees of 8 points is 3 points, and its half counts as 1.
    const Case cases[] = {
        {16, 90, B::LinearSpike, 0.25f, 0.8f, {0, 0, 0, 0.4f, 0.8f, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16, 90, B::HalfSineSpike, 0.25f, 0.8f, {0, 0, 0, 0.5657f, 0.8f, 0.5657f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16, 90, B::FullSine, 0.25f, 0.8f, {0, 0, 0, 0.4f, 0.8f, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16, 90, B::EqualPlane, 0.25f, 0.8f, {0, 0, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16,
         180,
         B::FullSine,
         0.5f,
         1.0f,
         {0, 0, 0, 0, 0, 0.1464f, 0.5f, 0.8536f, 1, 0.8536f, 0.5f, 0.1464f, 0, 0, 0, 0}},
        // half = 1: only the centre of a shaped spike is above 0.
        {8, 90, B::LinearSpike, 0.5f, 0.6f, {0, 0, 0, 0, 0.6f, 0, 0, 0}},
        {8, 90, B::HalfSineSpike, 0.5f, 0.6f, {0, 0, 0, 0, 0.6f, 0, 0, 0}},
        {8, 90, B::FullSine, 0.5f, 0.6f, {0, 0, 0, 0, 0.6f, 0, 0, 0}},
        {8, 90, B::EqualPlane, 0.5f, 0.6f, {0, 0, 0, 0.6f, 0.6f, 0.6f, 0, 0}},
        // half = 0: the weight is the strength itself.
        {8, 45, B::LinearSpike, 0.5f, 0.5f, {0, 0, 0, 0, 0.25f, 0, 0, 0}},
        {8, 45, B::HalfSineSpike, 0.5f, 0.5f, {0, 0, 0, 0, 0.3536f, 0, 0, 0}},
        {8, 45, B::FullSine, 0.5f, 0.5f, {0, 0, 0, 0, 0.25f, 0, 0, 0}},
        {8, 45, B::EqualPlane, 0.5f, 0.5f, {0, 0, 0, 0, 0.5f, 0, 0, 0}},
        // Value 1 is point P, which is point 0: the span wraps round.
        {8, 135, B::LinearSpike, 1.0f, 1.0f, {1, 0, 0, 0, 0, 0, 0, 0}},
        {8, 135, B::EqualPlane, 1.0f, 1.0f, {1, 1, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "P " << c.points << " angle " << c.angle << " shape "
                                          << static_cast<int>(c.shape) << " value " << c.value);
        // A new ring for each case keeps the spikes of the earlier cases out of the result.
        auto& ring = Ring(c.points);
        ring.SetAffectedAngleBehaviour(c.shape);
        ring.SetAffectedAngleRange(c.angle);
        ring.SpikeAt(c.value, c.strength);
        ExpectValues(ring.Values(), c.expected);
    }
}

TEST_F(AdvancedVisualizer, WidthsBeyondTwiceRoundTheRingSpikeAsTwiceRound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto shape : {AffectedAngleBehaviour::LinearSpike, AffectedAngleBehaviour::FullSine}) {
        auto& widest = Ring(16);
        widest.SetAcceptOnlyHigherValues(false);
        widest.SetAffectedAngleBehaviour(shape);
        widest.SetAffectedAngleRange(720.0f);
        widest.SpikeAt(0.25f, 0.8f);
        ASSERT_GT(*std::max_element(widest.Values().begin(), widest.Values().end()), 0.0f);
        struct Case {
            float angle;
            bool spikes;
        } cases[] = {{720.5f, true}, {1e8f, true}, {1e12f, true},   {inf, true},
                     {nan, false},   {-1e12f, false}, {-inf, false}, {-720.5f, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " shape " << static_cast<int>(shape));
            auto& ring = Ring(16);
            ring.SetAcceptOnlyHigherValues(false);
            ring.SetAffectedAngleBehaviour(shape);
            ring.SetAffectedAngleRange(c.angle);
            ring.SpikeAt(0.25f, 0.8f);
            ExpectValues(ring.Values(), c.spikes ? widest.Values() : std::vector<float>(16, 0.0f));
        }
    }
}

// The centre is value × points, rounded. With 8 points 0.3125 gives 2.5 and goes down to 2, while
// 0.4375 gives 3.5 and goes up to 4, the even neighbour both times. 0.99 gives 7.92, which rounds
// to 8 and wraps to point 0 just as 1.0 does.
TEST_F(AdvancedVisualizer, SpikeCentresRoundHalvesToEvenAndBothEndsOfTheRangeMeetAtPointZero) {
    struct Case {
        float value;
        int point;
    };
    const Case cases[] = {{0.3125f, 2}, {0.4375f, 4}, {0.0f, 0}, {1.0f, 0}, {0.99f, 0}, {0.5f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto& ring = Ring(8);
        // An angle of 0 with the flat shape writes the centre point alone, so the one nonzero
        // entry shows where the value was rounded to.
        ring.SetAffectedAngleRange(0.0f);
        ring.SetAffectedAngleBehaviour(AffectedAngleBehaviour::EqualPlane);
        ring.SpikeAt(c.value, 1.0f);
        std::vector<float> expected(8, 0.0f);
        expected[static_cast<size_t>(c.point)] = 1.0f;
        ExpectValues(ring.Values(), expected);
    }
}

TEST_F(AdvancedVisualizer, ThresholdAndRangeDecideWhichEventsSpike) {
    auto& ring = Ring(8);
    ring.SetAffectedAngleBehaviour(AffectedAngleBehaviour::EqualPlane);
    ring.SetAffectedAngleRange(0.0f);
    ring.SetThreshold(0.5f);
    // The range is mapped onto the ring before the centre is chosen: 3 lies halfway between 2 and
    // 4, so it becomes 0.5 and lands on point 4, and 2 becomes 0 and lands on point 0.
    ring.SetRange({2.0f, 4.0f});
    ring.SpikeAt(3.0f, 0.49f);  // below the threshold
    ring.SpikeAt(1.9f, 1.0f);   // below the range
    ring.SpikeAt(4.1f, 1.0f);   // above it
    // Values and strengths that are not numbers lie in no range.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Naming std::pair in the first entry gives the whole braced list its element type; the
    // entries after it can then be plain braces.
    for (auto [value, strength] : {std::pair{nan, 1.0f}, {3.0f, nan}, {inf, 1.0f}, {-inf, 1.0f}, {3.0f, inf}})
        ring.SpikeAt(value, strength);
    // Checked before the accepted spikes below, so that one wrongly let through cannot hide under
    // them.
    ExpectValues(ring.Values(), std::vector<float>(8, 0.0f));
    ring.SpikeAt(3.0f, 0.5f);  // at the threshold: spikes
    ring.SpikeAt(2.0f, 0.7f);  // both ends are inside
    ExpectValues(ring.Values(), {0.7f, 0, 0, 0, 0.5f, 0, 0, 0});

    ring.SetRange({0.5f, 0.5f});  // an empty range maps its one value to point 0
    // Dividing by the width of this range would divide by 0. Point 0 still holds 0.7 from the
    // spike above, and 0.9 is higher, so the check works whether or not lower values may
    // overwrite.
    ring.SpikeAt(0.5f, 0.9f);
    EXPECT_FLOAT_EQ(ring.Values()[0], 0.9f);
}

// Both runs send the same two spikes and differ only in the flag. The default angle spans points 2
// to 6 of 16.
TEST_F(AdvancedVisualizer, OnlyHigherValuesKeepsAStrongerPointOtherwiseTheLaterSpikeWins) {
    for (bool higherOnly : {true, false}) {
        SCOPED_TRACE(higherOnly);
        auto& ring = Ring(16);
        ring.SetAcceptOnlyHigherValues(higherOnly);
        ring.SetAffectedAngleBehaviour(AffectedAngleBehaviour::EqualPlane);
        ring.SpikeAt(0.25f, 0.9f);  // points 2 to 6 at 0.9
        ring.SetAffectedAngleBehaviour(AffectedAngleBehaviour::LinearSpike);
        ring.SpikeAt(0.25f, 0.4f);  // 0, 0.2, 0.4, 0.2, 0 over the same points
        if (higherOnly) {
            ExpectValues(ring.Values(), {0, 0, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        } else {
            // A spike writes its whole span, zeros included: points 2 and 6, where the linear
            // weight is 0, lose their 0.9.
            ExpectValues(ring.Values(), {0, 0, 0, 0.2f, 0.4f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }
    }
}

// Falloff comes first and the window's events after it. The stream has value 0.5 in its first
// frame, nothing in the second and 0.25 in the third, all with strength 0.3, so on 8 points the
// spikes land on points 4 and 2.
TEST_F(AdvancedVisualizer, UpdateFallsOffNeverBelowZeroThenSpikesTheWindow) {
    auto& ring = Ring(8);
    ring.Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 1.0f);
    ring.SetData(FrameEvents({{0.5f}, {}, {0.25f}}, 0.3f));
    ring.SetAudio(&player);
    // Frames of the test clock with time 0 first (time scale 0): spikes, no falloff.
    player.SetTime(c_frame);
    ring.UpdateVisualizer(0.0f);
    ExpectValues(ring.Values(), {0, 0, 0, 0, 0.3f, 0, 0, 0});
    player.SetTime(2 * c_frame);
    // Nothing is in this window, so only the falloff acts: 0.3 - 0.5 × 1 would be -0.2 and stops
    // at 0.
    ring.UpdateVisualizer(0.5f);
    ExpectValues(ring.Values(), std::vector<float>(8, 0.0f));
    player.SetTime(3 * c_frame);
    ring.UpdateVisualizer(0.25f);
    ExpectValues(ring.Values(), {0, 0, 0.3f, 0, 0, 0, 0, 0});
    ring.UpdateVisualizer(0.125f);  // same playback time: the same window spikes again over the falloff
    // Point 2 first falls to 0.3 - 0.125 = 0.175, and the repeated event lifts it back to 0.3.
    ExpectValues(ring.Values(), {0, 0, 0.3f, 0, 0, 0, 0, 0});
}

// Without a stream the update ends before the falloff, so 0.8 stays although half a second at
// speed 1 would take 0.5 from it. The missing end line in the log shows the same early return.
TEST_F(AdvancedVisualizer, UpdateWithoutAStreamLeavesTheValuesAndWritesOnlyTheFirstLine) {
    auto& ring = Ring(4);
    ring.SetFalloffSpeed(1.0f);
    ring.SetAffectedAngleBehaviour(AffectedAngleBehaviour::EqualPlane);
    ring.SpikeAt(0.5f, 0.8f);
    {
        // The block ends this capture before the next one starts, so each holds the lines of one
        // update.
        ScopedLogCapture capture;
        ring.UpdateVisualizer(0.5f);
        EXPECT_EQ(capture.Sink().Texts(eLogLevel::Info), (std::vector<std::string>{"Start UpdateVisualizer"}));
    }
    EXPECT_FLOAT_EQ(ring.Values()[2], 0.8f);

    // An empty stream is enough for the update to run to its end: the falloff now applies, and 0.8
    // - 0.5 leaves 0.3.
    ring.SetData(SingleEvents({}));
    ScopedLogCapture capture;
    ring.UpdateVisualizer(0.5f);
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Info),
              (std::vector<std::string>{"Start UpdateVisualizer", "End UpdateVisualizer"}));
    EXPECT_FLOAT_EQ(ring.Values()[2], 0.3f);
}

TEST_F(AdvancedVisualizer, TheFirstUpdateWithAStreamMakesTheValuesAndWritingTheCountResetsThem) {
    // No count is written here, so the array does not exist until the first update that has a
    // stream.
    auto& ring = scene.CreateObject("Ring").AddComponent<AdvancedVisualizerBase>();
    EXPECT_TRUE(ring.Values().empty());
    ring.SetData(SingleEvents({}));
    ring.UpdateVisualizer(0.1f);
    ASSERT_EQ(ring.Values().size(), 8u);  // the default count
    ring.SpikeAt(0.5f, 1.0f);
    // The address is kept to show that the update reuses the array; code that holds on to the data
    // across updates relies on it. Writing a new count is outside that promise.
    const float* storage = ring.Values().data();
    ring.UpdateVisualizer(0.25f);
    EXPECT_EQ(ring.Values().data(), storage) << "updates change the array in place";
    // The falloff speed was not set, so its default of 1 takes 0.25 from the spike in a quarter of
    // a second.
    EXPECT_FLOAT_EQ(ring.Values()[4], 0.75f);
    ring.SetPointsCount(12);
    ExpectValues(ring.Values(), std::vector<float>(12, 0.0f));
}

// No player is bound, so the caller has to move the stream's window itself before each update.
// Value 0.75 lands on point 3 of 4 with 0.6² = 0.36, and value 0.25 on point 1 with 0.4² = 0.16.
TEST_F(AdvancedVisualizer, RunsOffLineWithTheCallerMovingTheWindow) {
    auto stream = SingleEvents({{0.5f, 0.75f, 0.6f}, {1.5f, 0.25f, 0.4f}});
    auto& ring = scene.CreateObject("Field").AddComponent<AdvancedVisualizerBase>();
    ring.SetData(stream);
    ring.SetPointsCount(4);
    ring.Setup(AffectedAngleBehaviour::LinearSpike, 0.0f, 0.5f);
    std::vector<std::vector<float>> table;
    for (float t = 1.0f; t <= 2.0f; t += 1.0f) {
        // The range must be set before the current time stamp moves, because it starts at the old
        // stamp. The other way round it would run from t to t and hold none of the events.
        stream->SetTimeRange(stream->CurrentTimeStamp(), t);
        stream->SetCurrentTimeStamp(t);
        ring.UpdateVisualizer(1.0f);
        // The row is copied here, since the next update changes the ring's array in place.
        table.push_back(ring.Values());
    }
    // Half = 0: a spike writes strength², and falls by 0.5 a step.
    ExpectValues(table[0], {0, 0, 0, 0.36f});
    ExpectValues(table[1], {0, 0.16f, 0, 0});
    EXPECT_TRUE(ring.SingleVisualizers().empty());
}

TEST_F(AdvancedVisualizer, CreationBuildsNamedElementsUnderItAndUpdatesColourThem) {
    // Declared outside the block because the elements exist only after the BuildScope has closed,
    // and the checks below need the component then.
    AdvancedVisualizerBase* built = nullptr;
    {
        platform::Scene::BuildScope scope(scene);  // creation hooks wait for the fields
        built = &scene.CreateObject("Ring").AddComponent<AdvancedVisualizerBase>();
        built->SetSingleVisualizerPrefab(TestElementTemplate());
        built->SetPointsCount(10);
        built->SetColorGradient(platform::Gradient::FromColors({{0, 0, 0, 1}, {1, 1, 1, 1}}));
        built->Setup(&player, SingleEvents({}));
    }
    AdvancedVisualizerBase& ring = *built;

    ASSERT_EQ(ring.SingleVisualizers().size(), 10u);
    EXPECT_EQ(ring.Owner().ChildCount(), 10);
    EXPECT_EQ(ring.Owner().Child(0).Name(), "Visualizer 001");
    EXPECT_EQ(ring.Owner().Child(9).Name(), "Visualizer 010");
    EXPECT_EQ(&ElementAt(ring, 3)->Owner(), &ring.Owner().Child(3));

    ring.SpikeAt(0.3f, 0.5f);  // point 3
    // A frame of 0 seconds colours the elements without any falloff: point 3 is still 0.5 and
    // takes the middle of the black to white gradient.
    scene.Frame(0.0f);
    EXPECT_EQ(ElementAt(ring, 3)->LastColor, platform::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(ElementAt(ring, 3)->Renderer()->GetMaterial().MainColor(), platform::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(ElementAt(ring, 0)->LastColor, platform::Color(0, 0, 0, 1));
    EXPECT_EQ(ElementAt(ring, 3)->ValueCalls, 0) << "the base hands on colours only";

    // An element removed by someone else is skipped, and stays in the list.
    scene.Destroy(ElementAt(ring, 2)->Owner());
    // The loop has to get past the gap at 2 to reach element 3, whose second colour call shows
    // that it did. Keeping the empty place in the list keeps element i matched to point i.
    scene.Frame(0.1f);
    EXPECT_EQ(ring.SingleVisualizers().size(), 10u);
    EXPECT_EQ(ElementAt(ring, 3)->ColorCalls, 2);
    ring.ClearVisualizers();
    EXPECT_TRUE(ring.SingleVisualizers().empty());
    EXPECT_EQ(ring.Owner().ChildCount(), 0) << "removed at once";
}

TEST_F(AdvancedVisualizer, ManualManagementBuildsNothingAndKeepsWhatTheCallerAdded) {
    platform::SceneObject& holder = scene.CreateObject("Holder");
    AdvancedVisualizerBase* ring = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        ring = &holder.AddComponent<AdvancedVisualizerBase>();
        ring->SetSingleVisualizerPrefab(TestElementTemplate());
        // Set inside the scope, since the creation hook reads it when the scope closes; set later,
        // the elements would already be there.
        ring->SetManuallyManageVisualizers(true);
    }
    EXPECT_TRUE(ring->SingleVisualizers().empty());
    // The clone starts without a parent, and adding it to the ring moves it under the holder. Its
    // kind "own" tells it apart from a clone that a rebuild would have made from the ring's
    // template.
    platform::SceneObject& own = scene.Instantiate(TestElementTemplate("own"));
    ring->AddSingleVisualizer(*own.GetComponent<TestElement>());
    EXPECT_EQ(own.Parent(), &holder);
    ring->RefreshVisualizers();
    ASSERT_EQ(ring->SingleVisualizers().size(), 1u);
    EXPECT_EQ(ElementAt(*ring, 0)->Kind, "own");
}

TEST_F(AdvancedVisualizer, ATemplateWithoutAnElementIsReportedAndBuildsNothing) {
    platform::ObjectTemplate plain("Plain",
                                   [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
                                       return s.CreateObject("Plain", parent);
                                   });
    // The capture has to start before the scope closes, because the error is written while the
    // elements are being built. One error stands for the whole build, not one for each of the 8
    // default points.
    ScopedLogCapture capture;
    AdvancedVisualizerBase* built = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        built = &scene.CreateObject("Ring").AddComponent<AdvancedVisualizerBase>();
        built->SetSingleVisualizerPrefab(plain);
    }
    AdvancedVisualizerBase& ring = *built;
    EXPECT_TRUE(ring.SingleVisualizers().empty());
    EXPECT_EQ(ring.Owner().ChildCount(), 0);
    EXPECT_EQ(scene.RootCount(), 2);  // the song and the ring; the clone is gone
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
}

// The threshold is the setting this Setup leaves alone. The range goes back to (0, 1) from (3, 7),
// so a caller who wants another range must set it after Setup.
TEST_F(AdvancedVisualizer, SetupChangesShapeWidthAndFalloffAndResetsTheRange) {
    auto& ring = Ring(8);
    ring.SetRange({3, 7});
    ring.SetThreshold(0.25f);
    ring.Setup(AffectedAngleBehaviour::FullSine, 45.0f, 2.5f);
    EXPECT_EQ(ring.GetAffectedAngleBehaviour(), AffectedAngleBehaviour::FullSine);
    EXPECT_EQ(ring.AffectedAngleRange(), 45.0f);
    EXPECT_EQ(ring.FalloffSpeed(), 2.5f);
    EXPECT_EQ(ring.Range(), platform::Vector2(0, 1));
    EXPECT_EQ(ring.Threshold(), 0.25f);
}

}  // namespace
}  // namespace kelno
