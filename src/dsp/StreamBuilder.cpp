#include "dsp/StreamBuilder.h"

#include <algorithm>
#include <cmath>

namespace kelno::dsp {
namespace {

// Cell times of a measured stream: every step from 0 while inside the audio.
std::vector<double> CellTimes(std::size_t frames, int sampleRate, double step) {
    std::vector<double> times;
    const double length = static_cast<double>(frames) / sampleRate;
    for (long long k = 0;; ++k) {
        const double t = static_cast<double>(k) * step;
        if (t > length + 1e-9) break;
        times.push_back(t);
    }
    return times;
}

float AudioSeconds(const std::vector<float>& audio, int sampleRate) {
    return static_cast<float>(static_cast<double>(audio.size()) / sampleRate);
}

}  // namespace

std::shared_ptr<KelnoData_Scriptable> StreamBuilder::MakeStream(std::string name,
                                                                eKelnoAudioDataInterpretation interpretation,
                                                                std::vector<KelnoDataCell> cells, float duration) {
    auto stream = std::make_shared<KelnoData_Scriptable>(std::move(name));
    stream->DataInterpretation = interpretation;
    float low = 0.0f, high = 0.0f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        low = i == 0 ? cells[i].Value : std::min(low, cells[i].Value);
        high = i == 0 ? cells[i].Value : std::max(high, cells[i].Value);
    }
    stream->SetData(std::move(cells));
    stream->SetMinValue(low);
    stream->SetMaxValue(high);
    stream->SetDuration(duration);
    return stream;
}

std::shared_ptr<KelnoData_Scriptable> StreamBuilder::Energy(const std::vector<float>& audio, int sampleRate,
                                                            std::string name) {
    std::vector<KelnoDataCell> cells;
    const auto half = static_cast<long long>(std::llround(c_energyStep * 0.5 * sampleRate));
    const auto frames = static_cast<long long>(audio.size());
    for (double t : CellTimes(audio.size(), sampleRate, c_energyStep)) {
        const auto center = static_cast<long long>(std::llround(t * sampleRate));
        const long long from = std::max(0LL, center - half);
        const long long to = std::min(frames, center + half);
        double sum = 0.0;
        for (long long i = from; i < to; ++i)
            sum += static_cast<double>(audio[static_cast<std::size_t>(i)]) * audio[static_cast<std::size_t>(i)];
        const double rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
        cells.emplace_back(static_cast<float>(t), static_cast<float>(rms), 0.0f);
    }
    return MakeStream(std::move(name), eKelnoAudioDataInterpretation::Continuous, std::move(cells),
                      AudioSeconds(audio, sampleRate));
}

std::shared_ptr<KelnoData_Scriptable> StreamBuilder::Equalizer(const std::vector<float>& audio, int sampleRate,
                                                               std::string name) {
    platform::AudioSpectrum spectrum = EqualizerSpectrum(sampleRate);
    std::vector<KelnoDataCell> cells;
    for (double t : CellTimes(audio.size(), sampleRate, c_equalizerStep)) {
        cells.push_back(EqualizerCell(t, spectrum, audio.data(), 0, audio.size(),
                                      static_cast<std::size_t>(std::llround(t * sampleRate))));
    }
    return MakeStream(std::move(name), eKelnoAudioDataInterpretation::Continuous, std::move(cells),
                      AudioSeconds(audio, sampleRate));
}

platform::AudioSpectrum StreamBuilder::EqualizerSpectrum(int sampleRate) {
    return platform::AudioSpectrum(c_equalizerWindow / 2,
                                   platform::PitchBandLayout{sampleRate, c_equalizerBands, 50.0f, 16000.0f});
}

KelnoDataCell StreamBuilder::EqualizerCell(double time, platform::AudioSpectrum& spectrum, const float* samples,
                                           std::size_t begin, std::size_t end, std::size_t centre) {
    spectrum.Fill(samples, begin, end, static_cast<long long>(centre) - spectrum.WindowLength() / 2);
    std::vector<float> bands(static_cast<std::size_t>(spectrum.PitchBands()));
    spectrum.ComputePitchBands(bands.data());
    double power = 0.0, weighted = 0.0;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const double p = static_cast<double>(bands[k]) * bands[k];
        power += p;
        weighted += p * (static_cast<double>(k) + 0.5);
    }
    const float position = power > 0.0 ? static_cast<float>(weighted / power) : 0.0f;
    const float loudness = static_cast<float>(std::min(1.0, std::sqrt(power)));
    return {static_cast<float>(time), position, loudness};
}

}  // namespace kelno::dsp
