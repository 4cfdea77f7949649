// One headless frame of the scenery a level plays with, without rendering:
// the 128-band live spectrum feed, two equalizer planes bound to its stream,
// and the sun's rotation and colour visualizers on an energy and a melody
// stream, all driven by a playing song. Reports the heap allocations a frame
// makes once running (they should be none), with no log sink and with the
// game's errors-only sink.
#include "tools/AllocationCounter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace kelno;
using platform::Vector3;

constexpr int c_rate = 44100;
constexpr float c_songSeconds = 20.0f;

// Builds the song in memory, so no run depends on a sound file: 20 s at 44,100 Hz is 882,000
// frames, stored as 1,764,000 interleaved floats, left before right.
std::shared_ptr<platform::AudioClip> Song() {
    const std::size_t frames = static_cast<std::size_t>(c_songSeconds * c_rate);
    std::vector<float> samples(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / c_rate;
        // A 220 Hz tone swells and fades with sin(t), under a second tone that sweeps. The peaks
        // add up to at most 0.4 + 0.2 = 0.6, so the samples stay inside -1 to 1. The sweep
        // multiplies a changing frequency by t, so the pitch heard strays further from 880 Hz as t
        // grows.
        const float left = static_cast<float>(0.4 * std::sin(2 * 3.14159265 * 220 * t) * (0.5 + 0.5 * std::sin(t)) +
                                              0.2 * std::sin(2 * 3.14159265 * (880 + 200 * std::sin(t * 0.3)) * t));
        samples[2 * f] = left;
        // The right channel mirrors the left, so the two sum to zero in every frame.
        samples[2 * f + 1] = -left;
    }
    return std::make_shared<platform::AudioClip>("song", c_rate, 2, std::move(samples));
}

std::shared_ptr<KelnoData_Scriptable> Curve(eKelnoAudioDataInterpretation mode, float step) {
    auto stream = std::make_shared<KelnoData_Scriptable>("curve");
    std::vector<KelnoDataCell> cells;
    // The sine is moved into 0 to 1 to match the minimum and maximum set below. A step of 0.25 is
    // exact in binary and gives 81 cells, both ends included; 0.1 is not, so rounding decides
    // whether a cell lands at the very end.
    for (float t = 0.0f; t <= c_songSeconds; t += step) cells.emplace_back(t, 0.5f + 0.5f * std::sin(t * 1.7f), 1.0f);
    stream->SetData(std::move(cells));
    stream->DataInterpretation = mode;
    stream->SetMinValue(0.0f);
    stream->SetMaxValue(1.0f);
    stream->SetDuration(c_songSeconds);
    stream->PreTransitionDuration = 0.05f;
    stream->PostTransitionDuration = 0.05f;
    return stream;
}

// The recipe captures nothing, so it can run long after this function returns. The renderer is
// added first because the visualizer is handed its address.
platform::ObjectTemplate Cube() {
    return platform::ObjectTemplate(
        "Cube", [](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
            platform::SceneObject& root = scene.CreateObject("Cube", parent);
            auto& renderer = root.AddComponent<platform::MeshRenderer>();
            root.AddComponent<SingleVisualizerBase>().SetRenderer(&renderer);
            return root;
        });
}

struct Scenery {
    platform::Scene scene;
    platform::HeadlessDriver driver{scene, 1.0f / 60.0f};
    std::shared_ptr<KelnoData_Scriptable> equalizer = std::make_shared<KelnoData_Scriptable>("equalizer");

    Scenery(int planePoints, int planeDepth) {
        platform::AttachHeadlessAudio(driver, scene);
        platform::Scene::BuildScope scope(scene);
        auto& song = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        song.SetClip(Song());
        song.SetLoop(true);

        auto& feed = scene.CreateObject("Equalizer Feed").AddComponent<EqualizerFeed>();
        feed.SetScriptableOutput(equalizer);
        feed.SetAudioPlayer(&song);

        for (float side : {-1.0f, 1.0f}) {
            platform::SceneObject& object = scene.CreateObject(side < 0.0f ? "Equalizer Left" : "Equalizer Right");
            object.GetTransform().SetPosition({side * 12.0f, 0, 0});
            auto& plane = object.AddComponent<PlaneVisualizer>();
            plane.SetSingleVisualizerPrefab(Cube());
            plane.SetPointsCount(planePoints);
            plane.SetDepth(planeDepth);
            plane.SetDepthRefreshDelay(0.1f);
            plane.SetVisualizerSampleOffset({0, 0, 0.5f});
            plane.SetVisualizerRowOffset({side * 0.5f, 0, 0});
            plane.SetColorGradient(platform::Gradient::FromColors({{0.1f, 0.1f, 0.4f}, {1, 0.3f, 0.1f}, {1, 1, 0.6f}}));
            plane.Setup(&song, equalizer);
        }

        platform::SceneObject& sun = scene.CreateObject("Sun");
        sun.AddComponent<platform::MeshRenderer>();
        auto& rotation = sun.AddComponent<KelnoAudio_RotationVisualizer>();
        rotation.Setup(&song, Curve(eKelnoAudioDataInterpretation::Continuous, 0.1f));
        rotation.SetMaxRotation({0, 45, 0});
        rotation.SetAdditiveRotationPerSecond(true);
        auto& texture = sun.AddComponent<KelnoAudio_ShaderVisualizer>();
        texture.Setup(&song, Curve(eKelnoAudioDataInterpretation::ContinuousWithTransitions, 0.25f));
        texture.SetParameterType(eShaderParameterType::Color);
        texture.SetParameterName("_SunColor");
        texture.SetColorGradient(platform::Gradient::FromColors({{1, 0.8f, 0.2f}, {1, 0.3f, 0.1f}}));
        song.Play();
    }
};

void SceneryFrame(benchmark::State& state) {
    std::shared_ptr<platform::StreamLogSink> sink;
    if (state.range(2)) {
        sink = std::make_shared<platform::StreamLogSink>(stderr, platform::eLogLevel::Error);
        // The log is global, so the sink is taken out again at the end; otherwise it would stay on
        // for later runs.
        platform::Log::AddSink(sink);
    }
    Scenery scenery(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Two seconds of song, or about 20 depth refreshes, more than the 16 rows of the deepest
    // plane.
    scenery.driver.Step(120);  // every buffer at its working size
    const std::size_t before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        scenery.driver.Step(1);
        ++frames;
    }
    // The right side is evaluated before the counter's entry is created, so that entry's own
    // allocation is not counted.
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
    // Two planes of points times rows: 1,024 elements for 64 by 8, 4,096 for 128 by 16.
    state.counters["elements"] = static_cast<double>(2 * state.range(0) * state.range(1));
    if (sink) platform::Log::RemoveSink(sink);
}
// Plane points, plane rows, errors-only log sink.
BENCHMARK(SceneryFrame)
    ->Args({64, 8, 0})
    ->Args({64, 8, 1})
    ->Args({128, 8, 1})
    ->Args({128, 16, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
