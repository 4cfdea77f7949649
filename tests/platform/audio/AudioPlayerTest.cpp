#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

std::shared_ptr<AudioClip> Ramp(int frequency, int frames) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
    return std::make_shared<AudioClip>("ramp", frequency, 1, std::move(samples));
}

TEST(AudioPlayer, HeadlessClockAdvancesByExactlyTheUnscaledFrameTime) {
    Scene scene;
    HeadlessDriver driver(scene, 0.25f);
    AttachHeadlessAudio(driver, scene);
    auto& player = scene.CreateObject("Audio Source").AddComponent<AudioPlayer>();
    player.SetClip(Ramp(1000, 2000));
    EXPECT_FALSE(player.IsPlaying());  // never on its own
    driver.Step(1);
    EXPECT_EQ(player.Time(), 0.0f);
    player.Play();
    scene.Time().SetTimeScale(0.0f);  // sound ignores the game's time scale
    driver.Step(3);
    EXPECT_FLOAT_EQ(player.Time(), 0.75f);
    player.Pause();
    driver.Step(2);
    EXPECT_FLOAT_EQ(player.Time(), 0.75f);
    player.Play();  // continues from the paused position
    player.SetPitch(2.0f);
    // One 0.25 s step at pitch 2 covers 0.5 s of the clip: 0.75 + 0.5 = 1.25.
    driver.Step(1);
    EXPECT_FLOAT_EQ(player.Time(), 1.25f);
    driver.Step(2);  // runs past the end: stops and rewinds
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Time(), 0.0f);
    player.SetTime(1.5f);
    EXPECT_FLOAT_EQ(player.Time(), 1.5f);
    player.Play();
    EXPECT_FLOAT_EQ(player.Time(), 1.5f);
    player.Play();  // again while playing: from the start
    EXPECT_EQ(player.Time(), 0.0f);
    player.Stop();
    EXPECT_EQ(player.Time(), 0.0f);
    // A time past the end is held to the clip's length, 2000 frames at 1000 Hz.
    player.SetTime(99.0f);
    EXPECT_FLOAT_EQ(player.Time(), 2.0f);
}

TEST(AudioPlayer, APlayerBuiltInATemplateMayPlayBeforeItsCreationHook) {
    Scene scene;
    AudioPlayer* player = nullptr;
    {
        Scene::BuildScope build(scene);
        player = &scene.CreateObject("Song").AddComponent<AudioPlayer>();
        // The clip and the play request are given while the scope is still open, and must hold
        // once it has closed.
        player->SetClip(Ramp(100, 100));
        player->Play();
    }
    EXPECT_TRUE(player->IsPlaying());
    scene.Service<AudioMixer>().Advance(0.5);
    EXPECT_NEAR(player->Time(), 0.5f, 1e-5f);
}

TEST(AudioPlayer, LoopingWrapsAndDisablingStops) {
    Scene scene;
    SceneObject& object = scene.CreateObject("a");
    auto& player = object.AddComponent<AudioPlayer>();
    player.SetClip(Ramp(100, 100));
    player.SetLoop(true);
    player.Play();
    // 2.5 s over a 1 s clip wraps twice and leaves 0.5 s.
    scene.Service<AudioMixer>().Advance(2.5);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.5f, 1e-5f);
    object.SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();  // cannot play while hidden
    EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioMixer, MixesPlayingPlayersAndAdvancesThem) {
    Scene scene;
    auto& a = scene.CreateObject("a").AddComponent<AudioPlayer>();
    auto& b = scene.CreateObject("b").AddComponent<AudioPlayer>();
    a.SetClip(Ramp(100, 100));
    b.SetClip(Ramp(100, 100));
    a.SetTime(0.5f);
    a.Play();
    std::vector<float> out(8);
    scene.Service<AudioMixer>().Mix(out.data(), 4, 2, 100);
    // Mono feeds both channels; b is stopped and adds nothing.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // Index 6 is the left channel of frame 3, so the clip's frame 53.
    EXPECT_FLOAT_EQ(out[6], 0.53f);
    EXPECT_NEAR(a.Time(), 0.54f, 1e-6f);
    EXPECT_EQ(b.Time(), 0.0f);
    scene.Destroy(a.Owner());
    // Destroying the owner must also take its player off the mixer's list, leaving b.
    EXPECT_EQ(scene.Service<AudioMixer>().Players().size(), 1u);
}

}  // namespace
}  // namespace platform
