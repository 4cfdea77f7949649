// A whole window frame (events, scene frame, drawing, swap) of the ring
// station of the gallery at 1280 x 720, with no inspector (argument 0), with
// the inspector attached but closed (1) and open on the ring (2). What a
// closed inspector costs is the difference of the first two. Needs a display
// or SDL's offscreen driver.
#include "../../tests/scenes/GameTestLevels.h"
#include "inspector/Inspector.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/Gl.h"
#include "scenes/Showcase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

void Frame(benchmark::State& state) {
    platform::SdlAppSettings settings;
    settings.VSync = false;
    settings.FixedFrameTime = 1.0f / 60.0f;
    settings.Audio = platform::eAppAudio::Headless;
    auto created = platform::SdlApp::Create(settings);
    if (!created) {
        state.SkipWithError(created.Error().c_str());
        return;
    }
    auto app = std::move(*created);
    platform::Scene scene;
    kelno::ShowcaseRefs refs = kelno::Showcase::Build(scene, kelno::testing::MakeLevel("Bench", 60.0f), {"ring"});
    std::unique_ptr<kelno::Inspector> inspector;
    if (state.range(0) > 0) {
        inspector = std::make_unique<kelno::Inspector>(*app);
        inspector->Select(refs.StationContents.front().Get());
        inspector->SetOpen(state.range(0) == 2);
    }
    app->Run(scene, 30);
    for (auto _ : state) {
        app->Frame(scene);
        glFinish();  // llvmpipe draws on other threads: wait for the picture
    }
}
BENCHMARK(Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
