/*
 * Runs each input sample through the combs side by side, sums their outputs and passes the sum
 * through the all-pass filters in turn. The ring buffers carry state between calls, so Process
 * must see the samples in order, once each.
 */
#include "composer/Reverb.h"

#include <algorithm>

namespace kelno::composer {
namespace {

// Mutually prime lengths at 44.1 kHz, so the echoes do not line up into a pitch.
constexpr std::array<int, 8> c_combLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> c_allPassLengths{556, 441, 341, 225};
constexpr float c_inputGain = 0.015f;

std::size_t Scaled(int length, int sampleRate) {
    // At 48000 Hz, 1116 becomes 1214. The minimum of 1 keeps the buffers from being empty, which
    // the modulo in Process relies on.
    return static_cast<std::size_t>(std::max(1, length * sampleRate / 44100));
}

}  // namespace

Reverb::Reverb(int sampleRate, float roomSize, float damping)
    : m_feedback(0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f)), m_damping(0.4f * std::clamp(damping, 0.0f, 1.0f)) {
    for (std::size_t i = 0; i < m_combs.size(); ++i)
        m_combs[i].Buffer.assign(Scaled(c_combLengths[i], sampleRate), 0.0f);
    for (std::size_t i = 0; i < m_allPasses.size(); ++i)
        m_allPasses[i].Buffer.assign(Scaled(c_allPassLengths[i], sampleRate), 0.0f);
}

float Reverb::Process(float input) {
    const float x = input * c_inputGain;
    float out = 0.0f;
    for (Comb& comb : m_combs) {
        const float delayed = comb.Buffer[comb.Index];
        // A low-pass inside the loop: treble fades faster than bass with each round. The feedback
        // stays at or below 0.98, so the tail dies away.
        comb.Store = delayed * (1.0f - m_damping) + comb.Store * m_damping;
        comb.Buffer[comb.Index] = x + comb.Store * m_feedback;
        comb.Index = (comb.Index + 1) % comb.Buffer.size();
        out += delayed;
    }
    for (AllPass& pass : m_allPasses) {
        const float delayed = pass.Buffer[pass.Index];
        pass.Buffer[pass.Index] = out + delayed * 0.5f;
        pass.Index = (pass.Index + 1) % pass.Buffer.size();
        out = delayed - out;
    }
    return out;
}

}  // namespace kelno::composer
