// The renderer keeps its scratch from frame to frame: once a level plays, a
// drawn frame takes nothing from the heap, apart from a frame where the
// spring lands (its score label is laid out anew) or where the scene made a
// mesh the renderer has not seen (its GPU copy is new). Counted with the
// allocation counter, which this test program alone links.
#include "../platform/files/ScopedEnvironment.h"
#include "../platform_gl/TestApp.h"
#include "../scenes/GameTestLevels.h"
#include "game/KelnoAudioGame.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "scenes/GameScene.h"
#include "tools/AllocationCounter.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {
using namespace platform;

TEST(DrawnFrameAllocations, AFrameOfPlayWithoutALandingDrawsWithoutAllocating) {
    constexpr int c_width = 640, c_height = 360;
    std::unique_ptr<SdlApp> app;
    KELNO_OPEN_TEST_APP(app, c_width, c_height);
    TemporaryFolder data;
    platform::testing::ScopedEnvironment environment;
    environment.Set("KELNO_DATA_DIR", data.Path().string());
    std::vector<KelnoDataCell> melody;
    for (int i = 0; i < 60; ++i) melody.emplace_back(static_cast<float>(i) * 0.25f, static_cast<float>((i * 3) % 5) / 4.0f, 0.0f);
    Scene scene;
    HeadlessDriver driver(scene);
    AttachHeadlessAudio(driver, scene);
    scene.Service<Input>().SetScreenSize(c_width, c_height);
    GameSceneOptions options;
    options.FirstRunHelp = false;
    GameSceneRefs refs = GameScene::Build(scene, {testing::MakeLevel("Steps", 20.0f, 120.0f, std::move(melody))},
                                          options);
    ASSERT_TRUE(refs.LevelButton(0)->Click());
    // The countdown and the first second of play, drawn: programs, buffers and lists reach their sizes.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        driver.Step(1);
        app->Renderer().Render(scene, c_width, c_height);
    }
    ASSERT_LE(refs.Game->Cooldown(), 0.0f) << "the countdown should be over";
    int quietFrames = 0, allocating = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int platform = refs.Game->CurrentPlatformIndex();
        driver.Step(1);
        const std::size_t before = AllocationCount();
        app->Renderer().Render(scene, c_width, c_height);
        const std::size_t made = AllocationCount() - before;
        if (refs.Game->CurrentPlatformIndex() != platform) continue;  // a landing: the score is laid out anew
        ++quietFrames;
        if (made > 0) ++allocating;
    }
    EXPECT_GT(quietFrames, 60) << "most frames should be without a landing";
    // A new platform's mesh shows about once a second here; every other frame draws from what it kept.
    EXPECT_LE(allocating, 2) << "of " << quietFrames << " frames without a landing";
    EXPECT_GT(app->Stats().MeshElements, 100) << "the frame should draw the track and the equalizer";
}

}  // namespace
}  // namespace kelno
