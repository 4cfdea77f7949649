/*
 * Draws every value from one generator with a fixed initial seed, so a run repeats only while the
 * calls keep their order and number.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <random>

namespace platform {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(0x6b656c6eu);
    return generator;
}
}  // namespace

void Random::Seed(int seed) { Generator().seed(static_cast<std::mt19937::result_type>(seed)); }

float Random::Value() {
    // 24 random bits map exactly onto floats in [0, 1].
    return static_cast<float>(Generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, so Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(Generator());
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn, which keeps the density even; about 52% of
        // draws pass.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float length = glm::length(p);
        if (length > 1e-4f) return p / length;
    }
}

}  // namespace platform
