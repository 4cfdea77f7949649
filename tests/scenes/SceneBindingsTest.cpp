#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "platform/core/Log.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/Texture.h"
#include "scenes/GameScene.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace kelno {
namespace {

class SceneBindings : public ::testing::Test {
protected:
    void SetUp() override { m_environment.Set("KELNO_DATA_DIR", m_data.Path().string()); }
    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
};

TEST_F(SceneBindings, EachLevelStartHandsTheSongAndTheLevelsStreamsToTheScenery) {
    auto first = testing::MakeLevel("First", 8.0f);
    auto second = testing::MakeLevel("Second", 8.0f);
    auto noEnergy = testing::MakeLevel("NoEnergy", 8.0f);
    // Stands for a level that comes without this stream.
    noEnergy->EnergyData = nullptr;
    platform::Scene scene;
    GameSceneRefs refs = GameScene::Build(scene, {first, second, noEnergy});
    const KelnoAudioGame::Setup& setup = refs.Game->SceneSetup();

    // Capturing begins after the scene is built, so the counts below cover the level starts only.
    platform::ScopedLogCapture capture;
    refs.Game->StartNewGame(0);
    // Taken after the first start and compared after the second, which also shows that both levels
    // play through the same player.
    platform::AudioPlayer* song = refs.Game->Audio();
    refs.Game->StartNewGame(1);
    EXPECT_EQ(setup.SunRotation->AudioPlayer(), song);
    EXPECT_EQ(setup.SunRotation->DataStream(), second->EnergyData);
    EXPECT_EQ(setup.SunTexture->AudioPlayer(), song);
    EXPECT_EQ(setup.SunTexture->DataStream(), second->MelodyData);
    EXPECT_EQ(setup.SpectrumFeed->AudioPlayer(), song);
    // An empty list would let the loop below pass without checking a plane.
    ASSERT_FALSE(setup.Equalizers.empty());
    for (const auto& plane : setup.Equalizers) {
        EXPECT_EQ(plane->AudioPlayer(), song);
        EXPECT_EQ(plane->DataStream(), setup.EqualizerScriptable);
    }
    // The planes show what the feed writes.
    EXPECT_EQ(setup.EqualizerScriptable, setup.SpectrumFeed->ScriptableOutput());

    // A level without energy keeps the sun on the previous level's stream.
    refs.Game->StartNewGame(2);
    EXPECT_EQ(setup.SunRotation->DataStream(), second->EnergyData);
    EXPECT_EQ(setup.SunTexture->DataStream(), noEnergy->MelodyData);

    const auto lines = capture.Sink().Texts(platform::eLogLevel::Info);
    int feedLines = 0, planeLines = 0;
    for (const auto& line : lines) {
        if (line == "EqualizerFeed AudioSource: Audio Source (AudioPlayer)") ++feedLines;
        if (line.rfind("Plane: ", 0) == 0) {
            ++planeLines;
            EXPECT_NE(line.find(" Audio: Audio Source (AudioPlayer) Stream: Live Equalizer (KelnoData_Scriptable)"),
                      std::string::npos)
                << line;
        }
    }
    EXPECT_EQ(feedLines, 3);
    // Each start binds each plane once: with 4 planes, three starts would log 12 lines.
    EXPECT_EQ(planeLines, 3 * static_cast<int>(setup.Equalizers.size()));
    // Bindings come after the track is built and before its platform count is logged.
    auto at = [&](const std::string& prefix) {
        // Finds the first line with the prefix, so the order compared is that of the first level
        // start.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("Pre BuildLevel"), at("EqualizerFeed AudioSource"));
    EXPECT_LT(at("EqualizerFeed AudioSource"), at("SamplesCount"));
}

// What the bindings drive is what the sun is drawn with: the melody's colour
// goes into the material its renderer draws, over a texture whose flares
// change round its axis, so the energy's turn shows.
TEST_F(SceneBindings, TheSunIsDrawnWithWhatTheMelodyAndTheEnergyDrive) {
    platform::Scene scene;
    GameSceneRefs refs = GameScene::Build(scene, {testing::MakeLevel("Sunny", 8.0f)});
    const KelnoAudioGame::Setup& setup = refs.Game->SceneSetup();
    refs.Game->StartNewGame(0);
    platform::SceneObject& sun = setup.SunRotation->Owner();
    EXPECT_EQ(&setup.SunTexture->Owner(), &sun);
    auto* renderer = sun.GetComponent<platform::SphereRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial().get(), setup.SunTexture->Material());
    const std::shared_ptr<const platform::Texture>& texture = renderer->SharedMaterial()->MainTexture();
    ASSERT_NE(texture, nullptr);
    // Along the middle row, round the axis, the surface is not one shade.
    const auto& pixels = texture->Pixels();
    const int row = texture->Height() / 2;
    std::uint8_t lightest = 0, darkest = 255;
    for (int x = 0; x < texture->Width(); ++x) {
        const std::uint8_t grey = pixels[static_cast<size_t>((row * texture->Width() + x) * 4)];
        lightest = std::max(lightest, grey);
        darkest = std::min(darkest, grey);
    }
    EXPECT_GT(lightest - darkest, 60);
}

// A scene may have no planes at all; a level must still start, and the spectrum feed is still
// given its player.
TEST_F(SceneBindings, WithoutEqualizerPlanesNothingIsBoundToThem) {
    platform::Scene scene;
    GameSceneOptions options;
    options.EqualizerPlanes = 0;
    GameSceneRefs refs = GameScene::Build(scene, {testing::MakeLevel("Bare", 5.0f)}, options);
    platform::ScopedLogCapture capture;
    refs.Game->StartNewGame(0);
    EXPECT_TRUE(refs.Game->SceneSetup().Equalizers.empty());
    // rfind with position 0 returns 0 only for a line that begins with the prefix.
    for (const auto& line : capture.Sink().Texts(platform::eLogLevel::Info))
        EXPECT_NE(line.rfind("Plane: ", 0), 0u) << line;
    EXPECT_TRUE(capture.Sink().Contains("EqualizerFeed AudioSource: "));
}

}  // namespace
}  // namespace kelno
