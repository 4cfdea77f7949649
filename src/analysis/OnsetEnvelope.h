#pragma once
// How strongly new sound starts in every short frame of a song: aubio's
// spectral-flux onset descriptor, one value a hop (about 11.6 ms at any sample
// rate), and aubio's own onset times from the same pass. The beat grid is
// fitted to the envelope; the melody splits notes at the onsets.
#include <vector>

namespace kelno::analysis {

struct OnsetEnvelope {
    static constexpr double c_hopSeconds = 512.0 / 44100.0;

    double HopSeconds = c_hopSeconds;  // the exact hop at the song's rate
    std::vector<float> Values;         // one per hop, >= 0
    // The rise of loudness in three bands, one per hop: below about 120 Hz,
    // where kicks sit, around 1.5 kHz, where snares and claps sit, and above
    // 6 kHz, where hats sit. They tell beats from off-beats.
    std::vector<float> Low;
    std::vector<float> Mid;
    std::vector<float> High;
    // The rise of the low band's power itself, one per hop: unlike the rises
    // of its level above, which any onset makes from a quiet floor, it says how
    // hard the low end is hit, a kick's attack far above a bass note's.
    std::vector<float> LowFlux;
    std::vector<float> MidFlux;  // the same for the band of snares and claps
    std::vector<double> Onsets;  // seconds

    // The envelope at a time in seconds, read linearly between hops (0 outside).
    float At(double seconds) const;
    // The largest value within `radius` seconds of a time.
    float PeakNear(double seconds, double radius) const;
    double Seconds() const { return static_cast<double>(Values.size()) * HopSeconds; }

    static OnsetEnvelope Measure(const std::vector<float>& mono, int sampleRate);
};

}  // namespace kelno::analysis
