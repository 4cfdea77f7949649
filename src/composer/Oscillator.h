#pragma once
// A phase that runs at a frequency, read as the usual waveforms. Saw and
// square are smoothed at their jumps (PolyBLEP) so high notes do not alias
// into harsh noise.
#include <cmath>

namespace kelno::composer {

class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : m_phase(phase - std::floor(phase)) {}

    void SetFrequency(double hertz, double sampleRate) { m_increment = hertz / sampleRate; }
    void Advance() {
        m_phase += m_increment;
        m_phase -= std::floor(m_phase);
    }

    float Sine() const { return static_cast<float>(std::sin(6.283185307179586 * m_phase)); }
    float Saw() const { return static_cast<float>(2.0 * m_phase - 1.0 - Blep(m_phase)); }
    float Square(double width = 0.5) const {
        double value = m_phase < width ? 1.0 : -1.0;
        value += Blep(m_phase);
        double shifted = m_phase + 1.0 - width;
        shifted -= std::floor(shifted);
        value -= Blep(shifted);
        return static_cast<float>(value);
    }
    float Triangle() const { return static_cast<float>(m_phase < 0.5 ? 4.0 * m_phase - 1.0 : 3.0 - 4.0 * m_phase); }

private:
    double Blep(double t) const {
        const double dt = m_increment;
        if (dt <= 0.0) return 0.0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    double m_phase;
    double m_increment = 0.0;
};

}  // namespace kelno::composer
