// Drawing the game scene at 1280 x 720 (under Mesa's llvmpipe wherever there
// is no GPU) ten seconds into a level, against drawing an empty frame in the
// same run: the ratio of the two is the renderer's cost of the game, and the
// counters give the draw calls of one frame. Needs a display or SDL's
// offscreen driver. With KELNO_RENDER_BENCH_SCREENSHOT set to a file name the
// measured game frame is also written there as PNG, to look at.
//
// GameSceneFrame/1 is a one-minute level, GameSceneFrame/20 a twenty-minute
// one (a melody note every eighth of a second, wandering over the lanes): the
// ratio of the two says whether drawing grows with the level's length.
//
// LP_NUM_THREADS sets llvmpipe's rasterizer threads (one: the whole drawing
// work, steadiest; the default is one per core). Under llvmpipe a process runs
// its triangle setup at one of two speeds, decided by where its buffers land
// (the same binary gives submit_ms 0.55 or 0.9 from run to run), so compare
// medians of several processes, never two single runs.
//
// allocations_per_frame counts the heap allocations (operator new: the
// engine's, not the GL driver's) a drawn frame makes.
//
// InstancedBaseline is the floor to hold the game frame against: a minimal
// GL ES 3 program of its own (one lit shader, one instanced draw call, no
// engine in between) drawing a cube at every mesh the game frame of the
// one-minute level has in view, from the same camera, at the same size (and
// at its sphere and ring renderers, which were meshes once).
//
// SpringRings weighs the spring's rings drawn per pixel against the meshes
// they were (the answer depends on the rasterizer threads: run it with
// LP_NUM_THREADS 1 and at the default).
//
// ParticleFrame draws one particle system of 2,048 particles (rings of soft
// spots, as a particle field lays them out) alone, alpha-blended (argument 0:
// sorted back to front every frame) or additive (1), against the same empty
// frame.
#include "../../tests/scenes/GameTestLevels.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/GameScene.h"
#include "scenes/HeadlessPlay.h"
#include "tools/AllocationCounter.h"
#include "InstancedCubes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kelno;

constexpr int c_width = 1280;
constexpr int c_height = 720;

platform::SdlApp& App() {
    static std::unique_ptr<platform::SdlApp> app = [] {
        platform::SdlAppSettings settings;
        settings.Width = c_width;
        settings.Height = c_height;
        settings.VSync = false;
        settings.Audio = platform::eAppAudio::Headless;
        auto made = platform::SdlApp::Create(settings);
        if (!made) {
            std::fprintf(stderr, "kelno_render_bench: %s\n", made.Error().c_str());
            return std::unique_ptr<platform::SdlApp>();
        }
        return std::move(*made);
    }();
    return *app;
}

// Minutes at 128 beats per minute, the melody wandering over the lanes.
std::shared_ptr<LevelScriptable> BenchLevel(int minutes) {
    std::vector<KelnoDataCell> melody;
    for (int i = 0; i < 480 * minutes; ++i)
        melody.emplace_back(static_cast<float>(i) * 0.125f, static_cast<float>((i * 5) % 9) / 8.0f, 0.0f);
    return testing::MakeLevel("Bench", 60.0f * static_cast<float>(minutes), 128.0f, std::move(melody));
}

// Times one frame as two parts: handing it to GL (under llvmpipe this is where
// vertices are shaded and triangles set up, on the calling thread) and waiting
// for the picture (rasterizing, on llvmpipe's own threads).
template <class DrawFrame>
void TimeFrames(benchmark::State& state, DrawFrame drawFrame) {
    using Clock = std::chrono::steady_clock;
    double submit = 0.0, finish = 0.0;
    // Not the first frames: they build the programs the scene needs (under
    // llvmpipe each is compiled when first drawn; the renderer warms the rest
    // one a frame), upload its pictures and size the buffers. The first is
    // reported on its own (in a process that drew nothing before it).
    for (int warm = 0; warm < 20; ++warm) {
        const Clock::time_point start = Clock::now();
        drawFrame();
        platform::GlRenderer::Finish();
        if (warm == 0)
            state.counters["first_frame_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const std::size_t allocations = AllocationCount();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        drawFrame();
        const Clock::time_point handed = Clock::now();
        platform::GlRenderer::Finish();  // llvmpipe draws on other threads: wait for the picture
        submit += std::chrono::duration<double, std::milli>(handed - start).count();
        finish += std::chrono::duration<double, std::milli>(Clock::now() - handed).count();
    }
    state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
    state.counters["finish_ms"] = finish / static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] =
        static_cast<double>(AllocationCount() - allocations) / static_cast<double>(state.iterations());
}

void Draw(benchmark::State& state, platform::Scene& scene) {
    platform::SdlApp& app = App();
    TimeFrames(state, [&] { app.Renderer().Render(scene, c_width, c_height); });
    state.counters["draw_calls"] = app.Stats().DrawCalls;
    state.counters["mesh_elements"] = app.Stats().MeshElements;
    state.counters["mesh_batches"] = app.Stats().MeshBatches;
    state.counters["meshes_culled"] = app.Stats().MeshesCulled;
    state.counters["spheres"] = app.Stats().Spheres;
    state.counters["rings"] = app.Stats().Rings;
    state.counters["lights"] = app.Stats().Lights;
    state.counters["particles"] = app.Stats().Particles;
}

void EmptyFrame(benchmark::State& state) {
    platform::Scene scene;
    scene.CreateObject("Main Camera").AddComponent<platform::Camera>().SetMain(true);
    Draw(state, scene);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void ParticleFrame(benchmark::State& state) {
    constexpr int c_rings = 32;
    constexpr int c_perRing = 64;
    platform::Scene scene;
    platform::SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 1, -10});
    cameraObject.AddComponent<platform::Camera>().SetMain(true);
    platform::SceneObject& field = scene.CreateObject("Particle field");
    field.GetTransform().SetLocalRotation(platform::Euler(-60, 0, 0));
    platform::ParticleSystem& system = field.AddComponent<platform::ParticleSystem>();
    if (state.range(0) == 1)
        platform::ParticleRenderer::SetBlendMode(field.AddComponent<platform::ParticleRenderer>().GetMaterial(),
                                                 platform::eParticleBlendMode::Additive);
    std::vector<platform::Particle> particles;
    for (int ring = 0; ring < c_rings; ++ring)
        for (int i = 0; i < c_perRing; ++i) {
            const float angle = 2.0f * platform::c_pi * static_cast<float>(i) / c_perRing;
            const float radius = 0.5f + 0.15f * static_cast<float>(ring);
            platform::Particle particle;
            particle.Position = {radius * std::cos(angle), radius * std::sin(angle), 0.1f * std::sin(3.0f * angle)};
            particle.StartSize = 0.2f;
            particle.StartColor =
                platform::ToColor32(platform::Color(static_cast<float>(ring) / c_rings, 0.5f, 1.0f, 0.8f));
            particle.StartLifetime = particle.RemainingLifetime = platform::ParticleSystem::c_forever;
            particles.push_back(particle);
        }
    system.Main().SetMaxParticles(c_rings * c_perRing);
    system.SetParticles(particles);
    Draw(state, scene);
}
BENCHMARK(ParticleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Plays the level headless up to ten seconds into play (after the countdown)
// and hands the scene over there; a shown summary then ends the run.
void AtTenSecondsIn(int minutes, const std::function<void(platform::Scene&)>& measure) {
    platform::TemporaryFolder data;
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    std::vector<std::shared_ptr<LevelScriptable>> levels{BenchLevel(minutes)};
    HeadlessRunOptions options;
    options.AfterFrame = [&](platform::Scene& scene, const GameSceneRefs& refs, long frame) {
        if (frame != 13 * 60) return;
        measure(scene);
        refs.SummaryScreen->SetActive(true);
    };
    PlayLevelHeadless(levels, 0, options);
}

void GameSceneFrame(benchmark::State& state) {
    bool measured = false;
    AtTenSecondsIn(static_cast<int>(state.range(0)), [&](platform::Scene& scene) {
        measured = true;
        Draw(state, scene);
        if (const char* shot = std::getenv("KELNO_RENDER_BENCH_SCREENSHOT"); shot && *shot)
            if (platform::Result<void> written = App().Screenshot(scene, shot); !written)
                state.SkipWithError(written.Error().c_str());
    });
    if (!measured) state.SkipWithError("the level ended before the frame to measure");
}
// One call of the function plays the level once; the iterations happen inside it.
BENCHMARK(GameSceneFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(200);

// What the spring's rings cost drawn per pixel (a RingRenderer of their
// shape and material on each) against the 24 x 6 meshes lit per corner the
// game draws, and against no rings: the three are drawn in turn, frame by
// frame, in one process, so the machine's drift and llvmpipe's per-process
// speed fall on all three alike. Counters: the median frame of each, in ms.
void SpringRings(benchmark::State& state) {
    AtTenSecondsIn(1, [&](platform::Scene& scene) {
        using namespace platform;
        std::vector<RingRenderer*> rings;
        std::vector<MeshRenderer*> meshes;
        for (const auto& entry : scene.Service<RenderWorld>().Meshes()) {
            if (entry.Object().Name() != "Ring") continue;
            meshes.push_back(entry.Item);
            auto material = std::make_shared<Material>(*entry.Item->SharedMaterial());
            material->SetInt(Material::c_vertexLightingName, 0);
            rings.push_back(&entry.Object().AddComponent<RingRenderer>(material));
            rings.back()->SetShape(0.42f, 0.07f);
        }
        SdlApp& app = App();
        constexpr int c_ways = 3, c_warm = 10, c_frames = 300;
        std::vector<double> times[c_ways];
        for (int i = 0; i < c_ways * (c_warm + c_frames); ++i) {
            const int way = i % c_ways;  // 0 per pixel, 1 as meshes, 2 none
            for (RingRenderer* ring : rings) ring->SetEnabled(way == 0);
            for (MeshRenderer* ringMesh : meshes) ringMesh->SetEnabled(way == 1);
            const auto start = std::chrono::steady_clock::now();
            app.Renderer().Render(scene, c_width, c_height);
            GlRenderer::Finish();
            if (i >= c_ways * c_warm)
                times[way].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        for (auto _ : state) {
        }
        const char* names[c_ways] = {"per_pixel_ms", "as_meshes_ms", "without_ms"};
        for (int way = 0; way < c_ways; ++way) {
            std::sort(times[way].begin(), times[way].end());
            state.counters[names[way]] = times[way][times[way].size() / 2];
        }
        state.counters["rings"] = static_cast<double>(rings.size());
    });
}
BENCHMARK(SpringRings)->Iterations(1)->Unit(benchmark::kMillisecond);

void InstancedBaseline(benchmark::State& state) {
    platform::CameraMatrices camera;
    std::vector<platform::Matrix4> models;
    AtTenSecondsIn(1, [&](platform::Scene& scene) {
        platform::Camera* main = platform::Camera::Main(scene);
        if (!main) return;
        camera = platform::MatricesFor(*main, static_cast<float>(c_width) / c_height);
        auto place = [&](const platform::SceneObject& object) {
            const platform::Matrix4 model = object.GetTransform().LocalToWorld();
            const platform::Vector4 clip = camera.ViewProjection * model[3];
            // In view by its centre, with a margin: what the game draws, give or take an edge.
            if (clip.w > 0.0f && std::abs(clip.x) <= 1.2f * clip.w && std::abs(clip.y) <= 1.2f * clip.w)
                models.push_back(model);
        };
        const platform::RenderWorld& world = scene.Service<platform::RenderWorld>();
        for (const auto& entry : world.Meshes())
            if (entry.Item->Enabled() && entry.With && entry.Object().ActiveInHierarchy()) place(entry.Object());
        // A sphere or a ring is a cube here as well, so the floor stays what it
        // was when the sun, the spring's rings and its aim were meshes.
        for (const auto& entry : world.Spheres())
            if (entry.Item->Enabled() && entry.Object().ActiveInHierarchy()) place(entry.Object());
        for (const auto& entry : world.Rings())
            if (entry.Item->Enabled() && entry.Object().ActiveInHierarchy()) place(entry.Object());
    });
    App();  // the window and context, as the game frame has them
    InstancedCubes cubes(*platform::Primitives::Cube(), models);
    TimeFrames(state, [&] { cubes.Draw(camera, c_width, c_height); });
    state.counters["cubes"] = static_cast<double>(models.size());
    state.counters["draw_calls"] = 1;
}
BENCHMARK(InstancedBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
