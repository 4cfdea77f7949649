#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

// A mixer that mixes ahead of the speakers: the players must report what is
// heard, not what was mixed.
class OutputDelayTest : public ::testing::Test {
protected:
    OutputDelayTest()
        : m_mixer(m_scene.Service<AudioMixer>()), m_player(m_scene.CreateObject("Song").AddComponent<AudioPlayer>()) {
        m_player.SetClip(std::make_shared<AudioClip>("song", 1000, 1, std::vector<float>(10000, 0.5f)));
    }
    // Mixes `seconds` at 1000 Hz; the delay is what has been mixed but not yet heard.
    void Mix(double seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * 1000));
        m_mixer.Mix(out.data(), static_cast<int>(out.size()), 1, 1000);
    }

    Scene m_scene;
    AudioMixer& m_mixer;
    AudioPlayer& m_player;
};

TEST_F(OutputDelayTest, TimeIsTheMixedPositionLessTheDelayAndWaitsAtTheStart) {
    m_mixer.SetOutputDelay(0.1);
    m_player.Play();
    EXPECT_EQ(m_player.Time(), 0.0f);
    Mix(0.05);  // mixed, not yet heard
    EXPECT_EQ(m_player.Time(), 0.0f);
    Mix(0.25);
    EXPECT_NEAR(m_player.Time(), 0.2f, 1e-6f);
    m_mixer.SetOutputDelay(0.15);  // the next frame: more in flight
    EXPECT_NEAR(m_player.Time(), 0.15f, 1e-6f);
}

TEST_F(OutputDelayTest, SetTimeReadsBackAndPauseKeepsTheHeardTime) {
    m_mixer.SetOutputDelay(0.1);
    m_player.Play();
    m_player.SetTime(3.0f);
    EXPECT_FLOAT_EQ(m_player.Time(), 3.0f);  // waits where it was put
    Mix(0.3);
    EXPECT_NEAR(m_player.Time(), 3.2f, 1e-5f);
    m_player.Pause();
    EXPECT_NEAR(m_player.Time(), 3.2f, 1e-5f);
    m_player.Play();  // resuming does not step back while the new sound is on its way
    EXPECT_NEAR(m_player.Time(), 3.2f, 1e-5f);
    Mix(0.15);
    EXPECT_NEAR(m_player.Time(), 3.25f, 1e-5f);
}

TEST_F(OutputDelayTest, ALoopStillHeardAtItsEndReadsNearTheEnd) {
    m_player.SetLoop(true);
    m_mixer.SetOutputDelay(0.2);
    m_player.Play();
    Mix(10.1);  // mixed past the end: 0.1 into the second lap
    EXPECT_NEAR(m_player.Time(), 9.9f, 1e-4f);
}

TEST_F(OutputDelayTest, NoDelayIsTheHeadlessClock) {
    m_player.Play();
    m_mixer.Advance(0.5);
    EXPECT_FLOAT_EQ(m_player.Time(), 0.5f);
    m_mixer.SetOutputDelay(-1.0);  // nonsense is taken as none
    EXPECT_EQ(m_mixer.OutputDelay(), 0.0);
}

}  // namespace
}  // namespace platform
