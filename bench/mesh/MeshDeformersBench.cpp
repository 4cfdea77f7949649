// One headless frame of each mesh vertex deformer on a 10,000-vertex mesh (a
// 100 × 100 grid), driven by a playing three-minute song: the radial offset
// with its value field of 64 points at 30 rows a second, and the shake on a
// continuous stream. Reports the heap allocations a frame makes once running
// (the deformers reuse their working arrays, so there should be none).
#include "tools/AllocationCounter.h"
#include "mesh/KelnoAudio_MeshVerticesRadialOffset.h"
#include "mesh/KelnoAudio_MeshVerticesShake.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace kelno;
using platform::Vector3;

constexpr float c_songSeconds = 180.0f;
constexpr int c_gridSide = 100;

std::shared_ptr<platform::Mesh> Grid() {
    std::vector<Vector3> vertices;
    vertices.reserve(c_gridSide * c_gridSide);
    for (int z = 0; z < c_gridSide; ++z)
        for (int x = 0; x < c_gridSide; ++x)
            vertices.emplace_back(static_cast<float>(x) * 0.1f - 5.0f, 0.0f, static_cast<float>(z) * 0.1f - 5.0f);
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->SetIndexFormat(platform::eIndexFormat::UInt32);
    mesh->SetVertices(std::move(vertices));
    return mesh;
}

std::shared_ptr<KelnoData_Scriptable> Song(eKelnoAudioDataInterpretation mode, int cellsPerSecond) {
    auto stream = std::make_shared<KelnoData_Scriptable>("song");
    std::vector<KelnoDataCell> cells;
    const int count = static_cast<int>(c_songSeconds) * cellsPerSecond;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(cellsPerSecond);
        cells.emplace_back(t, 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.61f), 0.5f + 0.5f * std::sin(t));
    }
    stream->SetData(std::move(cells));
    stream->DataInterpretation = mode;
    stream->SetMinValue(0.0f);
    stream->SetMaxValue(1.0f);
    stream->SetDuration(c_songSeconds);
    return stream;
}

// A playing song and the grid with a deformer that `configure` sets up
// before its creation hook runs (which for the radial offset builds the field).
template <class T, class Configure>
void DeformerFrame(benchmark::State& state, std::shared_ptr<KelnoData_Scriptable> stream, Configure configure) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene, 1.0f / 60.0f);
    platform::AttachHeadlessAudio(driver, scene);
    platform::AudioPlayer* song = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        song = &scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        song->SetClip(
            std::make_shared<platform::AudioClip>("song", 44100, 2, static_cast<std::size_t>(c_songSeconds * 44100)));
        song->SetLoop(true);
        platform::SceneObject& object = scene.CreateObject("Grid");
        object.AddComponent<platform::MeshFilter>(Grid());
        T& deformer = object.AddComponent<T>();
        deformer.Setup(song, std::move(stream));
        configure(deformer);
    }
    song->Play();  // a player plays only once its creation hook has run
    if (!song->IsPlaying()) state.SkipWithError("the song does not play");
    driver.Step(120);
    const std::size_t before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        driver.Step(1);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
    state.counters["vertices"] = c_gridSide * c_gridSide;
}

void RadialOffsetFrame(benchmark::State& state) {
    DeformerFrame<KelnoAudio_MeshVerticesRadialOffset>(state, Song(eKelnoAudioDataInterpretation::SingleEvents, 30),
                                                       [](KelnoAudio_MeshVerticesRadialOffset& radial) {
                                                           radial.SetOffset({0, 1, 0});
                                                           radial.SetVectorZero({1, 0, 0});
                                                           radial.SetPointsPerSample(64);
                                                           radial.SetSamplesPerSecond(30.0f);
                                                           radial.SetSecondBetweenMinAndMaxDistance(0.5f);
                                                       });
}
BENCHMARK(RadialOffsetFrame)->Unit(benchmark::kMicrosecond);

void ShakeFrame(benchmark::State& state) {
    DeformerFrame<KelnoAudio_MeshVerticesShake>(state, Song(eKelnoAudioDataInterpretation::Continuous, 10),
                                                [](KelnoAudio_MeshVerticesShake& shake) {
                                                    shake.SetShakeSpeed(2.0f);
                                                    shake.SetMaxShakeOffset(0.1f);
                                                });
}
BENCHMARK(ShakeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
