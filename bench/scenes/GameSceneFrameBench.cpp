// One frame of the whole game scene in play, headless and without rendering:
// the controller, the spring, the track, the sun's two visualizers, the live
// spectrum feed (128 bands) and both equalizer planes, on a bundled song.
// Reports the time per frame and the heap allocations per frame.
//
// LevelLengthFrame plays a made-up level of 1 or 20 minutes (platforms every
// eighth note at 128 beats per minute, wandering over the lanes) with the
// perfect autopilot and times twenty seconds of play from ten seconds in: the
// two figures side by side say whether a frame's cost grows with the level.
#include "../../tests/scenes/GameTestLevels.h"
#include "tools/AllocationCounter.h"
#include "game/KelnoAudioGame.h"
#include "game/LevelLoader.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "scenes/GameScene.h"
#include "scenes/HeadlessPlay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace kelno;

void GameSceneFrame(benchmark::State& state) {
    platform::TemporaryFolder data;
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    // The game's own loader: the song streams from its file as it plays.
    LevelLoadResult loaded = LevelLoader().Load(platform::AssetsDirectory() / "levels/neon-steps.level.json");
    if (!loaded.Ok()) {
        state.SkipWithError(loaded.Error().c_str());
        return;
    }
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    GameSceneOptions options;
    options.FeedBands = 128;
    GameSceneRefs refs = GameScene::Build(scene, {*loaded}, options);
    scene.Service<platform::Input>().SetPointer(true, 640, 0);
    refs.Game->StartNewGame(0);
    driver.Step(3 * 60 + 1 + 120);  // the countdown, then two seconds of play

    for (auto _ : state) driver.Step(1);

    // Allocations over a further stretch of play, counted outside the timing and
    // split by whether the frame had a landing (a landing clones a points label).
    const int frames = 600;
    std::size_t quiet = 0, landing = 0;
    int quietFrames = 0, landings = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int index = refs.Game->CurrentPlatformIndex();
        const std::size_t before = AllocationCount();
        driver.Step(1);
        const std::size_t made = AllocationCount() - before;
        if (refs.Game->CurrentPlatformIndex() != index) {
            landing += made;
            ++landings;
        } else {
            quiet += made;
            ++quietFrames;
        }
    }
    state.counters["allocations_per_frame_without_landing"] =
        quietFrames ? static_cast<double>(quiet) / quietFrames : 0.0;
    state.counters["allocations_per_landing_frame"] = landings ? static_cast<double>(landing) / landings : 0.0;
    state.counters["landings"] = landings;
}
// A fixed count keeps the run inside the song (100 s at 60 frames per second).
BENCHMARK(GameSceneFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void LevelLengthFrame(benchmark::State& state) {
    platform::TemporaryFolder data;
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    const int minutes = static_cast<int>(state.range(0));
    std::vector<KelnoDataCell> melody;
    for (int i = 0; i < minutes * 480; ++i)
        melody.emplace_back(static_cast<float>(i) * 0.125f, static_cast<float>((i * 5) % 9) / 8.0f, 0.0f);
    std::vector<std::shared_ptr<LevelScriptable>> levels{
        testing::MakeLevel("Bench", static_cast<float>(minutes) * 60.0f, 128.0f, std::move(melody))};
    constexpr long c_first = 13 * 60, c_last = c_first + 20 * 60;
    using Clock = std::chrono::steady_clock;
    Clock::time_point started;
    double seconds = 0.0;
    HeadlessRunOptions options;
    // Frames that land on a platform change the scene (the points label the
    // play loop clones), so they are timed apart from the rest.
    Clock::time_point previous;
    int platform = -1;
    double landingSeconds = 0.0;
    long landingFrames = 0;
    options.AfterFrame = [&](platform::Scene&, const GameSceneRefs& refs, long frame) {
        const Clock::time_point now = Clock::now();
        const int reached = refs.Game->CurrentPlatformIndex();
        if (frame > c_first && frame <= c_last && reached != platform) {
            landingSeconds += std::chrono::duration<double>(now - previous).count();
            ++landingFrames;
        }
        platform = reached;
        if (frame == c_first) started = Clock::now();
        if (frame == c_last) {
            seconds = std::chrono::duration<double>(Clock::now() - started).count();
            // The rest of the level does not matter here; a shown summary ends the run.
            refs.SummaryScreen->SetActive(true);
        }
        previous = Clock::now();
    };
    for (auto _ : state) {
        PlayLevelHeadless(levels, 0, options);
        state.SetIterationTime(seconds);
    }
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(c_last - c_first);
    state.counters["us_per_landing_frame"] =
        landingFrames ? landingSeconds * 1e6 / static_cast<double>(landingFrames) : 0.0;
}
BENCHMARK(LevelLengthFrame)->Arg(1)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
