// The live spectrum feed's stream read by reactive components in the same frame.
#include "VisualizerTestScene.h"
#include "multipoint/TestElement.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/SceneObject.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudioVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelno {
namespace {

constexpr int c_rate = 8192;  // with 128 bands, band k is centred on 32 k Hz

std::shared_ptr<platform::AudioClip> Tone(int band, float amplitude) {
    std::vector<float> samples(2 * c_rate);
    for (size_t f = 0; f < samples.size(); ++f)
        samples[f] = amplitude * static_cast<float>(
                                     std::sin(2.0 * 3.14159265358979 * 32.0 * band * static_cast<double>(f) / c_rate));
    return std::make_shared<platform::AudioClip>("tone", c_rate, 1, std::move(samples));
}

// Reads the window twice a frame and keeps the second read.
class TwiceReader : public KelnoAudioVisualizer {
public:
    std::vector<KelnoDataCell> Seen;

protected:
    void OnFrame() override {
        NormalizedEvents();
        const EventList* window = NormalizedEvents();
        Seen = window ? *window : std::vector<KelnoDataCell>{};
    }
};

struct LiveSpectrum : VisualizerScene {
    std::shared_ptr<KelnoData_Scriptable> equalizer = std::make_shared<KelnoData_Scriptable>("equalizer");

    EqualizerFeed& Feed() {
        platform::Scene::BuildScope scope(scene);
        auto& feed = scene.CreateObject("Feed").AddComponent<EqualizerFeed>();
        feed.SetScriptableOutput(equalizer);
        feed.SetAudioPlayer(&player);
        return feed;
    }
    void PlayTone(int band) {
        player.SetClip(Tone(band, 1.0f));
        player.SetTime(0.5f);
        player.Play();
        // The spectrum reads what was played: the half second up to 1 s.
        scene.Service<platform::AudioMixer>().Advance(0.5);
    }
};

TEST_F(LiveSpectrum, AReaderAfterTheFeedSeesExactlyTheBandsAndOneBeforeItThePreviousFrames) {
    auto& before = scene.CreateObject("Before").AddComponent<TwiceReader>();
    Feed();
    auto& after = scene.CreateObject("After").AddComponent<TwiceReader>();
    before.Setup(&player, equalizer);
    after.Setup(&player, equalizer);
    PlayTone(40);
    scene.Frame(0.1f);
    ASSERT_EQ(after.Seen.size(), 128u);
    EXPECT_EQ(after.Seen, equalizer->NormalizedEvents());
    EXPECT_EQ(after.Seen[127 - 40].SecondaryValue, 1.0f);
    EXPECT_TRUE(before.Seen.empty()) << "the feed had not run yet";

    player.SetClip(Tone(80, 1.0f));
    player.SetTime(0.5f);
    player.Play();
    // The spectrum reads what was played: the half second up to 1 s.
    scene.Service<platform::AudioMixer>().Advance(0.5);
    const std::vector<KelnoDataCell> previous = after.Seen;
    scene.Frame(0.1f);
    EXPECT_EQ(before.Seen, previous);
    EXPECT_EQ(after.Seen[127 - 80].SecondaryValue, 1.0f);
    EXPECT_LT(after.Seen[127 - 40].SecondaryValue, 0.05f);
}

TEST_F(LiveSpectrum, APlaneShowsTheSpectrumAndTheHighestBandLandsOnPointZero) {
    Feed();
    PlaneVisualizer* plane = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        plane = &scene.CreateObject("Plane").AddComponent<PlaneVisualizer>();
        plane->SetSingleVisualizerPrefab(TestElementTemplate());
        plane->SetPointsCount(8);
        plane->SetDepth(2);
        plane->SetDepthRefreshDelay(10.0f);
        plane->Setup(&player, equalizer);
    }
    struct Case {
        int band;
        int point;
    };
    // Band 64 sits at 64 / 127 of the ring, point 4; the highest band at 1, which is point 0.
    for (const Case& c : {Case{64, 4}, Case{127, 0}}) {
        SCOPED_TRACE(c.band);
        PlayTone(c.band);
        plane->SetFalloffSpeed(1000.0f);  // forget the previous tone at once
        scene.Frame(0.1f);
        for (int i = 0; i < 8; ++i) {
            if (i == c.point) {
                EXPECT_FLOAT_EQ(plane->Values()[static_cast<size_t>(i)], 1.0f);
                EXPECT_FLOAT_EQ(ElementAt(*plane, i)->LastValue, 1.0f);
            } else {
                EXPECT_LT(plane->Values()[static_cast<size_t>(i)], 0.05f) << "point " << i;
            }
        }
    }
}

}  // namespace
}  // namespace kelno
