#pragma once
// The magnitude spectrum of a window of sound: the live one the reactive
// scenery asks for, and the equalizer's bands the stream builder measures.
//
// For B bands (a power of two from 64 to 8192) the window holds 2 × B samples,
// weighted by a periodic Blackman window
//   w(n) = 0.42 - 0.5 cos(2πn / 2B) + 0.08 cos(4πn / 2B),
// and band k (lowest first) is the bin at k × rate / 2B of their real FFT.
//
// Normalization: a bin's magnitude is divided by half the window's sum
// (0.21 × 2B), and band 0 by the whole sum, so a component of amplitude A
// centred on band k reads A there: a full-scale sine reads 1 on its band and,
// through the window's main lobe, 0.595 on each neighbour and 0.095 two bands
// away; a constant offset c reads c on band 0. Energy between two band centres
// spreads over both and reads lower on each.
//
// Pitch bands, as an equalizer shows them: given a layout, the bins from 1 to
// B − 1 are also summed into bands spaced evenly in pitch (log frequency)
// between two frequencies. A pitch band's amplitude is the root of its bins'
// summed power over the window's spread (the power of a windowed sine's bins
// over its peak bin's, N Σw² / (Σw)²), so a full-scale sine well inside a
// pitch band reads about 1 there, wherever it falls between two bins.
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

template <typename scalar_t>
class kissfft;

namespace platform {

// Where the pitch bands lie, for sound at SampleRate: Count bands from
// LowHertz to HighHertz.
struct PitchBandLayout {
    int SampleRate = 0;
    int Count = 0;
    float LowHertz = 0.0f;
    float HighHertz = 0.0f;
};

class AudioSpectrum {
public:
    static constexpr int c_minimumBands = 64;
    static constexpr int c_maximumBands = 8192;
    static bool IsValidBandCount(int bands);

    // `bands` must be a valid band count; without a layout there are no pitch bands.
    explicit AudioSpectrum(int bands);
    AudioSpectrum(int bands, const PitchBandLayout& pitch);
    ~AudioSpectrum();
    AudioSpectrum(const AudioSpectrum&) = delete;
    AudioSpectrum& operator=(const AudioSpectrum&) = delete;

    int Bands() const { return m_bands; }
    int WindowLength() const { return 2 * m_bands; }
    // The window's samples, oldest first; fill all WindowLength() of them, then Compute.
    float* Samples() { return m_samples.data(); }
    // Fills the window with the audio from sample `first` on, silence where
    // it lies outside [begin, end); `samples` holds the audio from `begin`.
    void Fill(const float* samples, std::size_t begin, std::size_t end, long long first);
    // Writes Bands() magnitudes; the samples are weighted in place.
    void Compute(float* bands);

    int PitchBands() const { return m_edges.empty() ? 0 : static_cast<int>(m_edges.size()) - 1; }
    float PitchBandLowHertz(int band) const { return m_edges[static_cast<std::size_t>(band)]; }
    float PitchBandHighHertz(int band) const { return m_edges[static_cast<std::size_t>(band) + 1]; }
    // Writes PitchBands() amplitudes; the samples are weighted in place.
    void ComputePitchBands(float* amplitudes);

private:
    int m_bands;
    std::vector<float> m_window;
    std::vector<float> m_samples;
    std::vector<std::complex<float>> m_bins;
    std::unique_ptr<kissfft<float>> m_fft;
    float m_binScale;
    float m_offsetScale;
    float m_spread;
    int m_sampleRate = 0;
    std::vector<float> m_edges;       // pitch band edges in hertz, ascending
    std::vector<float> m_magnitudes;  // the bands ComputePitchBands sums
};

}  // namespace platform
