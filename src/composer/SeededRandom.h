#pragma once
// The composer's own random sequence (SplitMix64). The standard library's
// distributions differ between implementations, so the same seed would give
// other songs on another toolchain; this one gives the same numbers everywhere.
#include <cstdint>

namespace kelno::composer {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [min, max); min when the range is empty.
    int Range(int min, int max);
    bool Chance(double probability) { return Uniform() < probability; }

private:
    std::uint64_t m_state;
};

}  // namespace kelno::composer
