// Building the precomputed value field for a whole song: 64 points at 30 rows
// per second over a three-minute song, from streams of 30 and 240 single
// events per second (a melody, and an equalizer's worth of bands). The goal
// is a build under 1 % of the song's length; "% of song" is the build
// time as a percentage of the song's 180 s. A second family measures GetValue over
// the whole table, the radial deformer's per-vertex lookup.
#include "streams/KelnoAudioValuesArray.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kelno::AffectedAngleBehaviour;
using kelno::KelnoAudioValuesArray;
using kelno::KelnoData_Scriptable;
using kelno::KelnoDataCell;

constexpr float c_songSeconds = 180.0f;

std::shared_ptr<KelnoData_Scriptable> Song(int eventsPerSecond) {
    auto stream = std::make_shared<KelnoData_Scriptable>("song");
    std::vector<KelnoDataCell> cells;
    const int count = static_cast<int>(c_songSeconds) * eventsPerSecond;
    cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(eventsPerSecond);
        cells.emplace_back(t, 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.61f), 0.5f + 0.5f * std::sin(t * 0.9f));
    }
    stream->SetData(std::move(cells));
    stream->DataInterpretation = kelno::eKelnoAudioDataInterpretation::SingleEvents;
    stream->SetMinValue(0.0f);
    stream->SetMaxValue(1.0f);
    stream->SetDuration(c_songSeconds);
    return stream;
}

void BuildValueField(benchmark::State& state) {
    auto stream = Song(static_cast<int>(state.range(0)));
    std::size_t entries = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        KelnoAudioValuesArray field(stream, 64, 30.0f, AffectedAngleBehaviour::FullSine, 90.0f, 10.0f);
        entries = field.Values().size();
        benchmark::DoNotOptimize(field.Values().data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["% of song"] = seconds / static_cast<double>(state.iterations()) / c_songSeconds * 100.0;
}
BENCHMARK(BuildValueField)->Arg(30)->Arg(240)->Unit(benchmark::kMillisecond);

void LookUpValueField(benchmark::State& state) {
    KelnoAudioValuesArray field(Song(30), 64, 30.0f, AffectedAngleBehaviour::FullSine, 90.0f, 10.0f);
    float time = 0.0f;
    float position = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.GetValue(time, position));
        time = time < c_songSeconds ? time + 0.0137f : 0.0f;
        position = position < 1.0f ? position + 0.0071f : 0.0f;
    }
}
BENCHMARK(LookUpValueField);

}  // namespace

BENCHMARK_MAIN();
