// The desktop game frame as the web page measures its own: the CPU time of the
// scene's frame plus issuing its drawing, on the bundled levels (the first one
// in play, two seconds after the countdown, the finger held in the middle), in
// an offscreen window of the given pixel size. The GPU's share is waited for
// outside the timing, since in the browser it runs in another process too;
// `with_finish_ms` adds it (llvmpipe here) for comparison.
//
// Sizes come from KELNO_FRAME_BENCH_SIZES ("780x1688,1688x780"; default
// 1280x720), so the browser test can ask for the sizes the page drew at.
// Needs a display or SDL's offscreen driver (SDL_VIDEODRIVER=offscreen).
#include "game/KelnoAudioGame.h"
#include "game/LevelLoader.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "platform/render/gl/Gl.h"
#include "scenes/GameScene.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kelno;
using Clock = std::chrono::steady_clock;

constexpr float c_frameTime = 1.0f / 60.0f;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void GameFrame(benchmark::State& state, int width, int height) {
    platform::TemporaryFolder data;
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    LevelSet levels = LevelLoader().LoadFolder(platform::AssetsDirectory() / "levels");
    if (levels.Levels.empty()) {
        state.SkipWithError("no bundled level could be loaded");
        return;
    }
    platform::SdlAppSettings settings;
    settings.Width = width;
    settings.Height = height;
    settings.VSync = false;
    settings.Audio = platform::eAppAudio::Headless;
    auto created = platform::SdlApp::Create(settings);
    if (!created) {
        state.SkipWithError(created.Error().c_str());
        return;
    }
    auto app = std::move(*created);
    platform::Scene scene;
    GameSceneRefs refs = GameScene::Build(scene, levels.Levels);
    app->RenderToPixels(scene);  // lays the UI out for this size
    platform::AudioMixer& mixer = scene.Service<platform::AudioMixer>();
    platform::Input& input = scene.Service<platform::Input>();
    refs.Game->StartNewGame(0);

    auto frame = [&](bool draw) {
        input.SetScreenSize(app->PixelWidth(), app->PixelHeight());
        input.SetPointer(true, static_cast<float>(app->PixelWidth()) / 2.0f, 0.0f);
        scene.Frame(c_frameTime);
        if (draw) app->Renderer().Render(scene, app->PixelWidth(), app->PixelHeight());
    };
    // The countdown, then two seconds of play; drawn only at the end, where
    // the renderer's caches fill.
    for (int i = 0; i < 5 * 60; ++i) {
        frame(i >= 4 * 60);
        mixer.Advance(c_frameTime);
        glFinish();
    }

    std::vector<double> cpu, finished;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frame(true);
        const Clock::time_point issued = Clock::now();
        glFinish();
        const Clock::time_point done = Clock::now();
        mixer.Advance(c_frameTime);
        cpu.push_back(Milliseconds(issued - start));
        finished.push_back(Milliseconds(done - start));
        state.SetIterationTime(std::chrono::duration<double>(issued - start).count());
    }
    state.counters["median_ms"] = Median(cpu);
    state.counters["with_finish_ms"] = Median(finished);
    state.counters["width"] = app->PixelWidth();
    state.counters["height"] = app->PixelHeight();
}

std::vector<std::pair<int, int>> Sizes() {
    const char* text = std::getenv("KELNO_FRAME_BENCH_SIZES");
    std::vector<std::pair<int, int>> sizes;
    std::stringstream list(text && *text ? text : "1280x720");
    std::string item;
    while (std::getline(list, item, ',')) {
        int width = 0, height = 0;
        if (std::sscanf(item.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
            sizes.emplace_back(width, height);
        else
            std::fprintf(stderr, "kelno_game_frame_bench: \"%s\" is not a size like 1280x720; left out\n",
                         item.c_str());
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [width, height] : Sizes()) {
        benchmark::RegisterBenchmark(
            fmt::format("GameFrame/{}x{}", width, height).c_str(),
            [width = width, height = height](benchmark::State& state) { GameFrame(state, width, height); })
            ->Iterations(200)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
