// The spring's landing check on a track of 480 platforms a minute (platforms
// every eighth note at 128 beats per minute, over three lanes), 1 and 20
// minutes long, one platform in seven bouncing (scaled) between checks as a
// landing makes it: through the grid (LandingRaycast) and through a look at
// every collider (LandingRaycastEveryCollider). The grid's figure should not
// grow with the track; the other shows what it saves.
//
// FirstLandingRaycast is the first check of a level: the grid places every
// collider then (the track builder has just set every platform's scale), a
// one-off cost that does grow with the track.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace platform;

// A track of `minutes`, its platforms and their meshes' objects as the game's.
std::vector<SceneObject*> BuildTrack(Scene& scene, int minutes) {
    SceneObject& track = scene.CreateObject("Track");
    std::vector<SceneObject*> platforms;
    const int count = 480 * minutes;
    for (int i = 0; i < count; ++i) {
        SceneObject& platform = scene.CreateObject("Platform", &track);
        platform.AddComponent<BoxCollider>(Vector3(0, -0.1f, 0), Vector3(1.02f, 0.2f, 1.6f));
        scene.CreateObject("Mesh", &platform).GetTransform().SetLocalScale({0.96f, 0.2f, 1.6f});
        platform.GetTransform().SetPosition(
            {static_cast<float>(i * 5 % 9) / 8.0f * 2.0f - 1.0f, 0, static_cast<float>(i) * 1.1f});
        platform.GetTransform().SetLocalScale({1, 1, 1});
        platforms.push_back(&platform);
    }
    return platforms;
}

template <bool c_grid>
void Landing(benchmark::State& state) {
    Scene scene;
    const std::vector<SceneObject*> platforms = BuildTrack(scene, static_cast<int>(state.range(0)));
    const int count = static_cast<int>(platforms.size());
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

void FirstLandingRaycast(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        const std::vector<SceneObject*> platforms = BuildTrack(*scene, static_cast<int>(state.range(0)));
        const Vector3 from = platforms[0]->GetTransform().Position() + Vector3(0.1f, 1.0f, 0.2f);
        state.ResumeTiming();
        const auto hit = scene->Service<Physics>().Raycast(from, {0, -1, 0}, 2);
        state.PauseTiming();
        if (!hit) state.SkipWithError("the first landing check missed its platform");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstLandingRaycast)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
