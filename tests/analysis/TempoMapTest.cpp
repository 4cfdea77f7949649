// A beat grid where the music has no hierarchy at all: a click and a short
// tone on every beat and nothing else. Every sound sits on the one pulse, so
// the grid is that pulse at every tempo, not the pulse every other click
// would make (which the faster tempi once were read as).
#include "analysis/OnsetEnvelope.h"
#include "analysis/SegmentsPlanner.h"
#include "analysis/TempoMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kelno::analysis::test {
namespace {

// A decaying noise click and a decaying tone of a short tune on every beat, from 0 s on.
std::vector<float> ClickTrack(double bpm, int rate, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    const int tune[] = {60, 62, 64, 67, 69, 67, 64, 62};
    std::uint32_t noise = 12345u;
    const double beat = 60.0 / bpm;
    int k = 0;
    for (double t = 0.0; t < seconds - 0.5; t += beat, ++k) {
        const auto first = static_cast<std::size_t>(t * rate);
        const double hz = 440.0 * std::pow(2.0, (tune[k % 8] - 69) / 12.0);
        for (std::size_t j = 0; j < static_cast<std::size_t>(0.8 * beat * rate) && first + j < samples.size(); ++j) {
            const double s = static_cast<double>(j) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
            const double click = s < 0.02 ? 0.5 * white * std::exp(-s / 0.004) : 0.0;
            const double tone = 0.3 * std::sin(2.0 * std::numbers::pi * hz * s) * std::exp(-3.0 * s);
            samples[first + j] += static_cast<float>(click + tone);
        }
    }
    return samples;
}

TEST(TempoMap, AClickOnEveryBeatIsTheBeatAtEveryTempo) {
    constexpr int c_rate = 22050;
    constexpr double c_seconds = 20.0;
    for (const double bpm : {70.0, 90.0, 110.0, 130.0, 150.0, 170.0, 185.0, 195.0}) {
        SCOPED_TRACE(bpm);
        const OnsetEnvelope envelope = OnsetEnvelope::Measure(ClickTrack(bpm, c_rate, c_seconds), c_rate);
        const TempoMap map = TempoMap::Fit(envelope, c_seconds);
        ASSERT_EQ(map.Sections.size(), 1u);
        EXPECT_NEAR(map.Sections.front().Bpm(), bpm, 1.0);
        // Every beat of the grid on a click.
        const double beat = 60.0 / bpm;
        for (const double t : map.Beats()) {
            const double offset = t - std::round(t / beat) * beat;
            ASSERT_LE(std::fabs(offset), 0.030) << "beat at " << t;
        }
    }
}


// A fast groove whose beats alternate: a kick and a snare on every other
// beat, and a closed hat on every beat and half-way between. At this tempo
// the track steps two beats at a time, and every step must land on a kick and
// snare, never on a beat that holds only a hat, whichever the song opens on.
std::vector<float> KickSnareAndHats(double bpm, int rate, double seconds, bool openOnHat) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    std::uint32_t noise = 777u;
    const double half = 30.0 / bpm;
    int k = 0;
    for (double t = 0.1; t < seconds - 0.5; t += half, ++k) {
        const auto at = static_cast<std::size_t>(t * rate);
        const bool strong = k % 4 == (openOnHat ? 2 : 0);
        double previous = 0.0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(0.9 * half * rate) && at + j < samples.size(); ++j) {
            const double s = static_cast<double>(j) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
            double x = (k % 2 == 0 ? 0.2 : 0.12) * (white - previous) * std::exp(-s / 0.015);  // all treble
            if (strong)
                x += 0.8 * std::sin(2.0 * std::numbers::pi * 55.0 * s) * std::exp(-s / 0.1) +
                     0.3 * std::sin(2.0 * std::numbers::pi * 1500.0 * s) * std::exp(-s / 0.03) +
                     0.3 * white * std::exp(-s / 0.04);
            previous = white;
            samples[at + j] += static_cast<float>(x);
        }
    }
    return samples;
}

TEST(TempoMap, AFastGroovesStepsLandOnItsStrongBeats) {
    constexpr int c_rate = 22050;
    constexpr double c_seconds = 24.0;
    constexpr double c_bpm = 184.0;
    for (const bool openOnHat : {false, true}) {
        SCOPED_TRACE(openOnHat);
        const TempoMap map = TempoMap::Fit(
            OnsetEnvelope::Measure(KickSnareAndHats(c_bpm, c_rate, c_seconds, openOnHat), c_rate), c_seconds);
        ASSERT_EQ(map.Sections.size(), 1u);
        EXPECT_NEAR(map.Sections.front().Bpm(), c_bpm, 1.0);
        const std::vector<KelnoDataCell> cells = SegmentsPlanner::Plan(map);
        const double firstStrong = 0.1 + (openOnHat ? 60.0 / c_bpm : 0.0);
        const double twoBeats = 120.0 / c_bpm;
        // The platforms as the track builder walks the cells: each step by the tempo of the last cell before it.
        for (double t = SegmentsPlanner::c_startTime; t < c_seconds - 1.0;) {
            if (t > 1.0) {
                const double offset = t - firstStrong - std::round((t - firstStrong) / twoBeats) * twoBeats;
                ASSERT_LE(std::fabs(offset), 0.030) << "platform at " << t << " s";
            }
            double tempo = 60.0;
            for (auto it = cells.rbegin(); it != cells.rend(); ++it)
                if (it->TimeStamp < t) {
                    tempo = it->Value;
                    break;
                }
            t += SegmentsPlanner::StepOf(60.0 / tempo);
        }
    }
}

}  // namespace
}  // namespace kelno::analysis::test
