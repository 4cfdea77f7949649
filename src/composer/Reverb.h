#pragma once
// A small room: eight damped comb filters in parallel into four all-pass
// filters in series (the classic Schroeder-Moorer layout), mono.
#include <array>
#include <cstddef>
#include <vector>

namespace kelno::composer {

class Reverb {
public:
    // roomSize and damping in 0..1; larger rooms ring longer, more damping darkens the tail.
    Reverb(int sampleRate, float roomSize, float damping);

    float Process(float input);

private:
    struct Comb {
        std::vector<float> Buffer;
        std::size_t Index = 0;
        float Store = 0.0f;
    };
    struct AllPass {
        std::vector<float> Buffer;
        std::size_t Index = 0;
    };

    std::array<Comb, 8> m_combs;
    std::array<AllPass, 4> m_allPasses;
    float m_feedback;
    float m_damping;
};

}  // namespace kelno::composer
