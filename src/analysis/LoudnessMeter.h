#pragma once
// The energy stream: loudness over time as the RMS level in decibels (full
// scale = 0 dB, floored at c_floorDb), each cell the level of the half second
// around it, so the curve is smooth; Continuous, c_cellsPerSecond cells a second.
#include "streams/KelnoDataCell.h"

#include <vector>

namespace kelno::analysis {

class LoudnessMeter {
public:
    static constexpr double c_cellsPerSecond = 8.0;
    static constexpr double c_windowSeconds = 0.5;
    static constexpr float c_floorDb = -70.0f;

    static std::vector<KelnoDataCell> Measure(const std::vector<float>& mono, int sampleRate);
};

}  // namespace kelno::analysis
