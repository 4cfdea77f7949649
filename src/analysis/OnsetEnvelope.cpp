#include "analysis/OnsetEnvelope.h"

#include "analysis/Aubio.h"
#include "composer/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

float OnsetEnvelope::At(double seconds) const {
    // A frame's flux belongs to the attack that ends its window: the frame time
    // is the window's centre, which the caller's grid is measured against.
    const double position = seconds / HopSeconds;
    if (position < 0.0) return 0.0f;
    const auto index = static_cast<std::size_t>(position);
    if (index + 1 >= Values.size()) return index < Values.size() ? Values[index] : 0.0f;
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    return Values[index] + (Values[index + 1] - Values[index]) * fraction;
}

float OnsetEnvelope::PeakNear(double seconds, double radius) const {
    const long long from = std::max(0LL, static_cast<long long>(std::floor((seconds - radius) / HopSeconds)));
    const long long to = std::min(static_cast<long long>(Values.size()) - 1,
                                  static_cast<long long>(std::ceil((seconds + radius) / HopSeconds)));
    float peak = 0.0f;
    for (long long i = from; i <= to; ++i) peak = std::max(peak, Values[static_cast<std::size_t>(i)]);
    return peak;
}

OnsetEnvelope OnsetEnvelope::Measure(const std::vector<float>& mono, int songRate) {
    const int sampleRate = aubio::AnalysisRate(songRate);
    OnsetEnvelope envelope;
    const unsigned hop = aubio::HopFrames(c_hopSeconds, sampleRate);
    envelope.HopSeconds = static_cast<double>(hop) / sampleRate;
    aubio::Onset onset(new_aubio_onset("specflux", 2 * hop, hop, static_cast<uint_t>(sampleRate)));
    if (!onset) return envelope;
    aubio_onset_set_minioi_ms(onset.get(), 40.0f);
    aubio::Fvec out(new_fvec(1));
    aubio::HopReader reader(mono, songRate, hop);
    envelope.Values.reserve(mono.size() / hop + 1);
    composer::StateVariableFilter low, mid, high;
    low.SetCutoff(120.0f, 0.7f, static_cast<float>(sampleRate));
    mid.SetCutoff(1500.0f, 0.6f, static_cast<float>(sampleRate));
    high.SetCutoff(6000.0f, 0.7f, static_cast<float>(sampleRate));
    double lastLow = 0.0, lastMid = 0.0, lastHigh = 0.0, lastLowEnergy = 0.0, lastMidEnergy = 0.0;
    while (reader.Next()) {
        double lowEnergy = 1e-10, midEnergy = 1e-10, highEnergy = 1e-10;
        for (unsigned i = 0; i < hop; ++i) {
            const float x = reader.Buffer()->data[i];
            const float l = low.Process(x).Low;
            const float m = mid.Process(x).Band;
            const float h = high.Process(x).High;
            lowEnergy += static_cast<double>(l) * l;
            highEnergy += static_cast<double>(h) * h;
            midEnergy += static_cast<double>(m) * m;
        }
        const double lowLevel = std::log(lowEnergy), midLevel = std::log(midEnergy), highLevel = std::log(highEnergy);
        envelope.High.push_back(static_cast<float>(std::max(0.0, highLevel - lastHigh)));
        lastHigh = highLevel;
        envelope.Low.push_back(static_cast<float>(std::max(0.0, lowLevel - lastLow)));
        envelope.LowFlux.push_back(static_cast<float>(std::max(0.0, lowEnergy - lastLowEnergy)));
        lastLowEnergy = lowEnergy;
        envelope.MidFlux.push_back(static_cast<float>(std::max(0.0, midEnergy - lastMidEnergy)));
        lastMidEnergy = midEnergy;
        envelope.Mid.push_back(static_cast<float>(std::max(0.0, midLevel - lastMid)));
        lastLow = lowLevel;
        lastMid = midLevel;
        aubio_onset_do(onset.get(), reader.Buffer(), out.get());
        envelope.Values.push_back(std::max(0.0f, aubio_onset_get_descriptor(onset.get())));
        if (out->data[0] != 0.0f)
            envelope.Onsets.push_back(static_cast<double>(aubio_onset_get_last(onset.get())) / sampleRate);
    }
    return envelope;
}

}  // namespace kelno::analysis
