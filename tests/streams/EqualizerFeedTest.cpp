#include "CellPrinting.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "streams/EqualizerFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kelno {
namespace {

using platform::eLogLevel;
using platform::ScopedLogCapture;

// With 128 bands each one is 8192 / 256 = 32 Hz wide, so a tone at n * 32 Hz sits exactly on band
// n: 288 Hz is band 9.
constexpr int c_rate = 8192;

// 2 s of a constant 0.3 plus a sine of amplitude 0.3 centred on band 9 of a
// 128-band spectrum (bands are rate / 256 apart).
std::shared_ptr<platform::AudioClip> OffsetAndTone() {
    std::vector<float> samples(2 * c_rate);
    for (size_t f = 0; f < samples.size(); ++f)
        samples[f] = 0.3f + 0.3f * static_cast<float>(
                                       std::sin(2.0 * 3.14159265358979 * 9.0 * 32.0 * static_cast<double>(f) / c_rate));
    return std::make_shared<platform::AudioClip>("tone", c_rate, 1, std::move(samples));
}

struct EqualizerFeedTest : ::testing::Test {
    platform::Scene scene;
    std::shared_ptr<KelnoData_Scriptable> output = std::make_shared<KelnoData_Scriptable>("equalizer");

    // The build scope stays open until the return, so count, output and player are all given
    // before it closes. The player may be null. The scene owns the feed, so the reference is good
    // only as long as its object lives.
    EqualizerFeed& Feed(int samples, platform::AudioPlayer* player) {
        platform::Scene::BuildScope scope(scene);
        auto& feed = scene.CreateObject("Feed").AddComponent<EqualizerFeed>();
        feed.SetSamplesCount(samples);
        feed.SetScriptableOutput(output);
        feed.SetAudioPlayer(player);
        return feed;
    }
};

TEST_F(EqualizerFeedTest, CreationPutsTheStreamInManualModeWithTheBandRange) {
    // The cell at 1 s is something SetTimeStamp(2) could deliver if time still drove the events;
    // with an empty stream the check for no events would prove nothing. Its value 5 also differs
    // from both ends of the expected range.
    output->SetData({{1.0f, 5.0f, 0.0f}});
    Feed(128, nullptr);
    EXPECT_EQ(output->MinValue(), 0.0f);
    EXPECT_EQ(output->MaxValue(), 128.0f);
    output->SetTimeStamp(2.0f);  // inert in manual mode
    EXPECT_TRUE(output->Events().empty());
    EXPECT_EQ(output->CurrentTimeStamp(), 2.0f);
}

TEST_F(EqualizerFeedTest, AFrameRebuildsTheStreamWithOneWeightedCellPerBandHighestFirst) {
    auto& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
    player.SetClip(OffsetAndTone());
    player.SetTime(0.5f);
    player.Play();
    // The spectrum reads what was played: the half second up to 1 s.
    scene.Service<platform::AudioMixer>().Advance(0.5);
    auto& feed = Feed(128, &player);
    // Starts after the feed is made, so that the exact list of lines at the end holds those of the
    // frame alone.
    ScopedLogCapture capture;
    scene.Frame(1.0f / 60.0f);

    // The spectrum itself: the offset on band 0, the tone on band 9.
    ASSERT_EQ(feed.Samples().size(), 128u);
    // A band reads as the amplitude of its part of the signal: 0.3 for the offset and 0.3 for the
    // sine.
    EXPECT_NEAR(feed.Samples()[0], 0.3f, 1e-3f);
    EXPECT_NEAR(feed.Samples()[9], 0.3f, 1e-3f);

    const auto& data = output->Data();
    ASSERT_EQ(data.size(), 128u);
    // Each cell's value is the middle of its band, k + 0.5, so band 127 comes first with 127.5 and
    // band 0 last with 0.5.
    EXPECT_EQ(data.front().Value, 127.5f);
    EXPECT_EQ(data.back().Value, 0.5f);
    for (const KelnoDataCell& cell : data) EXPECT_EQ(cell.TimeStamp, 0.0f);
    // The range now follows the cells and no longer the 0 to 128 set on creation.
    EXPECT_EQ(output->MinValue(), 0.5f);
    EXPECT_EQ(output->MaxValue(), 127.5f);
    EXPECT_EQ(output->Duration(), 0.0f);

    const auto& events = output->Events();
    const auto& normalized = output->NormalizedEvents();
    ASSERT_EQ(events.size(), 128u);
    ASSERT_EQ(normalized.size(), 128u);
    // Band 0 counts once; band 9 four times, capped at 1; band 1 (the
    // offset's window leakage, 0.357) twice.
    const KelnoDataCell& band0 = events[127];
    EXPECT_EQ(band0.Value, 0.5f);
    EXPECT_NEAR(band0.SecondaryValue, 0.3f, 1e-3f);
    // Event e holds band 127 - e, which puts band 9 at index 118. Its weighted strength would be 4
    // * 0.3 = 1.2, hence the cap.
    EXPECT_EQ(events[127 - 9].SecondaryValue, 1.0f);
    EXPECT_NEAR(events[127 - 1].SecondaryValue, 2.0f * feed.Samples()[1], 1e-6f);
    EXPECT_NEAR(events[127 - 1].SecondaryValue, 0.714f, 2e-3f);
    for (size_t e = 0; e < events.size(); ++e) {
        const int k = 127 - static_cast<int>(e);
        EXPECT_EQ(events[e].Value, static_cast<float>(k) + 0.5f);
        // Normalizing maps 0.5 to 127.5 onto 0 to 1: (k + 0.5 - 0.5) / 127. Band 64 becomes about
        // 0.504. The strength passes through unchanged.
        EXPECT_FLOAT_EQ(normalized[e].Value, static_cast<float>(k) / 127.0f);
        EXPECT_EQ(normalized[e].SecondaryValue, events[e].SecondaryValue);
    }
    EXPECT_EQ(normalized.front().Value, 1.0f);
    EXPECT_FLOAT_EQ(normalized[127 - 64].Value, 64.0f / 127.0f);

    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Info),
              (std::vector<std::string>{"Clear Samples | Feed", "Repopulated | Feed Count: 128"}));
}

TEST_F(EqualizerFeedTest, FollowsThePlayerFrameByFrameWithoutPilingUpCells) {
    platform::HeadlessDriver driver(scene, 0.25f);
    platform::AttachHeadlessAudio(driver, scene);
    auto& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
    // Silence for 1 s, then the tone.
    std::vector<float> samples(2 * c_rate, 0.0f);
    for (size_t f = c_rate; f < samples.size(); ++f)
        samples[f] =
            static_cast<float>(std::sin(2.0 * 3.14159265358979 * 20.0 * 32.0 * static_cast<double>(f) / c_rate));
    player.SetClip(std::make_shared<platform::AudioClip>("late", c_rate, 1, std::move(samples)));
    player.Play();
    auto& feed = Feed(128, &player);
    driver.Step(4);  // the last frame hears 0.75 s: silence
    EXPECT_EQ(feed.Samples()[20], 0.0f);
    driver.Step(2);  // 1.25 s
    EXPECT_NEAR(feed.Samples()[20], 1.0f, 1e-3f);
    EXPECT_EQ(output->Data().size(), 128u);
    EXPECT_EQ(output->Events().size(), 128u);
}

TEST_F(EqualizerFeedTest, WithoutAPlayerTheLastSpectrumIsRebuiltEveryFrame) {
    auto& feed = Feed(64, nullptr);
    scene.Frame(0.1f);
    EXPECT_EQ(output->Events().size(), 64u);
    for (const KelnoDataCell& cell : output->Events()) EXPECT_EQ(cell.SecondaryValue, 0.0f);

    auto& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
    player.SetClip(OffsetAndTone());
    player.SetTime(0.5f);
    player.Play();
    // The spectrum reads what was played: the half second up to 1 s.
    scene.Service<platform::AudioMixer>().Advance(0.5);
    feed.SetAudioPlayer(&player);
    scene.Frame(0.1f);
    // Copied as a number, because later frames may write the samples again.
    const float band0 = feed.Samples()[0];
    EXPECT_NEAR(band0, 0.3f, 1e-3f);
    // Destroying the owner takes the player with it. The feed must then report no player and keep
    // the last spectrum, not go back to silence.
    scene.Destroy(player.Owner());
    scene.Frame(0.1f);
    EXPECT_EQ(feed.AudioPlayer(), nullptr);
    EXPECT_EQ(feed.Samples()[0], band0);
    ASSERT_EQ(output->Events().size(), 64u);
    // Band 0 is last in the stream and counts once, so its strength equals the sample exactly.
    EXPECT_EQ(output->Events().back().SecondaryValue, band0);
}

TEST_F(EqualizerFeedTest, ASingleBandReadsZero) {
    Feed(1, nullptr);
    scene.Frame(0.1f);
    // With one band the smallest and largest value are both 0.5, a range of zero width.
    // Normalizing must give 0 there and not the result of a division by zero.
    ASSERT_EQ(output->NormalizedEvents().size(), 1u);
    EXPECT_EQ(output->NormalizedEvents().front(), KelnoDataCell(0.0f, 0.0f, 0.0f));
}

TEST_F(EqualizerFeedTest, WithoutAnOutputStreamTheFeedDoesNothing) {
    auto& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
    player.SetClip(OffsetAndTone());
    player.SetTime(0.5f);
    player.Play();
    // The spectrum reads what was played: the half second up to 1 s.
    scene.Service<platform::AudioMixer>().Advance(0.5);
    auto& feed = Feed(128, &player);
    // The player is loaded and has played, so the missing output is the one reason left for the
    // samples to stay at zero.
    feed.SetScriptableOutput(nullptr);
    ScopedLogCapture capture;
    scene.Frame(0.1f);
    EXPECT_TRUE(capture.Sink().Lines().empty());
    EXPECT_EQ(feed.Samples()[0], 0.0f) << "no spectrum taken either";
}

TEST_F(EqualizerFeedTest, AnOutputOrCountGivenAfterCreationIsSetUpTheSameWay) {
    auto& feed = Feed(64, nullptr);
    auto later = std::make_shared<KelnoData_Scriptable>("later");
    feed.SetScriptableOutput(later);
    // The setter alone applies the range, before any frame has run; the new count below likewise
    // resizes the samples at once.
    EXPECT_EQ(later->MaxValue(), 64.0f);
    feed.SetSamplesCount(128);
    EXPECT_EQ(feed.Samples().size(), 128u);
    scene.Frame(0.1f);
    scene.Frame(0.1f);
    // In manual mode each frame replaces the cells instead of adding to them.
    EXPECT_EQ(later->Data().size(), 128u);
    EXPECT_EQ(later->NormalizedEvents().size(), 128u);
}

}  // namespace
}  // namespace kelno
