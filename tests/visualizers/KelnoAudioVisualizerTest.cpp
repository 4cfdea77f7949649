/*
 * Checks how KelnoAudioVisualizer ties an audio player to a data stream. Reading Events or
 * NormalizedEvents first moves the stream's window up to the player's time, then hands back the
 * stream's own list, so components on one stream share that position. Without a player a read
 * moves nothing, and without a stream it gives null. The last test covers the default per-frame
 * routine, which applies the time offset and resets an active stream when the player is stopped.
 */
#include "VisualizerTestScene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelno {
namespace {

// Reads the normalized window once a frame and keeps a copy of it.
class WindowRecorder : public KelnoAudioVisualizer {
public:
    std::vector<std::vector<KelnoDataCell>> Frames;

protected:
    void OnFrame() override {
        // The list belongs to the stream and changes when the window moves, so a copy is kept. A
        // null window is stored as an empty one, which keeps one entry per frame and lets two
        // recorders be compared by index.
        const EventList* window = NormalizedEvents();
        Frames.push_back(window ? *window : std::vector<KelnoDataCell>{});
    }
};

using KelnoAudioVisualizerTest = VisualizerScene;

TEST_F(KelnoAudioVisualizerTest, BindingTakesTheStreamsOwnListsAndIgnoresAnAbsentStreamWrite) {
    auto stream = SingleEvents({{0.5f, 0.25f, 1.0f}});
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudioVisualizer>();
    EXPECT_EQ(visualizer.Events(), nullptr);
    EXPECT_EQ(visualizer.NormalizedEvents(), nullptr);

    visualizer.Setup(&player, stream);
    EXPECT_EQ(visualizer.AudioPlayer(), &player);
    // Addresses are compared, not contents: the component must hand out the stream's list itself.
    EXPECT_EQ(visualizer.Events(), &stream->Events());
    EXPECT_EQ(visualizer.NormalizedEvents(), &stream->NormalizedEvents());

    visualizer.SetDataStream(nullptr);  // ignored: the old stream stays bound
    EXPECT_EQ(visualizer.DataStream(), stream);
    // The window now runs from 0 to 1 s and takes in the event at 0.5 s, which shows that the old
    // stream is still read and not merely remembered.
    player.SetTime(1.0f);
    ASSERT_NE(visualizer.Events(), nullptr);
    EXPECT_EQ(*visualizer.Events(), (std::vector<KelnoDataCell>{{0.5f, 0.25f, 1.0f}}));

    auto other = SingleEvents({});
    visualizer.SetDataStream(other);
    EXPECT_EQ(visualizer.NormalizedEvents(), &other->NormalizedEvents());

    visualizer.SetData(nullptr);  // unbinds
    EXPECT_EQ(visualizer.DataStream(), nullptr);
    EXPECT_EQ(visualizer.Events(), nullptr);
    EXPECT_EQ(visualizer.NormalizedEvents(), nullptr);
}

TEST_F(KelnoAudioVisualizerTest, AWindowRunsFromThePreviousReadToThePlaybackTimeAndRereadsKeepIt) {
    auto stream = SingleEvents({{0.1f, 0.2f, 0}, {0.6f, 0.4f, 0}, {1.2f, 0.8f, 0}});
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudioVisualizer>();
    visualizer.Setup(&player, stream);

    // The first window covers 0 to 1 s and holds the events at 0.1 and 0.6 s; the one at 1.2 s has
    // to wait for the next window.
    player.SetTime(1.0f);
    ASSERT_EQ(visualizer.NormalizedEvents()->size(), 2u);
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
    // Same playback time: the same events, not an empty window.
    EXPECT_EQ(visualizer.NormalizedEvents()->size(), 2u);
    EXPECT_EQ(visualizer.Events()->size(), 2u);

    // This window starts where the last one ended, at 1.0 s, so it holds just the event at 1.2 s.
    player.SetTime(1.5f);
    const auto* raw = visualizer.Events();
    ASSERT_EQ(raw->size(), 1u);
    EXPECT_EQ(raw->front().Value, 0.8f);
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.5f);
    // The offset belongs to the default routine only, never to reads.
    visualizer.SetTimeOffset(3.0f);
    player.SetTime(2.0f);
    visualizer.NormalizedEvents();
    // With the offset applied the stream would stand at 2 + 3 = 5 s.
    EXPECT_EQ(stream->CurrentTimeStamp(), 2.0f);
}

TEST_F(KelnoAudioVisualizerTest, WithoutAPlayerTheListsAreReturnedAsTheyStand) {
    auto stream = SingleEvents({{0.1f, 0.5f, 0}});
    // Moves the stream by hand to 1 s, so its list already holds the event at 0.1 s before the
    // component is bound.
    stream->SetTimeStamp(1.0f);
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudioVisualizer>();
    visualizer.SetData(stream);
    ASSERT_NE(visualizer.NormalizedEvents(), nullptr);
    EXPECT_EQ(visualizer.NormalizedEvents()->size(), 1u);
    EXPECT_EQ(stream->CurrentTimeStamp(), 1.0f);
    // Whoever drives the stream moves the window; the component just reads it.
    stream->SetTimeRange(stream->CurrentTimeStamp(), 2.0f);
    EXPECT_TRUE(visualizer.NormalizedEvents()->empty());
}

TEST_F(KelnoAudioVisualizerTest, ComponentsSharingAStreamAndPlayerSeeTheSameWindowAndNothingIsLostOrDoubled) {
    platform::HeadlessDriver driver(scene, 1.0f / 60.0f);
    platform::AttachHeadlessAudio(driver, scene);
    // An event every 7 ms for 2 s: frames hold one, two or three of them.
    std::vector<KelnoDataCell> cells;
    for (int i = 0; i < 286; ++i)
        cells.emplace_back(0.007f * static_cast<float>(i), static_cast<float>(i) / 286.0f, 1.0f);
    auto stream = SingleEvents(cells);
    auto& first = scene.CreateObject("a").AddComponent<WindowRecorder>();
    auto& second = scene.CreateObject("b").AddComponent<WindowRecorder>();
    first.Setup(&player, stream);
    second.Setup(&player, stream);
    player.Play();
    // The last event is at 285 * 0.007 = 1.995 s, so 2.5 s carries the song past it.
    driver.RunFor(2.5f);

    ASSERT_EQ(first.Frames.size(), second.Frames.size());
    std::vector<KelnoDataCell> seen;
    for (size_t f = 0; f < first.Frames.size(); ++f) {
        // Both components read at the same playback time, so the second read must keep the window
        // that the first one opened.
        EXPECT_EQ(first.Frames[f], second.Frames[f]) << "frame " << f;
        seen.insert(seen.end(), first.Frames[f].begin(), first.Frames[f].end());
    }
    std::vector<KelnoDataCell> expected;
    for (const KelnoDataCell& cell : cells) expected.push_back(stream->Normalized(cell));
    // The windows joined end to end must give the whole list in order. An event dropped between
    // two windows, or counted in both, breaks the equality.
    EXPECT_EQ(seen, expected);
}

TEST_F(KelnoAudioVisualizerTest, DefaultRoutineResetsAStoppedPlayersActiveStreamAndAppliesTheOffsetWhilePlaying) {
    auto stream = SingleEvents({{10.25f, 0.5f, 0}, {10.375f, 0.75f, 0}, {10.75f, 1.0f, 0}});
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudioVisualizer>();
    visualizer.Setup(&player, stream);
    visualizer.SetTimeOffset(0.5f);

    // Setting a time stamp is what makes the stream active, which the reset in the next frame
    // depends on.
    stream->SetTimeStamp(3.0f);
    ASSERT_TRUE(stream->Active());
    FrameAt(4.0f, 0.1f);  // not playing, stream active: back to 0, inactive
    EXPECT_EQ(stream->CurrentTimeStamp(), 0.0f);
    EXPECT_FALSE(stream->Active());

    // The window runs from 0 to 10 + 0.5 = 10.5 s and holds the events at 10.25 and 10.375 s.
    FrameAt(10.0f, 0.1f);  // not playing, stream not active: the window still moves
    EXPECT_EQ(stream->CurrentTimeStamp(), 10.5f);
    EXPECT_EQ(stream->Events().size(), 2u);

    player.Play();
    // The window from 10.5 to 10.625 s lies between two events. The next one ends at 10.375 + 0.5
    // = 10.875 s and takes in the event at 10.75 s. These times are exact in binary, so they can
    // be compared with EXPECT_EQ.
    FrameAt(10.125f, 0.1f);
    EXPECT_EQ(stream->CurrentTimeStamp(), 10.625f);
    EXPECT_TRUE(stream->Events().empty());
    FrameAt(10.375f, 0.1f);
    ASSERT_EQ(stream->Events().size(), 1u);
    EXPECT_EQ(stream->Events().front().Value, 1.0f);
}

}  // namespace
}  // namespace kelno
