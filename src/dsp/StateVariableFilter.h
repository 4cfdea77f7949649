#pragma once
// A two-pole state variable filter in its trapezoidal form, which stays stable
// while the cutoff moves every sample (filter envelopes, slow sweeps).
#include <algorithm>
#include <cmath>

namespace kelno::dsp {

class StateVariableFilter {
public:
    struct Output {
        float Low;
        float Band;
        float High;
    };

    void SetCutoff(float hertz, float q, float sampleRate) {
        const float nyquistSafe = std::clamp(hertz, 10.0f, 0.45f * sampleRate);
        m_g = std::tan(3.14159265f * nyquistSafe / sampleRate);
        m_k = 1.0f / std::max(q, 0.05f);
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
        m_a2 = m_g * m_a1;
        m_a3 = m_g * m_a2;
    }

    Output Process(float x) {
        const float v3 = x - m_ic2;
        const float v1 = m_a1 * m_ic1 + m_a2 * v3;
        const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        return {v2, v1, x - m_k * v1 - v2};
    }

private:
    float m_g = 0.0f, m_k = 1.0f, m_a1 = 1.0f, m_a2 = 0.0f, m_a3 = 0.0f;
    float m_ic1 = 0.0f, m_ic2 = 0.0f;
};

}  // namespace kelno::dsp
