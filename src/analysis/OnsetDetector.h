#pragma once
// Measures a song's OnsetEnvelope hop by hop, as the song is read: each hop
// (HopDecimator's, at the analysis rate) adds one value to the envelope and
// its bands, and the onsets aubio finds in it; nothing else of the song is kept.
#include "analysis/Aubio.h"
#include "analysis/OnsetEnvelope.h"
#include "dsp/StateVariableFilter.h"

namespace kelno::analysis {

class OnsetDetector {
public:
    // expectedHops, when known, sizes the envelope once.
    explicit OnsetDetector(int songRate, std::size_t expectedHops = 0);

    // The hop in frames at the analysis rate, which the hops given must have.
    unsigned Hop() const { return m_hop; }
    void Add(const fvec_t* hop);
    const OnsetEnvelope& Envelope() const { return m_envelope; }
    OnsetEnvelope Take() { return std::move(m_envelope); }

private:
    int m_rate;
    unsigned m_hop;
    OnsetEnvelope m_envelope;
    aubio::Onset m_onset;
    aubio::Fvec m_out;
    dsp::StateVariableFilter m_low, m_mid, m_high;
    double m_lastLow = 0.0, m_lastMid = 0.0, m_lastHigh = 0.0;
    double m_lastLowEnergy = 0.0, m_lastMidEnergy = 0.0;
};

}  // namespace kelno::analysis
