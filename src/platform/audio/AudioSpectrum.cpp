#include "platform/audio/AudioSpectrum.h"

#include <kissfft.hh>

#include <cmath>

namespace platform {

bool AudioSpectrum::IsValidBandCount(int bands) {
    return bands >= c_minimumBands && bands <= c_maximumBands && (bands & (bands - 1)) == 0;
}

AudioSpectrum::AudioSpectrum(int bands)
    : m_bands(bands),
      m_window(static_cast<std::size_t>(2 * bands)),
      m_samples(static_cast<std::size_t>(2 * bands)),
      m_bins(static_cast<std::size_t>(bands)),
      // The real transform of 2B samples runs as a complex transform of B.
      m_fft(std::make_unique<kissfft<float>>(static_cast<std::size_t>(bands), false)) {
    const double length = 2.0 * bands;
    const double pi = 3.14159265358979323846;
    double sum = 0.0, squares = 0.0;
    for (std::size_t n = 0; n < m_window.size(); ++n) {
        const double phase = 2.0 * pi * static_cast<double>(n) / length;
        const double w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        m_window[n] = static_cast<float>(w);
        sum += w;
        squares += w * w;
    }
    m_binScale = static_cast<float>(2.0 / sum);
    m_offsetScale = static_cast<float>(1.0 / sum);
    m_spread = static_cast<float>(length * squares / (sum * sum));
}

AudioSpectrum::AudioSpectrum(int bands, const PitchBandLayout& pitch) : AudioSpectrum(bands) {
    m_sampleRate = pitch.SampleRate;
    m_magnitudes.resize(static_cast<std::size_t>(bands));
    for (int band = 0; band <= pitch.Count; ++band)
        m_edges.push_back(pitch.LowHertz * std::pow(pitch.HighHertz / pitch.LowHertz,
                                                    static_cast<float>(band) / static_cast<float>(pitch.Count)));
}

AudioSpectrum::~AudioSpectrum() = default;

void AudioSpectrum::Fill(const float* samples, std::size_t begin, std::size_t end, long long first) {
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        const long long at = first + static_cast<long long>(i);
        m_samples[i] = at >= static_cast<long long>(begin) && at < static_cast<long long>(end)
                           ? samples[static_cast<std::size_t>(at) - begin]
                           : 0.0f;
    }
}

void AudioSpectrum::Compute(float* bands) {
    for (std::size_t n = 0; n < m_samples.size(); ++n) m_samples[n] *= m_window[n];
    m_fft->transform_real(m_samples.data(), m_bins.data());
    // Bin 0 carries the offset in its real part and the half-rate bin, which
    // is no band, in its imaginary part.
    bands[0] = std::abs(m_bins[0].real()) * m_offsetScale;
    for (int k = 1; k < m_bands; ++k) bands[k] = std::abs(m_bins[static_cast<std::size_t>(k)]) * m_binScale;
}

void AudioSpectrum::ComputePitchBands(float* amplitudes) {
    Compute(m_magnitudes.data());
    const std::size_t count = static_cast<std::size_t>(PitchBands());
    for (std::size_t band = 0; band < count; ++band) amplitudes[band] = 0.0f;
    const float binHertz = static_cast<float>(m_sampleRate) / static_cast<float>(WindowLength());
    std::size_t band = 0;
    for (int bin = 1; bin < m_bands; ++bin) {
        const float hertz = static_cast<float>(bin) * binHertz;
        if (hertz < m_edges.front()) continue;
        while (band < count && hertz >= m_edges[band + 1]) ++band;
        if (band >= count) break;
        const float magnitude = m_magnitudes[static_cast<std::size_t>(bin)];
        amplitudes[band] += magnitude * magnitude;
    }
    for (std::size_t i = 0; i < count; ++i) amplitudes[i] = std::sqrt(amplitudes[i] / m_spread);
}

}  // namespace platform
