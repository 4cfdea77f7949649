#pragma once
// The energy stream: loudness over time as the RMS level in decibels (full
// scale = 0 dB, floored at c_floorDb), each cell the level of the half second
// around it, so the curve is smooth; Continuous, c_cellsPerSecond cells a second.
// A meter reads the song as it comes, through a MonoWindow: each cell is
// measured once the window holds all of its half second.
#include "analysis/MonoWindow.h"
#include "streams/KelnoDataCell.h"

#include <vector>

namespace kelno::analysis {

class LoudnessMeter {
public:
    static constexpr double c_cellsPerSecond = 8.0;
    static constexpr double c_windowSeconds = 0.5;
    static constexpr float c_floorDb = -70.0f;

    static std::vector<KelnoDataCell> Measure(const std::vector<float>& mono, int sampleRate);

    explicit LoudnessMeter(int sampleRate);
    // Measures the cells the window now holds; `ended` says its end is the song's.
    void Add(const MonoWindow& song, bool ended);
    // The first song sample a cell still to come reads.
    std::size_t Needed() const;
    std::vector<KelnoDataCell> Take() { return std::move(m_cells); }

private:
    long long Centre() const;

    int m_rate;
    long long m_half;
    std::vector<float> m_weight;  // a raised cosine over the window
    std::vector<KelnoDataCell> m_cells;
};

}  // namespace kelno::analysis
