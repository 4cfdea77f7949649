// The spring's landing check on a track of 480 platforms a minute (platforms
// every eighth note at 128 beats per minute, over three lanes), 1 and 20
// minutes long, one platform in seven bouncing (scaled) between checks as a
// landing makes it: through the grid (LandingRaycast) and through a look at
// every collider (LandingRaycastEveryCollider). The grid's figure should not
// grow with the track; the other shows what it saves.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace platform;

template <bool c_grid>
void Landing(benchmark::State& state) {
    Scene scene;
    SceneObject& track = scene.CreateObject("Track");
    std::vector<SceneObject*> platforms;
    const int count = 480 * static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject& platform = scene.CreateObject("Platform", &track);
        platform.GetTransform().SetPosition({static_cast<float>(i * 5 % 9) / 8.0f * 2.0f - 1.0f, 0, i * 1.1f});
        platform.AddComponent<BoxCollider>(Vector3(0, -0.1f, 0), Vector3(1.02f, 0.2f, 1.6f));
        platforms.push_back(&platform);
    }
    Physics& physics = scene.Service<Physics>();
    int next = 0, hits = 0;
    for (auto _ : state) {
        SceneObject& target = *platforms[static_cast<std::size_t>(next)];
        platforms[static_cast<std::size_t>((next + 3) % count)]->GetTransform().SetLocalScale(
            {1.0f + 0.01f * static_cast<float>(next % 7), 1, 1});
        const Vector3 from = target.GetTransform().Position() + Vector3(0.1f, 1.0f, 0.2f);
        const auto hit =
            c_grid ? physics.Raycast(from, {0, -1, 0}, 2) : physics.RaycastEveryCollider(from, {0, -1, 0}, 2);
        hits += hit ? 1 : 0;
        next = (next + 7) % count;
    }
    if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a landing check missed its platform");
}

void LandingRaycast(benchmark::State& state) { Landing<true>(state); }
void LandingRaycastEveryCollider(benchmark::State& state) { Landing<false>(state); }
BENCHMARK(LandingRaycast)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(LandingRaycastEveryCollider)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
