/*
 * Drives the burst, emission and colour visualizers of a particle system with hand-made windows
 * and reads the result back from the system. Each inner list passed to Windows is what one step
 * delivers, so a test lists its values, steps the song and compares after the step. Visualizer and
 * particle system must sit on the same object, which AddOnParticles arranges; the last test leaves
 * the system out on purpose.
 */
#include "HeadlessSongScene.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/KelnoAudio_ParticleBurstVisualizer.h"
#include "visualizers/KelnoAudio_ParticleColorVisualizer.h"
#include "visualizers/KelnoAudio_ParticleEmmisionVisualizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::ParticleSystem;

struct ParticleVisualizers : HeadlessSongScene {
    template <class T>
    T& AddOnParticles(const std::vector<std::vector<float>>& windows) {
        // Add puts the ParticleSystem on the object before the visualizer, so the visualizer can
        // find it there.
        T& visualizer = Add<T, ParticleSystem>(Windows(windows));
        // Still particles that outlive the test, so counts show what was emitted.
        visualizer.ParticleSystem()->Main().SetStartLifetime(ParticleSystem::c_forever);
        return visualizer;
    }
};

TEST_F(ParticleVisualizers, BurstEmitsItsAmountOncePerFrameWithEvents) {
    // The last window holds a single 0: an event of value 0 still triggers a burst, since the
    // amount comes from BurstAmmount and not from the value.
    auto& burst =
        AddOnParticles<KelnoAudio_ParticleBurstVisualizer>({{0.2f}, {}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {0.0f}});
    EXPECT_EQ(burst.BurstAmmount(), 1);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        Step();
        counts.push_back(burst.ParticleSystem()->ParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3})) << "five events in a window still make one burst";

    // Windows starts from the song's present time, so this second stream lines up with the next
    // steps although four frames have passed. Two bursts of 4 make 8.
    auto& bigger = AddOnParticles<KelnoAudio_ParticleBurstVisualizer>({{0.5f}, {0.5f}});
    bigger.SetBurstAmmount(4);
    Step(2);
    EXPECT_EQ(bigger.ParticleSystem()->ParticleCount(), 8);
}

TEST_F(ParticleVisualizers, EmissionRateIsTheUnroundedLerpOfTheTwoRates) {
    auto& emission = AddOnParticles<KelnoAudio_ParticleEmmisionVisualizer>({{0.5f}, {0.25f}, {}, {1.0f}});
    emission.SetMinEmmision(0);
    emission.SetMaxEmisison(10);
    // With rates 0 and 10, a value of 0.25 gives 2.5, which rounding would turn into 2 or 3. The
    // repeated 2.5 belongs to the empty window, which leaves the rate alone.
    const float expected[] = {5.0f, 2.5f, 2.5f, 10.0f};
    for (float rate : expected) {
        Step();
        EXPECT_EQ(emission.ParticleSystem()->Emission().RateOverTime(), rate);
    }
}

TEST_F(ParticleVisualizers, ColourSetsBothEndsOfTheRangeAndKeepsItsMode) {
    auto& colour = AddOnParticles<KelnoAudio_ParticleColorVisualizer>({{0.0f}, {1.0f}, {}});
    colour.SetStartColor(platform::Gradient::FromColors({{1, 0, 0, 1}, {0, 1, 0, 1}}));
    colour.SetEndColor(platform::Gradient::FromColors({{0, 0, 1, 1}, {1, 1, 1, 1}}));
    // This module object acts as a handle on the system: it is fetched once, and the colours set
    // during later steps are read through it.
    platform::ParticleMainModule main = colour.ParticleSystem()->Main();
    main.SetStartColor({platform::eParticleColorMode::RandomBetweenTwoColors, Color::Black(), Color::Black()});

    Step();
    // Value 0 takes the first colour of each gradient, red for one end of the range and blue for
    // the other. Value 1 then takes the last ones, green and white.
    EXPECT_EQ(main.StartColor(), (platform::ParticleColorRange{platform::eParticleColorMode::RandomBetweenTwoColors,
                                                               Color(1, 0, 0, 1), Color(0, 0, 1, 1)}));
    Step();
    const platform::ParticleColorRange last{platform::eParticleColorMode::RandomBetweenTwoColors, Color(0, 1, 0, 1),
                                            Color(1, 1, 1, 1)};
    EXPECT_EQ(main.StartColor(), last);
    Step();
    EXPECT_EQ(main.StartColor(), last) << "an empty window keeps the colours";
}

TEST_F(ParticleVisualizers, WithoutAParticleSystemTheyDriveNothing) {
    // Capturing starts before the components are added, so an error logged while adding them
    // counts too.
    platform::ScopedLogCapture capture;
    auto& burst = Add<KelnoAudio_ParticleBurstVisualizer>(Windows({{0.5f}}));
    auto& colour = Add<KelnoAudio_ParticleColorVisualizer>(Windows({{0.5f}}));
    auto& emission = Add<KelnoAudio_ParticleEmmisionVisualizer>(Windows({{0.5f}}));
    Step(2);
    for (const platform::Component* c :
         {static_cast<platform::Component*>(&burst), static_cast<platform::Component*>(&colour),
          static_cast<platform::Component*>(&emission)})
        EXPECT_EQ(c->Owner().GetComponent<ParticleSystem>(), nullptr) << "not added";
    // Three errors after two frames: each component reports once, not once a frame.
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error).size(), 3u);
    EXPECT_TRUE(capture.Sink().Contains(
        "Visualized: KelnoAudio_ParticleEmmisionVisualizer found no ParticleSystem on its object and drives nothing"));
}

}  // namespace
}  // namespace kelno
