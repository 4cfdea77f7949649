#include "streams/KelnoData_Scriptable.h"

#include "CellPrinting.h"
#include "TestStreams.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelno {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Mode = eKelnoAudioDataInterpretation;

// A stream as constructed, with no range or duration set: only the window logic is under test.
std::shared_ptr<KelnoData_Scriptable> MakeStream(Mode mode, std::vector<KelnoDataCell> cells, float pre = 0.0f,
                                                 float post = 0.0f) {
    auto stream = testing::MakeStream("test", mode, std::move(cells), 0.0f, 0.0f, 0.0f);
    stream->PreTransitionDuration = pre;
    stream->PostTransitionDuration = post;
    return stream;
}

std::vector<float> Values(const std::vector<KelnoDataCell>& cells) {
    std::vector<float> values;
    for (const KelnoDataCell& cell : cells) values.push_back(cell.Value);
    return values;
}

std::vector<float> TimeStamps(const std::vector<KelnoDataCell>& cells) {
    std::vector<float> times;
    for (const KelnoDataCell& cell : cells) times.push_back(cell.TimeStamp);
    return times;
}

struct WindowCase {
    float time2;
    std::vector<float> values;
};

void ExpectWindows(Mode mode, const std::vector<KelnoDataCell>& cells, float pre, float post,
                   const std::vector<WindowCase>& cases) {
    for (const WindowCase& c : cases) {
        auto stream = MakeStream(mode, cells, pre, post);
        stream->SetTimeRange(-100.0f, c.time2);
        EXPECT_EQ(Values(stream->Events()), c.values) << "time2 " << c.time2;
        // Produced cells of the continuous modes sit at the window's end.
        for (const KelnoDataCell& cell : stream->Events()) EXPECT_EQ(cell.TimeStamp, c.time2);
    }
}

TEST(KelnoData_Scriptable, NewStreamDefaults) {
    KelnoData_Scriptable stream;
    EXPECT_THAT(stream.Data(), IsEmpty());
    EXPECT_THAT(stream.Events(), IsEmpty());
    EXPECT_THAT(stream.NormalizedEvents(), IsEmpty());
    EXPECT_EQ(stream.DataInterpretation, Mode::SingleEvents);
    EXPECT_EQ(stream.PreTransitionDuration, 0.0f);
    EXPECT_EQ(stream.PostTransitionDuration, 0.0f);
    EXPECT_EQ(stream.CurrentTimeStamp(), 0.0f);
    EXPECT_FALSE(stream.Active());
    EXPECT_EQ(stream.MinValue(), 0.0f);
    EXPECT_EQ(stream.MaxValue(), 0.0f);
    EXPECT_EQ(stream.Duration(), 0.0f);
    EXPECT_FALSE(stream.Looped());
}

TEST(KelnoData_Scriptable, TextFormNamesTheStreamAndItsType) {
    EXPECT_EQ(KelnoData_Scriptable("melody").ToString(), "melody (KelnoData_Scriptable)");
}

TEST(KelnoData_Scriptable, SingleEventsYieldCellsFromTheStartUpToBeforeTheEnd) {
    auto stream = MakeStream(Mode::SingleEvents, {{1.0f, 1, 0}, {1.5f, 2, 0}, {2.0f, 3, 0}});
    stream->SetTimeStamp(1.0f);  // window 0 to 1: the cell at 1.0 is not in it yet
    EXPECT_THAT(stream->Events(), IsEmpty());
    stream->SetTimeStamp(2.0f);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(1.0f, 1.5f));
    stream->SetTimeStamp(3.0f);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(2.0f));
    // A window running backwards yields nothing.
    stream->SetTimeRange(3.0f, 0.0f);
    EXPECT_THAT(stream->Events(), IsEmpty());
}

TEST(KelnoData_Scriptable, ContinuousInterpolatesAtTheWindowEnd) {
    ExpectWindows(Mode::Continuous, {{0.0f, 0, 0}, {1.0f, 10, 0}}, 0, 0,
                  {{0.25f, {2.5f}}, {1.5f, {}}, {1.0f, {10.0f}}, {0.0f, {0.0f}}, {-0.1f, {}}});
    // At an inner time stamp both neighbouring pairs match.
    ExpectWindows(Mode::Continuous, {{0.0f, 0, 0}, {1.0f, 10, 0}, {2.0f, 30, 0}}, 0, 0,
                  {{1.0f, {10.0f, 10.0f}}, {1.5f, {20.0f}}});
    // Two cells at one time stamp are a jump: the pair between them reads the second.
    ExpectWindows(Mode::Continuous, {{0.0f, 0, 0}, {1.0f, 10, 0}, {1.0f, 20, 0}, {2.0f, 30, 0}}, 0, 0,
                  {{1.0f, {10.0f, 20.0f, 20.0f}}, {0.5f, {5.0f}}, {1.5f, {25.0f}}});
}

TEST(KelnoData_Scriptable, ContinuousInterpolatesEveryField) {
    auto stream = MakeStream(Mode::Continuous, {{0.0f, 0, 4}, {2.0f, 10, 8}});
    stream->SetTimeRange(5.0f, 0.5f);  // time1 plays no part
    ASSERT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->Events()[0], KelnoDataCell(0.5f, 2.5f, 5.0f));
}

TEST(KelnoData_Scriptable, ContinuousWithTransitionsBlendsBetweenSteps) {
    const std::vector<KelnoDataCell> cells{{0.0f, 1, 0}, {2.0f, 3, 0}, {4.0f, 5, 0}};
    ExpectWindows(Mode::ContinuousWithTransitions, cells, 0.5f, 0.5f,
                  {
                      {1.0f, {0.0f}},   // no transition has begun; cell 0 is no target
                      {1.75f, {1.5f}},  // a quarter of the way from 1 to 3
                      {2.0f, {2.0f}},
                      {3.0f, {3.0f}},
                      {4.0f, {3.0f}},   // the blend into cell 2 starts only after its time stamp
                      {4.25f, {4.5f}},  // ... then jumps in at half way
                      {9.0f, {5.0f}},
                  });
}

TEST(KelnoData_Scriptable, ContinuousWithTransitionsReadsZeroWithoutTwoCells) {
    ExpectWindows(Mode::ContinuousWithTransitions, {}, 0.5f, 0.5f, {{0.25f, {0.0f}}, {3.0f, {0.0f}}});
    ExpectWindows(Mode::ContinuousWithTransitions, {{1.0f, 7, 2}}, 0.5f, 0.5f, {{0.25f, {0.0f}}, {3.0f, {0.0f}}});
}

TEST(KelnoData_Scriptable, ContinuousWithTransitionsBlendsTheSecondaryValue) {
    auto stream = MakeStream(Mode::ContinuousWithTransitions, {{0.0f, 0, 2}, {1.0f, 4, 6}}, 1.0f, 1.0f);
    stream->SetTimeRange(0.0f, 0.5f);
    ASSERT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->Events()[0], KelnoDataCell(0.5f, 1.0f, 3.0f));
}

TEST(KelnoData_Scriptable, ParallelTransitionsYieldTheTransitionsRunning) {
    const std::vector<KelnoDataCell> cells{{0.0f, 1, 0}, {2.0f, 3, 0}, {4.0f, 5, 0}};
    ExpectWindows(Mode::ContinuousParallelWithTransitions, cells, 0.5f, 0.5f,
                  {
                      {0.5f, {0.0f, 0.0f}},  // the first Pre + Post seconds: a zero cell per unmatched index
                      {1.75f, {1.5f}},
                      {3.0f, {}},
                      {4.25f, {4.5f}},
                  });
    // Overlapping transitions run side by side.
    ExpectWindows(Mode::ContinuousParallelWithTransitions, {{0.0f, 0, 0}, {2.0f, 4, 0}, {2.5f, 8, 0}}, 1.0f, 1.0f,
                  {{2.0f, {2.0f, 5.0f}}});
}

TEST(KelnoData_Scriptable, EmptyOrSingleCellStreamsYieldNothing) {
    struct Case {
        Mode mode;
        std::vector<KelnoDataCell> cells;
    };
    const std::vector<Case> cases{
        {Mode::SingleEvents, {}},
        {Mode::Continuous, {}},
        {Mode::Continuous, {{0.5f, 1, 1}}},
        {Mode::ContinuousParallelWithTransitions, {}},
        {Mode::ContinuousParallelWithTransitions, {{0.5f, 1, 1}}},
    };
    for (const Case& c : cases) {
        auto stream = MakeStream(c.mode, c.cells, 0.5f, 0.5f);
        stream->SetTimeRange(0.0f, 0.5f);
        EXPECT_THAT(stream->Events(), IsEmpty()) << static_cast<int>(c.mode) << " with " << c.cells.size();
    }
}

TEST(KelnoData_Scriptable, AnUnknownInterpretationEmptiesTheListsAndMovesTheClock) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetTimeRange(0.0f, 1.0f);
    ASSERT_EQ(stream->Events().size(), 1u);
    stream->DataInterpretation = static_cast<Mode>(7);
    stream->SetTimeRange(0.0f, 2.0f);
    EXPECT_THAT(stream->Events(), IsEmpty());
    EXPECT_THAT(stream->NormalizedEvents(), IsEmpty());
    EXPECT_EQ(stream->CurrentTimeStamp(), 2.0f);
}

TEST(KelnoData_Scriptable, NormalizedEventsMatchEventsOneForOne) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.1f, 2, 7}, {0.2f, 4, 8}, {0.3f, 10, 9}});
    stream->SetMinValue(2.0f);
    stream->SetMaxValue(6.0f);
    stream->SetTimeRange(0.0f, 1.0f);
    EXPECT_THAT(Values(stream->Events()), ElementsAre(2.0f, 4.0f, 10.0f));
    EXPECT_THAT(stream->NormalizedEvents(), ElementsAre(KelnoDataCell(0.1f, 0.0f, 7), KelnoDataCell(0.2f, 0.5f, 8),
                                                        KelnoDataCell(0.3f, 1.0f, 9)));  // clamped
    // With an empty range every value reads 0.
    stream->SetMaxValue(2.0f);
    EXPECT_EQ(stream->Normalized(KelnoDataCell(1, 5, 1)), KelnoDataCell(1, 0, 1));
}

TEST(KelnoData_Scriptable, LerpEventClampsItsProgress) {
    const KelnoDataCell a(0, 0, 10), b(2, 4, 20);
    EXPECT_EQ(KelnoData_Scriptable::LerpEvent(a, b, 0.5f), KelnoDataCell(1, 2, 15));
    EXPECT_EQ(KelnoData_Scriptable::LerpEvent(a, b, -1.0f), a);
    EXPECT_EQ(KelnoData_Scriptable::LerpEvent(a, b, 3.0f), b);
}

TEST(KelnoData_Scriptable, ConsumersAtTheSameTimeShareOneWindow) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}, {1.5f, 2, 0}});
    stream->SetTimeStamp(1.0f);  // first consumer of the frame
    stream->SetTimeStamp(1.0f);  // second one: equal times, the lists stay
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(0.5f));
    EXPECT_THAT(TimeStamps(stream->NormalizedEvents()), ElementsAre(0.5f));
    stream->SetTimeStamp(2.0f);  // next frame
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(1.5f));
}

TEST(KelnoData_Scriptable, SetTimeStampFollowsAnAudioPlayer) {
    platform::Scene scene;
    auto& player = scene.CreateObject("Audio Source").AddComponent<platform::AudioPlayer>();
    player.SetClip(std::make_shared<platform::AudioClip>("clip", 100, 1, std::size_t{1000}));  // 10 s
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}, {1.5f, 2, 0}});
    player.SetTime(1.0f);
    stream->SetTimeStamp(&player);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(0.5f));
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
    // Without a player nothing happens.
    stream->SetTimeStamp(static_cast<const platform::AudioPlayer*>(nullptr));
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
    EXPECT_EQ(stream->Events().size(), 1u);
}

TEST(KelnoData_Scriptable, ClockAndActiveFlag) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetTimeStamp(-1.0f);  // a window ending at or before 0 does not activate
    EXPECT_FALSE(stream->Active());
    EXPECT_EQ(stream->CurrentTimeStamp(), -1.0f);
    stream->SetTimeStamp(1.0f);
    EXPECT_TRUE(stream->Active());
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
    ASSERT_EQ(stream->Events().size(), 1u);

    stream->ResetProgress();
    EXPECT_FALSE(stream->Active());
    EXPECT_EQ(stream->CurrentTimeStamp(), 0.0f);
    EXPECT_EQ(stream->Events().size(), 1u);  // the lists keep the last window
    stream->SetTimeStamp(0.0f);              // equal times: nothing happens
    EXPECT_FALSE(stream->Active());
    EXPECT_EQ(stream->Events().size(), 1u);
}

TEST(KelnoData_Scriptable, LoopedWindowsStartInsideTheFirstPeriod) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.25f, 1, 0}, {1.0f, 2, 0}, {9.75f, 3, 0}, {10.25f, 4, 0}});
    stream->SetDuration(10.0f);
    stream->SetLooped(true);
    // Not wrapped at its end: 9.5 to 10.5 reaches past the duration.
    stream->SetTimeRange(9.5f, 10.5f);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(9.75f, 10.25f));
    EXPECT_EQ(stream->CurrentTimeStamp(), 10.5f);
    // 10.5 to 11.5 is read as 0.5 to 1.5: the cell at 0.25 is never yielded.
    stream->SetTimeStamp(11.5f);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(1.0f));
    EXPECT_EQ(stream->CurrentTimeStamp(), 11.5f);  // SetTimeStamp keeps the time it was given
    // Stepped by hand, the clock holds the looped end.
    stream->SetTimeRange(20.0f, 21.5f);
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.5f);
    // The remainder keeps the sign of time1.
    stream->SetTimeRange(-10.5f, -9.0f);  // read as -0.5 to 1.0
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(0.25f));
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
}

TEST(KelnoData_Scriptable, LoopedStreamWithoutDurationIsReadUnlooped) {
    auto stream = MakeStream(Mode::SingleEvents, {{12.0f, 1, 0}});
    stream->SetLooped(true);
    stream->SetTimeRange(11.5f, 12.5f);
    EXPECT_THAT(TimeStamps(stream->Events()), ElementsAre(12.0f));
    EXPECT_EQ(stream->CurrentTimeStamp(), 12.5f);
}

TEST(KelnoData_Scriptable, ClearEmptiesTheCellsOnly) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetMinValue(-1.0f);
    stream->SetMaxValue(3.0f);
    stream->SetDuration(4.0f);
    stream->SetTimeRange(0.0f, 1.0f);
    stream->Clear();
    EXPECT_THAT(stream->Data(), IsEmpty());
    EXPECT_EQ(stream->MinValue(), 0.0f);
    EXPECT_EQ(stream->MaxValue(), 0.0f);
    EXPECT_EQ(stream->Duration(), 4.0f);
    EXPECT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->NormalizedEvents().size(), 1u);
}

TEST(KelnoData_Scriptable, AddSampleKeepsTimeOrderAndPutsTiesInFront) {
    struct Case {
        std::vector<float> times;
        std::vector<float> expectedValues;  // value k is given to the k-th sample added
    };
    const std::vector<Case> cases{
        {{0, 0, 0}, {2, 1, 0}},        // ties land in front: reverse order of addition
        {{1, 3, 2}, {0, 2, 1}},        // time order
        {{2, 1}, {1, 0}},              // before the first cell
        {{1, 2, 3, 2}, {3, 0, 1, 2}},  // equal to a later cell: to the front as well
        {{1, 1, 2}, {1, 0, 2}},        // a tie with the first cell goes in front of it
    };
    for (const Case& c : cases) {
        KelnoData_Scriptable stream;
        for (std::size_t k = 0; k < c.times.size(); ++k) stream.AddSample(c.times[k], static_cast<float>(k), 0.0f);
        EXPECT_EQ(Values(stream.Data()), c.expectedValues) << ::testing::PrintToString(c.times);
    }
}

TEST(KelnoData_Scriptable, AddSampleWidensMinimumMaximumAndDuration) {
    KelnoData_Scriptable stream;
    stream.SetMinValue(-5.0f);
    stream.SetMaxValue(50.0f);
    stream.AddSample(2.0f, 3.0f, 0.0f);  // the first cell sets both ends
    EXPECT_EQ(stream.MinValue(), 3.0f);
    EXPECT_EQ(stream.MaxValue(), 3.0f);
    EXPECT_EQ(stream.Duration(), 2.0f);
    stream.AddSample(1.0f, 1.0f, 0.0f);
    stream.AddSample(4.0f, 7.0f, 0.0f);
    stream.AddSample(3.0f, 5.0f, 0.0f);
    EXPECT_EQ(stream.MinValue(), 1.0f);
    EXPECT_EQ(stream.MaxValue(), 7.0f);
    EXPECT_EQ(stream.Duration(), 4.0f);
}

TEST(KelnoData_Scriptable, ManualModeFreezesWindowsAndFeedsTheEventsDirectly) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetTimeStamp(1.0f);
    stream->SetManualOverride(true);
    stream->SetTimeRange(1.0f, 5.0f);
    EXPECT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);

    // The live feed's cycle, with four bands.
    for (int frame = 0; frame < 2; ++frame) {
        stream->ClearSamples();
        EXPECT_THAT(stream->Events(), IsEmpty());
        EXPECT_EQ(stream->Duration(), 0.0f);
        for (float k = 0; k < 4; ++k) stream->AddSample(0.0f, k + 0.5f, 0.1f * k);
        stream->ManualDataToSampleTransform();
        EXPECT_THAT(Values(stream->Events()), ElementsAre(3.5f, 2.5f, 1.5f, 0.5f));
        EXPECT_THAT(Values(stream->NormalizedEvents()), ElementsAre(1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f));
    }
    // The transform appends without emptying the lists first.
    stream->ManualDataToSampleTransform();
    EXPECT_EQ(stream->Events().size(), 8u);
    EXPECT_EQ(stream->NormalizedEvents().size(), 8u);
}

TEST(KelnoData_Scriptable, ClearSamplesOutsideManualModeChangesNothing) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetMinValue(1.0f);
    stream->SetMaxValue(2.0f);
    stream->SetDuration(3.0f);
    stream->SetTimeRange(0.0f, 1.0f);
    stream->ClearSamples();
    EXPECT_EQ(stream->Data().size(), 1u);
    EXPECT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->NormalizedEvents().size(), 1u);
    EXPECT_EQ(stream->MinValue(), 1.0f);
    EXPECT_EQ(stream->MaxValue(), 2.0f);
    EXPECT_EQ(stream->Duration(), 3.0f);
}

TEST(KelnoData_Scriptable, AddEventOfItsOwnEventIsSafe) {
    auto stream = MakeStream(Mode::SingleEvents, {{0.5f, 1, 0}});
    stream->SetTimeRange(0.0f, 1.0f);
    for (int i = 0; i < 10; ++i) stream->AddEvent(stream->Events()[0]);  // grows the list under the reference
    EXPECT_EQ(stream->Events().size(), 11u);
    EXPECT_EQ(stream->Events().back(), KelnoDataCell(0.5f, 1, 0));
}

}  // namespace
}  // namespace kelno
