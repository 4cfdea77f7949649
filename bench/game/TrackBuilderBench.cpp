// Building a long level: a 20-minute song at 120 bpm with a 10,000-cell
// melody, in both melody readings (events and a continuous curve).
#include "game/TrackBuilder.h"
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kelno;

// Cells start at 0 and stop one step short of `seconds`: 10,000 over 1200 s lie 0.12 s apart, the
// last at 1199.88. As 7 and 11 share no factor, the values run 0, 7, 3, 10, 6 and on through every
// whole number from 0 to 10 before repeating, matching the range set below.
std::shared_ptr<KelnoData_Scriptable> Melody(eKelnoAudioDataInterpretation mode, int cells, float seconds) {
    auto stream = std::make_shared<KelnoData_Scriptable>("melody");
    std::vector<KelnoDataCell> data;
    for (int i = 0; i < cells; ++i)
        data.emplace_back(seconds * static_cast<float>(i) / static_cast<float>(cells), static_cast<float>((i * 7) % 11),
                          0.0f);
    stream->SetData(std::move(data));
    stream->DataInterpretation = mode;
    stream->SetMinValue(0);
    stream->SetMaxValue(10);
    stream->SetDuration(seconds);
    return stream;
}

void BuildTwentyMinuteLevel(benchmark::State& state) {
    const float seconds = 20 * 60;
    LevelScriptable level;
    level.MelodyData = Melody(static_cast<eKelnoAudioDataInterpretation>(state.range(0)), 10000, seconds);
    level.EnergyData = Melody(eKelnoAudioDataInterpretation::Continuous, 2000, seconds);
    level.SegmentsData = std::make_shared<KelnoData_Scriptable>("segments");
    level.SegmentsData->SetData({{0, 120, 0}, {300, 128, 0}, {900, 110, 0}});
    level.AudioClip =
        std::make_shared<platform::AudioClip>("song", 48000, 2, static_cast<std::size_t>(seconds * 48000));
    // Bare objects without components, so the time leaves out what a fuller prefab would add.
    platform::ObjectTemplate platformTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        });
    platform::Scene scene;
    auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
    builder.SetPlatformPrefab(platformTemplate);
    for (auto _ : state) {
        // Timed along with the build; from the second iteration on it runs on the level built
        // before. None follows the last build, so the counter below reads that level.
        builder.Cleanup();
        builder.BuildLevel(level, 5.0f);
        benchmark::DoNotOptimize(builder.SamplesCount());
    }
    state.counters["platforms"] = builder.SamplesCount();
}
// The argument is cast to the melody's reading; the energy stream stays continuous in both runs.
BENCHMARK(BuildTwentyMinuteLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
