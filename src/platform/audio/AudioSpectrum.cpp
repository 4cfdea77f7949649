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
    double sum = 0.0;
    for (std::size_t n = 0; n < m_window.size(); ++n) {
        const double phase = 2.0 * pi * static_cast<double>(n) / length;
        const double w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        m_window[n] = static_cast<float>(w);
        sum += w;
    }
    m_binScale = static_cast<float>(2.0 / sum);
    m_offsetScale = static_cast<float>(1.0 / sum);
}

AudioSpectrum::~AudioSpectrum() = default;

void AudioSpectrum::Compute(float* bands) {
    for (std::size_t n = 0; n < m_samples.size(); ++n) m_samples[n] *= m_window[n];
    m_fft->transform_real(m_samples.data(), m_bins.data());
    // Bin 0 carries the offset in its real part and the half-rate bin, which
    // is no band, in its imaginary part.
    bands[0] = std::abs(m_bins[0].real()) * m_offsetScale;
    for (int k = 1; k < m_bands; ++k) bands[k] = std::abs(m_bins[static_cast<std::size_t>(k)]) * m_binScale;
}

}  // namespace platform
