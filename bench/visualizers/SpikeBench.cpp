// One spike on a ring of 512 points at widths from a quarter of the ring to
// far beyond twice round it: a width past twice round spikes as twice round,
// so the time per event stays that of at most 2 × 512 + 1 points whatever the
// width (the old work grew with the width: half a second at 10^8 degrees).
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SpikeAt(benchmark::State& state) {
    platform::Scene scene;
    auto& ring = scene.CreateObject("Ring").AddComponent<kelno::AdvancedVisualizerBase>();
    ring.SetPointsCount(512);
    ring.SetAffectedAngleBehaviour(kelno::AffectedAngleBehaviour::FullSine);
    ring.SetAffectedAngleRange(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        ring.SpikeAt(0.3f, 0.9f);
        benchmark::DoNotOptimize(ring.Values().data());
    }
}
BENCHMARK(BM_SpikeAt)->Arg(90)->Arg(720)->Arg(100000000)->Arg(1000000000000);

}  // namespace

BENCHMARK_MAIN();
