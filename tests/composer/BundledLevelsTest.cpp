// The levels that ship in assets/levels: they load, lay out a varied track,
// decode without clipping, and are what the composer makes from its plans
// today (so a change to the composer that is not followed by remaking the
// levels shows up here).
#include "composer/Composer.h"
#include "composer/DemoSongs.h"
#include "composer/SongRenderer.h"
#include "composer/SongLevel.h"
#include "dsp/StreamBuilder.h"

#include "PlanTestName.h"

#include "game/LevelLoader.h"
#include "game/TrackBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace kelno::composer {
namespace {
using dsp::StreamBuilder;
namespace fs = std::filesystem;

const fs::path c_levels = fs::path(KELNO_TEST_DATA_DIR) / ".." / "assets" / "levels";

fs::path LevelPath(const std::string& name) { return c_levels / (name + ".level.json"); }

// Sideways positions of the platforms, laid out as the game does.
std::vector<int> Lanes(const LevelScriptable& level) {
    platform::ScopedLogCapture capture;
    platform::Scene scene;
    auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
    // Only positions are read afterwards, so a bare object does as the platform prefab. It is set
    // before BuildLevel, which lays out the track.
    builder.SetPlatformPrefab(platform::ObjectTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        }));
    builder.BuildLevel(level, 5.0f);
    std::vector<int> lanes;
    // Rounding to the nearest whole number turns a position such as 1.9999 into lane 2, so lanes
    // can be compared and counted as integers.
    for (const auto& platform : builder.Samples())
        lanes.push_back(static_cast<int>(std::lround(platform->GetTransform().Position().x)));
    return lanes;
}

TEST(BundledLevels, AllLoadAtClearlyDifferentTempiOneOfThemChanging) {
    LevelLoader loader;
    const LevelSet set = loader.LoadFolder(c_levels);
    // The message operand is evaluated only when the expectation fails, which means Errors is not
    // empty, so front() is valid there.
    EXPECT_TRUE(set.Errors.empty()) << set.Errors.front();
    ASSERT_GE(set.Levels.size(), 3u);
    std::vector<float> tempi;
    bool changes = false;
    for (const auto& level : set.Levels) {
        const auto& cells = level->SegmentsData->Data();
        ASSERT_FALSE(cells.empty());
        // The first tempo cell must start at zero, because its value is taken below as the level's
        // opening tempo and as the reference for tempo changes.
        EXPECT_EQ(cells.front().TimeStamp, 0.0f) << level->TrackName;
        for (const KelnoDataCell& cell : cells) changes = changes || cell.Value != cells.front().Value;
        tempi.push_back(cells.front().Value);
    }
    // Compares each pair of levels once by opening tempo. Tempi of 100 and 120 just pass, while
    // 100 and 115 fail; later tempo changes inside a level play no part here.
    for (std::size_t a = 0; a < tempi.size(); ++a)
        for (std::size_t b = a + 1; b < tempi.size(); ++b) EXPECT_GE(std::fabs(tempi[a] - tempi[b]), 20.0f);
    EXPECT_TRUE(changes) << "no bundled level changes its tempo";
}

// The plan is the test parameter: its name finds the level file, and composing it again gives the
// data that the file is compared with.
class EachBundledLevel : public ::testing::TestWithParam<SongPlan> {};

TEST_P(EachBundledLevel, LaysOutAVariedTrackOverTheWholeSong) {
    LevelLoader loader;
    const LevelLoadResult loaded = loader.Load(LevelPath(GetParam().Name));
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    // The first star opens the load result and the second the level pointer inside it. The
    // reference is good only while loaded is in scope.
    const LevelScriptable& level = **loaded;
    const float length = level.AudioClip->Length();
    EXPECT_GE(length, 60.0f);
    EXPECT_LE(length, 120.0f);
    EXPECT_NEAR(level.MelodyData->Duration(), length, 1e-3f);

    const std::vector<int> lanes = Lanes(level);
    ASSERT_FALSE(lanes.empty());
    std::map<int, int> perLane;
    for (int lane : lanes) ++perLane[lane];
    int inTrack = 0;
    // Counts distinct lanes from -2 to 2, not platforms. Lanes outside that span still have to
    // obey the share limit: with 200 platforms, no lane may hold 100 or more.
    for (const auto& [lane, count] : perLane) {
        if (lane >= -2 && lane <= 2) ++inTrack;
        EXPECT_LT(count, static_cast<int>(lanes.size()) / 2) << "lane " << lane << " holds half the platforms";
    }
    EXPECT_GE(inTrack, 4);
    int changes = 0;
    // Each comparison adds 0 or 1. Lanes 0, 1, 1, 2 give two changes, which is not more than half
    // of four and would fail; 0, 1, 0, 2 give three and pass.
    for (std::size_t i = 1; i < lanes.size(); ++i) changes += lanes[i] != lanes[i - 1];
    EXPECT_GT(changes, static_cast<int>(lanes.size()) / 2) << "the track mostly runs straight";
}

TEST_P(EachBundledLevel, MelodyAndSegmentsAreTheComposersOwn) {
    LevelLoader loader;
    const LevelLoadResult loaded = loader.Load(LevelPath(GetParam().Name));
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    const Composition song = Composer::Compose(GetParam());
    EXPECT_EQ((*loaded)->TrackName, song.Title);
    const auto melody = SongLevel::Melody(song);
    const auto segments = SongLevel::Segments(song);
    EXPECT_EQ((*loaded)->MelodyData->Data(), melody->Data()) << "remake the levels: kelno-composer --out assets/levels";
    EXPECT_EQ((*loaded)->MelodyData->MinValue(), melody->MinValue());
    EXPECT_EQ((*loaded)->MelodyData->MaxValue(), melody->MaxValue());
    EXPECT_EQ((*loaded)->SegmentsData->Data(), segments->Data());
    EXPECT_EQ((*loaded)->AudioClip->Frames(),
              static_cast<std::size_t>(std::llround(song.Length * SongRenderer::c_defaultSampleRate)));
}

// A few seconds are rendered again and compared with the committed energy and
// equalizer cells they cover; the audio itself is checked decoded, whole.
TEST_P(EachBundledLevel, AudioIsCleanAndItsStreamsMeasureIt) {
    LevelLoader loader(platform::eClipDecoding::Full);
    const LevelLoadResult loaded = loader.Load(LevelPath(GetParam().Name));
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    const std::vector<float>& decoded = (*loaded)->AudioClip->Samples();
    ASSERT_FALSE(decoded.empty());
    double sum = 0.0;
    float peak = 0.0f;
    for (float s : decoded) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    const double rms = std::sqrt(sum / static_cast<double>(decoded.size()));
    EXPECT_LE(peak, 1.0f) << "the song clips";
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(rms, 0.3);

    const double seconds = 3.0;
    const SongRenderer renderer;
    const std::vector<float> start = renderer.Render(Composer::Compose(GetParam()), seconds);
    const auto energy = StreamBuilder::Energy(start, renderer.SampleRate(), "e");
    const auto equalizer = StreamBuilder::Equalizer(start, renderer.SampleRate(), "q");
    const auto& committedEnergy = (*loaded)->EnergyData->Data();
    const auto& committedEqualizer = (*loaded)->EqualizerData->Data();
    // Cells whose window lies inside the short render.
    const double energyEnd = seconds - StreamBuilder::c_energyStep;
    const double equalizerEnd = seconds - 0.5 * StreamBuilder::c_equalizerWindow / renderer.SampleRate();
    int compared = 0;
    for (std::size_t k = 0; k < energy->Data().size() && energy->Data()[k].TimeStamp <= energyEnd; ++k, ++compared) {
        ASSERT_LT(k, committedEnergy.size());
        EXPECT_EQ(committedEnergy[k].TimeStamp, energy->Data()[k].TimeStamp);
        EXPECT_NEAR(committedEnergy[k].Value, energy->Data()[k].Value, 1e-4f) << "energy cell " << k;
    }
    for (std::size_t k = 0; k < equalizer->Data().size() && equalizer->Data()[k].TimeStamp <= equalizerEnd;
         ++k, ++compared) {
        ASSERT_LT(k, committedEqualizer.size());
        EXPECT_NEAR(committedEqualizer[k].Value, equalizer->Data()[k].Value, 1e-3f) << "equalizer cell " << k;
        EXPECT_NEAR(committedEqualizer[k].SecondaryValue, equalizer->Data()[k].SecondaryValue, 1e-4f)
            << "equalizer cell " << k;
    }
    EXPECT_GT(compared, 30);

    // The song starts as it should: not silent, not clipped.
    double startSum = 0.0;
    float startPeak = 0.0f;
    for (float s : start) {
        startSum += static_cast<double>(s) * s;
        startPeak = std::max(startPeak, std::fabs(s));
    }
    EXPECT_EQ(start.size(), static_cast<std::size_t>(seconds * renderer.SampleRate()));
    EXPECT_GT(std::sqrt(startSum / static_cast<double>(start.size())), 0.02);
    EXPECT_LE(startPeak, SongRenderer::c_ceiling);
}

// GoogleTest does not accept hyphens in parameter names, so PlanTestName turns those in a plan's
// name into underscores.
INSTANTIATE_TEST_SUITE_P(Levels, EachBundledLevel, ::testing::ValuesIn(DemoSongs()), PlanTestName);

}  // namespace
}  // namespace kelno::composer
