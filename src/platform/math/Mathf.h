#pragma once
// Scalar maths in the conventions every part of the game relies on: Lerp and
// InverseLerp clamp their parameter, and InverseLerp of an empty range is 0.
#include <algorithm>
#include <cmath>

namespace platform {

constexpr float c_pi = 3.1415927f;
constexpr float c_deg2Rad = c_pi / 180.0f;
constexpr float c_rad2Deg = 180.0f / c_pi;

inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

inline float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

}  // namespace platform
