#pragma once
// The magnitude spectrum of a window of sound, for the reactive scenery.
//
// For B bands (a power of two from 64 to 8192) the window holds the last
// 2 × B samples, weighted by a periodic Blackman window
//   w(n) = 0.42 - 0.5 cos(2πn / 2B) + 0.08 cos(4πn / 2B),
// and band k (lowest first) is the bin at k × rate / 2B of their real FFT.
//
// Normalization: a bin's magnitude is divided by half the window's sum
// (0.21 × 2B), and band 0 by the whole sum, so a component of amplitude A
// centred on band k reads A there: a full-scale sine reads 1 on its band and,
// through the window's main lobe, 0.595 on each neighbour and 0.095 two bands
// away; a constant offset c reads c on band 0. Energy between two band centres
// spreads over both and reads lower on each.
#include <complex>
#include <memory>
#include <vector>

template <typename scalar_t>
class kissfft;

namespace platform {

class AudioSpectrum {
public:
    static constexpr int c_minimumBands = 64;
    static constexpr int c_maximumBands = 8192;
    static bool IsValidBandCount(int bands);

    // `bands` must be a valid band count.
    explicit AudioSpectrum(int bands);
    ~AudioSpectrum();
    AudioSpectrum(const AudioSpectrum&) = delete;
    AudioSpectrum& operator=(const AudioSpectrum&) = delete;

    int Bands() const { return m_bands; }
    int WindowLength() const { return 2 * m_bands; }
    // The window's samples, oldest first; fill all WindowLength() of them, then Compute.
    float* Samples() { return m_samples.data(); }
    // Writes Bands() magnitudes; the samples are weighted in place.
    void Compute(float* bands);

private:
    int m_bands;
    std::vector<float> m_window;
    std::vector<float> m_samples;
    std::vector<std::complex<float>> m_bins;
    std::unique_ptr<kissfft<float>> m_fft;
    float m_binScale;
    float m_offsetScale;
};

}  // namespace platform
