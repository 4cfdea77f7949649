#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSpectrum.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr int c_rate = 8000;
constexpr double c_pi = 3.14159265358979323846;

// A clip whose channel c is amplitude[c] · sin(2π · frequency[c] · t) + offset[c].
std::shared_ptr<AudioClip> Tones(std::vector<double> frequencies, std::vector<float> amplitudes,
                                 std::vector<float> offsets, float seconds) {
    const int channels = static_cast<int>(frequencies.size());
    const int frames = static_cast<int>(seconds * c_rate);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f * channels + c)] =
                offsets[static_cast<size_t>(c)] +
                amplitudes[static_cast<size_t>(c)] *
                    static_cast<float>(std::sin(2.0 * c_pi * frequencies[static_cast<size_t>(c)] * f / c_rate));
    return std::make_shared<AudioClip>("tones", c_rate, channels, std::move(samples));
}

// The centre frequency of band k for a query of `bands` bands.
double BandCentre(int k, int bands) { return static_cast<double>(k) * c_rate / (2.0 * bands); }

struct PlayerFixture : ::testing::Test {
    Scene scene;
    AudioPlayer& player = scene.CreateObject("Song").AddComponent<AudioPlayer>();

    // The spectrum after playing (without a device) from `from` seconds up to `to`.
    std::vector<float> SpectrumAfterPlaying(float from, float to, int bands) {
        player.SetTime(from);
        if (!player.IsPlaying()) player.Play();  // playing again would restart
        scene.Service<AudioMixer>().Advance(to - from);
        std::vector<float> result(static_cast<size_t>(bands), -1.0f);
        EXPECT_TRUE(player.GetSpectrumData(result));
        return result;
    }
    std::vector<float> SpectrumAt(float seconds, int bands) {
        return SpectrumAfterPlaying(seconds - 0.5f, seconds, bands);
    }
};

using AudioSpectrumQuery = PlayerFixture;

TEST_F(AudioSpectrumQuery, FullScaleSineOnABandCentreReadsOneThereAndTheBlackmanLobeAround) {
    for (int bands : {64, 128, 1024}) {
        SCOPED_TRACE(bands);
        const int k = bands / 8;
        player.SetClip(Tones({BandCentre(k, bands)}, {1.0f}, {0.0f}, 3.0f));
        const std::vector<float> spectrum = SpectrumAt(2.0f, bands);
        const auto band = [&](int b) { return spectrum[static_cast<std::size_t>(b)]; };
        EXPECT_NEAR(band(k), 1.0f, 1e-3f);
        EXPECT_NEAR(band(k - 1), 0.25f / 0.42f, 1e-3f);
        EXPECT_NEAR(band(k + 1), 0.25f / 0.42f, 1e-3f);
        EXPECT_NEAR(band(k - 2), 0.04f / 0.42f, 1e-3f);
        EXPECT_NEAR(band(k + 2), 0.04f / 0.42f, 1e-3f);
        for (int b = 0; b < bands; ++b) {
            if (std::abs(b - k) <= 2) continue;
            EXPECT_LT(band(b), 1e-3f) << "band " << b;
        }
    }
}

TEST_F(AudioSpectrumQuery, ReadsChannelZeroWithTheVolumeAndAnOffsetOnBandZero) {
    // Channel 1 carries a louder tone elsewhere that must not show.
    const int bands = 256;
    player.SetClip(Tones({BandCentre(40, bands), BandCentre(100, bands)}, {0.8f, 1.0f}, {0.3f, 0.0f}, 2.0f));
    player.SetVolume(0.5f);
    std::vector<float> spectrum = SpectrumAt(1.0f, bands);
    EXPECT_NEAR(spectrum[40], 0.4f, 1e-3f);
    EXPECT_NEAR(spectrum[0], 0.15f, 1e-3f);
    EXPECT_LT(spectrum[100], 1e-3f);
}

TEST_F(AudioSpectrumQuery, IsTakenFromTheSoundJustBeforeThePlaybackTime) {
    // A tone that starts at 1 s: the window ending at 1 s hears nothing of it,
    // the one ending a full window later hears all of it.
    const int bands = 128;
    const int window = 2 * bands;
    std::vector<float> samples(static_cast<size_t>(2 * c_rate), 0.0f);
    for (int f = c_rate; f < 2 * c_rate; ++f)
        samples[static_cast<size_t>(f)] = static_cast<float>(std::sin(2.0 * c_pi * BandCentre(16, bands) * f / c_rate));
    player.SetClip(std::make_shared<AudioClip>("late", c_rate, 1, std::move(samples)));
    std::vector<float> before = SpectrumAfterPlaying(0.5f, 1.0f, bands);
    for (float band : before) EXPECT_EQ(band, 0.0f);
    std::vector<float> after = SpectrumAfterPlaying(1.0f, 1.0f + static_cast<float>(window) / c_rate, bands);
    EXPECT_NEAR(after[16], 1.0f, 1e-3f);
}

TEST_F(AudioSpectrumQuery, FollowsTheHeadlessClockFrameByFrameAndHearsOnlyWhatWasPlayed) {
    HeadlessDriver driver(scene, 0.5f);
    AttachHeadlessAudio(driver, scene);
    const int bands = 64;
    // 1 s of one tone, then another.
    std::vector<float> samples(static_cast<size_t>(2 * c_rate));
    for (int f = 0; f < 2 * c_rate; ++f) {
        const int k = f < c_rate ? 8 : 20;
        samples[static_cast<size_t>(f)] = static_cast<float>(std::sin(2.0 * c_pi * BandCentre(k, bands) * f / c_rate));
    }
    player.SetClip(std::make_shared<AudioClip>("two", c_rate, 1, std::move(samples)));
    player.Play();
    std::vector<float> spectrum(static_cast<size_t>(bands));
    driver.Step(1);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    EXPECT_NEAR(spectrum[8], 1.0f, 1e-3f);
    EXPECT_LT(spectrum[20], 1e-3f);
    // A seek changes nothing that was heard until the next frame plays from there.
    player.SetTime(1.0f);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    EXPECT_NEAR(spectrum[8], 1.0f, 1e-3f);
    driver.Step(1);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    EXPECT_NEAR(spectrum[20], 1.0f, 1e-3f);
    EXPECT_LT(spectrum[8], 1e-3f);
    // Stopped and started again, it has played nothing of the tone yet.
    player.Stop();
    player.Play();
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    for (float band : spectrum) EXPECT_EQ(band, 0.0f);
}

TEST_F(AudioSpectrumQuery, ReadsWhatTheDeviceMixedAtItsRateLessWhatItStillHolds) {
    // 1 s of 250 Hz, then 750 Hz; at the device's 16 kHz, 64 bands are 125 Hz
    // apart, so the tones sit on bands 2 and 6 (at the clip's rate they would
    // be 4 and 12). The mixer's linear interpolation from 8 kHz takes up to 3 %
    // off these tones.
    constexpr int c_device = 16000;
    const int bands = 64;
    std::vector<float> samples(static_cast<size_t>(2 * c_rate));
    for (int f = 0; f < 2 * c_rate; ++f)
        samples[static_cast<size_t>(f)] =
            static_cast<float>(std::sin(2.0 * c_pi * (f < c_rate ? 250.0 : 750.0) * f / c_rate));
    player.SetClip(std::make_shared<AudioClip>("two", c_rate, 1, std::move(samples)));
    player.SetTime(0.9f);
    player.Play();
    AudioMixer& mixer = scene.Service<AudioMixer>();
    std::vector<float> output(2 * 400);
    for (int block = 0; block < 8; ++block) mixer.Mix(output.data(), 400, 2, c_device);  // up to 1.1 s
    std::vector<float> spectrum(static_cast<size_t>(bands));
    // Mixed up to 1.1 s, but 0.15 s of it is still queued: 0.95 s is being heard.
    mixer.SetOutputDelay(0.15);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    EXPECT_NEAR(spectrum[2], 1.0f, 0.04f);
    EXPECT_LT(spectrum[6], 0.05f);
    mixer.SetOutputDelay(0.0);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    EXPECT_NEAR(spectrum[6], 1.0f, 0.04f);
    EXPECT_LT(spectrum[2], 0.05f);
    EXPECT_LT(spectrum[12], 0.05f);
}

TEST_F(AudioSpectrumQuery, SilentWhenNotPlaying) {
    player.SetClip(Tones({BandCentre(10, 64)}, {1.0f}, {0.0f}, 2.0f));
    player.SetTime(1.0f);
    std::vector<float> spectrum(64, -1.0f);
    ASSERT_TRUE(player.GetSpectrumData(spectrum));
    for (float band : spectrum) EXPECT_EQ(band, 0.0f);
    AudioPlayer& empty = scene.CreateObject("Empty").AddComponent<AudioPlayer>();
    empty.Play();
    ASSERT_TRUE(empty.GetSpectrumData(spectrum));
    for (float band : spectrum) EXPECT_EQ(band, 0.0f);
}

TEST_F(AudioSpectrumQuery, LoopingPlayerHearsTheClipsEndBeforeItsStart) {
    const int bands = 64;
    player.SetClip(Tones({BandCentre(12, bands)}, {1.0f}, {0.0f}, 1.0f));
    player.SetLoop(true);
    // From 0.75 s for 0.25 s: round to 0, having just played the clip's end.
    std::vector<float> spectrum = SpectrumAfterPlaying(0.75f, 1.0f, bands);
    EXPECT_EQ(player.Position(), 0.0);
    EXPECT_NEAR(spectrum[12], 1.0f, 1e-3f);
}

TEST_F(AudioSpectrumQuery, RefusesBandCountsOutsideThePowersOfTwoFrom64To8192) {
    player.SetClip(Tones({100.0}, {1.0f}, {0.0f}, 1.0f));
    player.Play();
    for (size_t count : {0u, 32u, 100u, 16384u}) {
        SCOPED_TRACE(count);
        ScopedLogCapture capture;
        std::vector<float> spectrum(count, 7.0f);
        EXPECT_FALSE(player.GetSpectrumData(spectrum));
        for (float band : spectrum) EXPECT_EQ(band, 7.0f);
        EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
    }
    std::vector<float> largest(8192);
    EXPECT_TRUE(player.GetSpectrumData(largest));
}

TEST(AudioSpectrum, ValidBandCounts) {
    EXPECT_TRUE(AudioSpectrum::IsValidBandCount(64));
    EXPECT_TRUE(AudioSpectrum::IsValidBandCount(8192));
    EXPECT_FALSE(AudioSpectrum::IsValidBandCount(96));
    EXPECT_FALSE(AudioSpectrum::IsValidBandCount(-64));
}

}  // namespace
}  // namespace platform
