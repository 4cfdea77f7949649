// One snapshot of a 64 × 32 particle field (2,048 particles): row 0 takes the
// point values, the 31 older rows shift back, every particle gets its
// position and 8-bit colour, and the whole array goes to the particle system
// in one bulk write. Also one whole frame of the field with a playing song:
// the ring's update (falloff and spikes) plus a snapshot.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/multipoint/ParticleCircleVisualizer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace kelno;

constexpr int c_points = 64;
constexpr int c_rows = 32;

std::shared_ptr<KelnoData_Scriptable> SpikyStream(float seconds) {
    auto stream = std::make_shared<KelnoData_Scriptable>("spikes");
    std::vector<KelnoDataCell> cells;
    // Four events a frame at 60 frames a second, spread round the ring.
    for (int i = 0; i < static_cast<int>(seconds * 240.0f); ++i)
        cells.emplace_back(static_cast<float>(i) / 240.0f, static_cast<float>((i * 37) % 100) / 100.0f, 1.0f);
    stream->SetData(std::move(cells));
    stream->SetMaxValue(1.0f);
    stream->SetDuration(seconds);
    return stream;
}

struct Field {
    platform::Scene scene;
    platform::HeadlessDriver driver{scene};
    platform::AudioPlayer* player = nullptr;
    ParticleCircleVisualizer* circle = nullptr;

    explicit Field(float songSeconds) {
        platform::AttachHeadlessAudio(driver, scene);
        player = &scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        player->SetClip(
            std::make_shared<platform::AudioClip>("song", 1000, 1, static_cast<std::size_t>(1000 * songSeconds)));
        platform::Scene::BuildScope scope(scene);
        circle = &scene.CreateObject("Field").AddComponent<ParticleCircleVisualizer>();
        auto* system = circle->Owner().GetComponent<platform::ParticleSystem>();
        system->Main().SetStartLifetime(platform::ParticleSystem::c_forever);
        circle->Setup(player, SpikyStream(songSeconds));
        circle->SetPointsCount(c_points);
        circle->SetRingsCount(c_rows);
        circle->SetBaseCircleRadius(2.0f);
        circle->SetRingRadiusDiff(0.25f);
        circle->SetValueDiff({0, 1, 0});
        circle->SetAdjustParticleSizeForCirumverrence(true);
        circle->SetColorGradient(platform::Gradient::FromColors({{0, 0, 0.2f, 1}, {1, 0.4f, 0, 1}}));
        circle->Setup(AffectedAngleBehaviour::FullSine, 45.0f, 2.0f);
    }
};

void BM_ParticleFieldSnapshot(benchmark::State& state) {
    Field field(10.0f);
    field.circle->Revalidate();
    for (int i = 0; i < c_points; i += 5) field.circle->SpikeAt(static_cast<float>(i) / c_points, 0.8f);
    for (auto _ : state) {
        field.circle->DepthRefresh();
        benchmark::DoNotOptimize(field.circle->ParticleSystem()->Particles().data());
    }
    state.SetItemsProcessed(state.iterations() * c_points * c_rows);
}
BENCHMARK(BM_ParticleFieldSnapshot);

void BM_ParticleFieldFrame(benchmark::State& state) {
    constexpr float song = 600.0f;
    Field field(song);
    field.player->Play();
    // Every frame is due a snapshot (the delay is 0).
    for (auto _ : state) field.driver.Step();
    state.SetItemsProcessed(state.iterations() * c_points * c_rows);
}
BENCHMARK(BM_ParticleFieldFrame);

}  // namespace

BENCHMARK_MAIN();
