#include "dsp/StreamBuilder.h"
#include "platform/audio/AudioSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelno::dsp {
namespace {

constexpr int c_rate = 44100;

std::vector<float> Sine(double hertz, float amplitude, double seconds, int rate = c_rate) {
    std::vector<float> out(static_cast<std::size_t>(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hertz * static_cast<double>(i) / rate));
    return out;
}

TEST(StreamBuilder, EnergyIsTheRmsAroundEachQuarterSecond) {
    // One second of silence, then a second of a sine of amplitude 0.5.
    std::vector<float> audio(c_rate, 0.0f);
    const std::vector<float> tone = Sine(1000.0, 0.5f, 1.0);
    audio.insert(audio.end(), tone.begin(), tone.end());
    const auto energy = StreamBuilder::Energy(audio, c_rate, "e");
    EXPECT_EQ(energy->DataInterpretation, eKelnoAudioDataInterpretation::Continuous);
    ASSERT_EQ(energy->Data().size(), 9u);  // 0, 0.25, ... 2.0
    for (std::size_t k = 0; k < energy->Data().size(); ++k) {
        const KelnoDataCell& cell = energy->Data()[k];
        EXPECT_FLOAT_EQ(cell.TimeStamp, 0.25f * static_cast<float>(k));
        if (k <= 3) {
            EXPECT_EQ(cell.Value, 0.0f) << k;
        }
        if (k >= 5) {
            EXPECT_NEAR(cell.Value, 0.5 / std::sqrt(2.0), 2e-3) << k;
        }
    }
    EXPECT_NEAR(energy->Data()[4].Value, 0.5 / 2.0, 5e-3);  // half silence, half tone
    EXPECT_EQ(energy->MinValue(), 0.0f);
    EXPECT_NEAR(energy->MaxValue(), 0.5 / std::sqrt(2.0), 2e-3);
    EXPECT_FLOAT_EQ(energy->Duration(), 2.0f);
}

TEST(StreamBuilder, EqualizerFollowsWhereTheSoundSitsAndHowLoudItIs) {
    const platform::AudioSpectrum spectrum = StreamBuilder::EqualizerSpectrum(c_rate);
    auto bandOf = [&](double hertz) {
        for (int band = 0; band < spectrum.PitchBands(); ++band)
            if (hertz >= spectrum.PitchBandLowHertz(band) && hertz < spectrum.PitchBandHighHertz(band)) return band;
        return -1;
    };
    // The tones sit in the middle of their bands, where no neighbour picks them up.
    const double low = std::sqrt(spectrum.PitchBandLowHertz(6) * spectrum.PitchBandHighHertz(6));
    const double high = std::sqrt(spectrum.PitchBandLowHertz(17) * spectrum.PitchBandHighHertz(17));
    const struct {
        double hertz;
        int band;
    } cases[] = {{low, 6}, {high, 17}};
    for (const auto& c : cases) {
        ASSERT_EQ(bandOf(c.hertz), c.band);
        const auto equalizer = StreamBuilder::Equalizer(Sine(c.hertz, 0.5f, 1.0), c_rate, "q");
        EXPECT_EQ(equalizer->DataInterpretation, eKelnoAudioDataInterpretation::Continuous);
        ASSERT_EQ(equalizer->Data().size(), 11u);
        const KelnoDataCell& middle = equalizer->Data()[5];  // a full window of tone
        EXPECT_FLOAT_EQ(middle.TimeStamp, 0.5f);
        EXPECT_NEAR(middle.Value, c.band + 0.5, 0.25) << c.hertz << " Hz";
        EXPECT_NEAR(middle.SecondaryValue, 0.5, 0.03) << c.hertz << " Hz";
    }
    const auto silent = StreamBuilder::Equalizer(std::vector<float>(c_rate / 2, 0.0f), c_rate, "s");
    for (const KelnoDataCell& cell : silent->Data()) {
        EXPECT_EQ(cell.Value, 0.0f);
        EXPECT_EQ(cell.SecondaryValue, 0.0f);
    }
}

TEST(EqualizerSpectrum, AFullScaleSineReadsOneInItsPitchBandAndLittleElsewhere) {
    platform::AudioSpectrum spectrum = StreamBuilder::EqualizerSpectrum(c_rate);
    ASSERT_EQ(spectrum.PitchBands(), StreamBuilder::c_equalizerBands);
    EXPECT_FLOAT_EQ(spectrum.PitchBandLowHertz(0), 50.0f);
    EXPECT_FLOAT_EQ(spectrum.PitchBandHighHertz(23), 16000.0f);
    const int band = 12;
    const double hertz = std::sqrt(spectrum.PitchBandLowHertz(band) * spectrum.PitchBandHighHertz(band));
    const std::vector<float> tone = Sine(hertz, 1.0f, 0.5);
    std::vector<float> bands(StreamBuilder::c_equalizerBands, -1.0f);
    spectrum.Fill(tone.data(), 0, tone.size(), static_cast<long long>(tone.size() / 2) - spectrum.WindowLength() / 2);
    spectrum.ComputePitchBands(bands.data());
    EXPECT_NEAR(bands[band], 1.0f, 0.03f);
    for (int other = 0; other < spectrum.PitchBands(); ++other)
        if (std::abs(other - band) > 1) {
            EXPECT_LT(bands[static_cast<std::size_t>(other)], 1e-3f) << other;
        }
    // Past the audio's end the window reads silence.
    spectrum.Fill(tone.data(), 0, tone.size(), static_cast<long long>(tone.size()));
    spectrum.ComputePitchBands(bands.data());
    for (float amplitude : bands) EXPECT_EQ(amplitude, 0.0f);
}

}  // namespace
}  // namespace kelno::dsp
