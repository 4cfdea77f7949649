#include "dsp/SpectrumAnalyzer.h"

#include <kissfft.hh>

#include <cmath>
#include <complex>

namespace kelno::dsp {

SpectrumAnalyzer::SpectrumAnalyzer(int sampleRate, int bands, float lowHertz, float highHertz)
    : m_sampleRate(sampleRate), m_fft(std::make_unique<kissfft<float>>(c_fftSize, false)) {
    m_window.resize(c_fftSize);
    const double n = c_fftSize - 1;
    double squares = 0.0;
    for (int i = 0; i < c_fftSize; ++i) {
        const double x = 6.283185307179586 * i / n;
        const double w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        m_window[static_cast<std::size_t>(i)] = static_cast<float>(w);
        m_windowSum += static_cast<float>(w);
        squares += w * w;
    }
    m_spread = static_cast<float>(c_fftSize * squares / (static_cast<double>(m_windowSum) * m_windowSum));
    for (int band = 0; band <= bands; ++band)
        m_edges.push_back(lowHertz *
                          std::pow(highHertz / lowHertz, static_cast<float>(band) / static_cast<float>(bands)));
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

std::vector<float> SpectrumAnalyzer::Analyze(const std::vector<float>& audio, std::size_t center) const {
    return Analyze(audio.data(), 0, audio.size(), center);
}

std::vector<float> SpectrumAnalyzer::Analyze(const float* samples, std::size_t begin, std::size_t end,
                                             std::size_t center) const {
    std::vector<std::complex<float>> in(c_fftSize), out(c_fftSize);
    const long long first = static_cast<long long>(center) - c_fftSize / 2;
    for (int i = 0; i < c_fftSize; ++i) {
        const long long at = first + i;
        const float sample = at >= static_cast<long long>(begin) && at < static_cast<long long>(end)
                                 ? samples[static_cast<std::size_t>(at) - begin]
                                 : 0.0f;
        in[static_cast<std::size_t>(i)] = {sample * m_window[static_cast<std::size_t>(i)], 0.0f};
    }
    m_fft->transform(in.data(), out.data());

    std::vector<float> power(static_cast<std::size_t>(Bands()), 0.0f);
    const float binHertz = static_cast<float>(m_sampleRate) / c_fftSize;
    std::size_t band = 0;
    for (int bin = 1; bin < c_fftSize / 2; ++bin) {
        const float hertz = bin * binHertz;
        if (hertz < m_edges.front()) continue;
        while (band < power.size() && hertz >= m_edges[band + 1]) ++band;
        if (band >= power.size()) break;
        power[band] += std::norm(out[static_cast<std::size_t>(bin)]);
    }
    // A sine of amplitude A peaks at A times half the window's sum, and the
    // window spreads that peak's power over a few bins, m_spread times over.
    const float scale = 2.0f / m_windowSum;
    std::vector<float> amplitudes(power.size());
    for (std::size_t i = 0; i < power.size(); ++i) amplitudes[i] = std::sqrt(power[i] / m_spread) * scale;
    return amplitudes;
}

}  // namespace kelno::dsp
