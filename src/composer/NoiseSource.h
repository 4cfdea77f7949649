#pragma once
// White noise from a seed (xorshift32): every drum hit has its own, repeatable noise.
#include <cstdint>

namespace kelno::composer {

class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : m_state(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in [-1, 1).
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t m_state;
};

}  // namespace kelno::composer
