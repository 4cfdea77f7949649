/*
 * Builds tracks from small hand-made melody, energy and tempo streams and checks the platforms
 * that TrackBuilder places. Time runs from 0.001 s in steps of whole beats until the shorter of
 * clip and melody ends; each step gives a distance at 5 units per second and a lane taken from the
 * melody. BuildLevel fills the samples and distances that the tests read back, and Cleanup removes
 * only the platforms. The last tests cover how a tempo is looked up and what happens when it is
 * missing or negative.
 */
#include "game/TrackBuilder.h"
#include "TestStreams.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kelno {
namespace {

using platform::Scene;
using platform::SceneObject;

// Streams as level files leave them: read as single events unless a test says otherwise.
std::shared_ptr<KelnoData_Scriptable> MakeStream(const char* name, std::vector<KelnoDataCell> cells, float duration,
                                                 float minValue = 0.0f, float maxValue = 1.0f) {
    return testing::MakeStream(name, eKelnoAudioDataInterpretation::SingleEvents, std::move(cells), duration, minValue,
                               maxValue);
}

platform::ObjectTemplate PlatformTemplate() {
    return platform::ObjectTemplate("Platform", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Platform(Clone)", parent);
        root.GetTransform().SetLocalScale({3, 3, 3});  // the builder resets it
        return root;
    });
}

// Holds a scene, a builder and a complete level. A test can still change the level between the
// constructor and Build.
struct Track {
    Scene scene;
    TrackBuilder* builder = nullptr;
    LevelScriptable level;

    Track(std::vector<KelnoDataCell> melody, float melodyDuration, std::vector<KelnoDataCell> tempos,
          float clipSeconds = 1000.0f) {
        level.TrackName = "Test";
        level.MelodyData = MakeStream("melody", std::move(melody), melodyDuration);
        level.EnergyData = MakeStream("energy", {{0, 0, 0}, {1000, 1, 0}}, 1000);
        level.EnergyData->DataInterpretation = eKelnoAudioDataInterpretation::Continuous;
        level.SegmentsData = MakeStream("segments", std::move(tempos), 0);
        // At 1000 samples a second on one channel, a clip of 3 s is 3000 samples long. The default
        // of 1000 s leaves the melody to decide the end in the shorter tests.
        level.AudioClip =
            std::make_shared<platform::AudioClip>("song", 1000, 1, static_cast<std::size_t>(clipSeconds * 1000));
        builder = &scene.CreateObject("Track").AddComponent<TrackBuilder>();
        builder->SetPlatformPrefab(PlatformTemplate());
    }
    void Build() { builder->BuildLevel(level, 5.0f); }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const auto& p : builder->Samples()) xs.push_back(p->GetTransform().Position().x);
        return xs;
    }
};

// One melody cell inside each step's window of a 60 bpm song, or none where the value is empty.
std::vector<KelnoDataCell> MelodyPerSecond(const std::vector<std::optional<float>>& values) {
    // Step i falls just after i seconds, so a cell at i - 0.5 lies between that step and the one
    // before: the third value goes to 1.5 s. The first has no earlier step and sits at 0.
    std::vector<KelnoDataCell> cells;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) cells.emplace_back(i == 0 ? 0.0f : static_cast<float>(i) - 0.5f, *values[i], 0.0f);
    return cells;
}

// The first step is at 0.001 s, hence 0.005 units, just past a tempo cell at 0 so that its tempo
// already applies. At 180 bpm a beat of 0.333 s is too short for a step, so two are taken: 0.667 s
// or 3.33 units. In the last case 60 bpm holds up to the step at 2.001 s, and from there 120 bpm
// gives half-second steps.
TEST(TrackBuilder, StepsByBeatsAtFiveUnitsPerSecond) {
    struct Case {
        const char* name;
        std::vector<KelnoDataCell> tempos;
        float melodyDuration;
        std::vector<float> distances;
    } cases[] = {
        {"120 bpm steps half a second", {{0, 120, 0}}, 1.6f, {0.005f, 2.505f, 5.005f, 7.505f}},
        {"180 bpm steps two beats",
         {{0, 180, 0}},
         1.5f,
         {0.005f, 0.005f + 5 * 2 * 60.0f / 180.0f, 0.005f + 10 * 2 * 60.0f / 180.0f}},
        {"600 bpm steps four beats", {{0, 600, 0}}, 0.9f, {0.005f, 2.005f, 4.005f}},
        {"tempo applies only after its cell", {{2, 120, 0}}, 3.0f, {0.005f, 5.005f, 10.005f, 12.505f}},
    };
    for (auto& c : cases) {
        Track track({}, c.melodyDuration, c.tempos);
        track.Build();
        const auto& distances = track.builder->Distances();
        ASSERT_EQ(distances.size(), c.distances.size()) << c.name;
        for (size_t i = 0; i < distances.size(); ++i)
            EXPECT_NEAR(distances[i], c.distances[i], 1e-4f) << c.name << " " << i;
        EXPECT_EQ(track.builder->SamplesCount(), static_cast<int>(c.distances.size())) << c.name;
        EXPECT_EQ(track.builder->Tempo(), static_cast<int>(c.tempos[0].Value)) << c.name;
    }
}

// A value v picks x = round(4v) - 2, from -2 to 2; 0.375 gives 1.5, which rounds to 2 and so to x
// 0. A lane holds for two steps of a run, then the pattern moves the platform. Pattern 2 repeats
// the offsets 0, +1, -1: from the top lane +1 wraps round to -2, while from the bottom lane -1
// gives -3.
TEST(TrackBuilder, MelodyChoosesLanesAndRunsMoveOffThem) {
    using V = std::optional<float>;
    struct Case {
        const char* name;
        std::vector<V> melody;
        std::vector<float> xs;
    } cases[] = {
        {"top lane, pattern 2", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, -2, 1, 2, -2, 1, 2}},
        {"bottom lane, pattern 2 goes below the track",
         {0, 0, 0, 0, 0, 0, 0, 0, 0},
         {-2, -2, -2, -1, -3, -2, -1, -3, -2}},
        {"middle after one empty step, pattern 0", {V(), 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1, 2, -2}},
        {"middle after two empty steps, pattern 1", {V(), V(), 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0, -1, -2, 2}},
        {"halves round to even", {0.125f, 0.375f, 0.625f, 0.875f}, {-2, 0, 0, 2}},
        {"a new lane restarts the run", {1, 1, 0.25f, 0.25f, 0.25f}, {2, 2, -1, -1, -2}},
    };
    for (auto& c : cases) {
        // Half a second short of the step count lets the last step in and keeps the next one out:
        // four values end at 3.5 s, after the step at 3.001.
        Track track(MelodyPerSecond(c.melody), static_cast<float>(c.melody.size()) - 0.5f, {{0, 60, 0}});
        track.Build();
        EXPECT_EQ(track.Xs(), c.xs) << c.name;
    }
}

TEST(TrackBuilder, PlacesNamedPlatformsUnderItselfAndLeavesTheMelodyAtTheLastStep) {
    Track track({}, 1000.5f, {{0, 60, 0}});
    // A stream may have been read before; the build has to start from the beginning whatever time
    // it was left at.
    track.level.MelodyData->SetCurrentTimeStamp(42.0f);
    platform::ScopedLogCapture capture;
    track.Build();
    // The clip's 1000 s end before the melody's 1000.5, so the last step is at 999.001 s. That is
    // enough platforms to see the three-digit number grow to four.
    ASSERT_EQ(track.builder->SamplesCount(), 1000);
    const auto& samples = track.builder->Samples();
    EXPECT_EQ(samples[0]->Name(), "Platform_001");
    EXPECT_EQ(samples[41]->Name(), "Platform_042");
    EXPECT_EQ(samples[999]->Name(), "Platform_1000");
    EXPECT_EQ(samples[0]->Parent(), &track.builder->Owner());
    EXPECT_EQ(samples[5]->GetTransform().LocalScale(), platform::Vector3(1, 1, 1));
    EXPECT_NEAR(track.level.MelodyData->CurrentTimeStamp(), 999.001f, 1e-3f);
    EXPECT_TRUE(track.level.MelodyData->Active());
    EXPECT_NEAR(track.level.EnergyData->CurrentTimeStamp(), 999.001f, 1e-3f);
    auto lines = capture.Sink().Texts(platform::eLogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Pre BuildLevel:\nMelody: melody\nTempos: segments\nEnergry: energy (KelnoData_Scriptable)\nAudio: song");
}

// A step counts only if it lies before the end: with 3 s there are steps at 0.001, 1.001 and
// 2.001, and 3.001 is too late. A melody of 0.001 s ends exactly on the first step and gives none.
TEST(TrackBuilder, EndTimeIsTheShorterOfClipAndMelody) {
    struct Case {
        float melodyDuration, clipSeconds;
        int platforms;
    } cases[] = {{10.0f, 3.0f, 3}, {2.5f, 100.0f, 3}, {0.001f, 100.0f, 0}, {5.0f, 0.0f, 0}};
    for (const auto& c : cases) {
        Track track({}, c.melodyDuration, {{0, 60, 0}}, c.clipSeconds);
        track.Build();
        EXPECT_EQ(track.builder->SamplesCount(), c.platforms) << c.melodyDuration << " " << c.clipSeconds;
        EXPECT_EQ(track.builder->Distances().size(), static_cast<size_t>(c.platforms));
    }
}

TEST(TrackBuilder, CleanupRemovesPlatformsButKeepsDistances) {
    Track track({}, 3.0f, {{0, 60, 0}});
    track.builder->Cleanup();  // nothing built yet
    track.Build();
    // Kept as a copy of the reference, since Cleanup empties the list; it turns false once the
    // platform is gone.
    auto first = track.builder->Samples()[0];
    track.builder->Cleanup();
    EXPECT_FALSE(first);
    EXPECT_EQ(track.builder->SamplesCount(), 0);
    EXPECT_EQ(track.builder->Distances().size(), 3u);
    EXPECT_EQ(track.builder->Owner().ChildCount(), 0);
}

// A cell takes effect only after its own time, so 2 s still reads 100 and 2.01 s reads 120. Before
// the first cell, or on a builder that has built nothing, the answer is 60.
TEST(TrackBuilder, GetTempoTakesTheLastCellStrictlyBefore) {
    Track track({}, 1.0f, {{0, 100, 0}, {2, 120, 0}, {5, 90, 0}});
    track.Build();
    struct Case {
        float time, tempo;
    } cases[] = {{0, 60}, {-1, 60}, {0.5f, 100}, {2, 100}, {2.01f, 120}, {100, 90}};
    for (const auto& c : cases) EXPECT_EQ(track.builder->GetTempo(c.time), c.tempo) << c.time;
    TrackBuilder& bare = track.scene.CreateObject("bare").AddComponent<TrackBuilder>();
    EXPECT_EQ(bare.GetTempo(3), 60.0f);
}

TEST(TrackBuilder, MissingTempoOrBadTempoNeverHangsOrCrashes) {
    platform::ScopedLogCapture capture;
    Track empty({}, 5.0f, {});
    empty.Build();
    EXPECT_EQ(empty.builder->SamplesCount(), 0);
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error).size(), 1u);

    // Taken as it is, -30 bpm would make a step of -2 s and time would never reach the end. With
    // 60 instead, the steps fall at 0.001, 1.001 and 2.001 s.
    Track negative({}, 3.0f, {{0, 60, 0}, {0.5f, -30, 0}});
    negative.Build();
    EXPECT_EQ(negative.builder->SamplesCount(), 3);  // falls back to 60 bpm
}

}  // namespace
}  // namespace kelno
