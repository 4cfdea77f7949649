// A whole three-minute level played headless at 60 frames per second with the
// perfect autopilot (no rendering): the cost of the game's own frame.
#include "../../tests/scenes/GameTestLevels.h"
#include "platform/files/TemporaryFolder.h"
#include "scenes/HeadlessPlay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace kelno;
using testing::MakeStream;

std::shared_ptr<LevelScriptable> ThreeMinuteLevel() {
    const float seconds = 180.0f;
    std::vector<KelnoDataCell> melody;
    for (int i = 0; i < 1440; ++i)
        melody.emplace_back(static_cast<float>(i) * 0.125f, static_cast<float>((i * 5) % 9) / 8.0f, 0.0f);
    auto level = std::make_shared<LevelScriptable>();
    level->TrackName = "Bench";
    level->MelodyData = MakeStream("melody", eKelnoAudioDataInterpretation::SingleEvents, std::move(melody), seconds);
    level->EnergyData =
        MakeStream("energy", eKelnoAudioDataInterpretation::Continuous, {{0, 0, 0}, {seconds, 1, 0}}, seconds);
    level->SegmentsData = MakeStream("segments", eKelnoAudioDataInterpretation::SingleEvents, {{0, 128, 0}}, 0);
    level->EqualizerData = MakeStream("equalizer", eKelnoAudioDataInterpretation::Continuous, {}, 0);
    level->AudioClip =
        std::make_shared<platform::AudioClip>("Bench", 48000, 2, static_cast<std::size_t>(seconds * 48000));
    return level;
}

void PlayThreeMinuteLevel(benchmark::State& state) {
    platform::TemporaryFolder data;
    // Set before the play starts, so that a run uses the temporary folder as its data directory.
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    std::vector<std::shared_ptr<LevelScriptable>> levels{ThreeMinuteLevel()};
    HeadlessRunOptions options;
    long frames = 0;
    for (auto _ : state) {
        HeadlessRunResult result = PlayLevelHeadless(levels, 0, options);
        if (!result.Finished) state.SkipWithError("the run did not finish");
        frames += result.Frames;
    }
    // Frames add up over all iterations, and kIsRate divides them by the measured time. Adding
    // kInvert turns that into time per frame in seconds: 20,000 frames per second becomes 0.00005,
    // which the console prints as 50u.
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlayThreeMinuteLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
