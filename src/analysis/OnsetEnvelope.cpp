#include "analysis/OnsetEnvelope.h"

#include "analysis/OnsetDetector.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

float OnsetEnvelope::At(double seconds) const {
    // A frame's flux belongs to the attack that ends its window: the frame time
    // is the window's centre, which the caller's grid is measured against.
    const double position = seconds / HopSeconds;
    // Must come before the cast below, since a negative position has no unsigned index.
    if (position < 0.0) return 0.0f;
    const auto index = static_cast<std::size_t>(position);
    // Within the last hop there is no next value to blend with, so the last one is held; beyond
    // it, or with no values, the result is 0.
    if (index + 1 >= Values.size()) return index < Values.size() ? Values[index] : 0.0f;
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    return Values[index] + (Values[index + 1] - Values[index]) * fraction;
}

float OnsetEnvelope::PeakNear(double seconds, double radius) const {
    // Rounding outwards to whole hops can take in a value slightly beyond the radius. With no
    // values the upper bound is -1 and the loop does not run.
    const long long from = std::max(0LL, static_cast<long long>(std::floor((seconds - radius) / HopSeconds)));
    const long long to = std::min(static_cast<long long>(Values.size()) - 1,
                                  static_cast<long long>(std::ceil((seconds + radius) / HopSeconds)));
    float peak = 0.0f;
    for (long long i = from; i <= to; ++i) peak = std::max(peak, Values[static_cast<std::size_t>(i)]);
    return peak;
}

OnsetEnvelope OnsetEnvelope::Measure(const std::vector<float>& mono, int songRate) {
    OnsetDetector detector(songRate, mono.size() / aubio::HopFrames(c_hopSeconds, aubio::AnalysisRate(songRate)) + 1);
    aubio::ForEachHop(mono, songRate, detector.Hop(), [&](const fvec_t* hop, std::size_t) { detector.Add(hop); });
    return detector.Take();
}

}  // namespace kelno::analysis
