#include "analysis/OnsetDetector.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

OnsetDetector::OnsetDetector(int songRate, std::size_t expectedHops)
    : m_rate(aubio::AnalysisRate(songRate)), m_hop(aubio::HopFrames(OnsetEnvelope::c_hopSeconds, m_rate)),
      m_onset(new_aubio_onset("specflux", 2 * m_hop, m_hop, static_cast<uint_t>(m_rate))), m_out(new_fvec(1)) {
    m_envelope.HopSeconds = static_cast<double>(m_hop) / m_rate;
    if (m_onset) aubio_onset_set_minioi_ms(m_onset.get(), 40.0f);
    for (std::vector<float>* values : {&m_envelope.Values, &m_envelope.Low, &m_envelope.Mid, &m_envelope.High,
                                       &m_envelope.LowFlux, &m_envelope.MidFlux})
        values->reserve(expectedHops);
    m_low.SetCutoff(120.0f, 0.7f, static_cast<float>(m_rate));
    m_mid.SetCutoff(1500.0f, 0.6f, static_cast<float>(m_rate));
    m_high.SetCutoff(6000.0f, 0.7f, static_cast<float>(m_rate));
}

void OnsetDetector::Add(const fvec_t* hop) {
    if (!m_onset) return;
    double lowEnergy = 1e-10, midEnergy = 1e-10, highEnergy = 1e-10;
    for (unsigned i = 0; i < m_hop; ++i) {
        const float x = hop->data[i];
        const float l = m_low.Process(x).Low;
        const float m = m_mid.Process(x).Band;
        const float h = m_high.Process(x).High;
        lowEnergy += static_cast<double>(l) * l;
        highEnergy += static_cast<double>(h) * h;
        midEnergy += static_cast<double>(m) * m;
    }
    const double lowLevel = std::log(lowEnergy), midLevel = std::log(midEnergy), highLevel = std::log(highEnergy);
    m_envelope.High.push_back(static_cast<float>(std::max(0.0, highLevel - m_lastHigh)));
    m_lastHigh = highLevel;
    m_envelope.Low.push_back(static_cast<float>(std::max(0.0, lowLevel - m_lastLow)));
    m_envelope.Mid.push_back(static_cast<float>(std::max(0.0, midLevel - m_lastMid)));
    m_envelope.LowFlux.push_back(static_cast<float>(std::max(0.0, lowEnergy - m_lastLowEnergy)));
    m_envelope.MidFlux.push_back(static_cast<float>(std::max(0.0, midEnergy - m_lastMidEnergy)));
    m_lastLowEnergy = lowEnergy;
    m_lastMidEnergy = midEnergy;
    m_lastLow = lowLevel;
    m_lastMid = midLevel;
    aubio_onset_do(m_onset.get(), hop, m_out.get());
    m_envelope.Values.push_back(std::max(0.0f, aubio_onset_get_descriptor(m_onset.get())));
    if (m_out->data[0] != 0.0f)
        m_envelope.Onsets.push_back(static_cast<double>(aubio_onset_get_last(m_onset.get())) / m_rate);
}

}  // namespace kelno::analysis
