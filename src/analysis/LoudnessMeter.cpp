/*
 * Turns mono samples into a loudness curve: the weight table is built once, then centred on each
 * cell's time to take a weighted mean of the squared samples, which becomes decibels.
 */
#include "analysis/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

std::vector<KelnoDataCell> LoudnessMeter::Measure(const std::vector<float>& mono, int sampleRate) {
    std::vector<KelnoDataCell> cells;
    const double seconds = static_cast<double>(mono.size()) / sampleRate;
    // Half a window in samples: 11025 at 44100 Hz, a quarter second either side of the centre.
    const auto half = static_cast<long long>(std::llround(c_windowSeconds * 0.5 * sampleRate));
    const auto frames = static_cast<long long>(mono.size());
    // A raised-cosine weighting keeps a beat entering the window from making a step.
    std::vector<float> weight(static_cast<std::size_t>(2 * half + 1));
    for (long long i = -half; i <= half; ++i)
        weight[static_cast<std::size_t>(i + half)] = static_cast<float>(
            0.5 + 0.5 * std::cos(3.141592653589793 * static_cast<double>(i) / static_cast<double>(half)));
    for (long long k = 0;; ++k) {
        const double t = static_cast<double>(k) / c_cellsPerSecond;
        // The tolerance keeps a cell due exactly at the end: 10 s gives 81 cells, from 0 to 10.
        if (t > seconds + 1e-9) break;
        const auto centre = static_cast<long long>(std::llround(t * sampleRate));
        // Near the song's ends the window is cut to the samples that exist. Dividing by the
        // weights really used keeps the level from sagging there.
        const long long from = std::max(0LL, centre - half), to = std::min(frames, centre + half);
        double sum = 0.0, weights = 0.0;
        for (long long i = from; i < to; ++i) {
            const double w = weight[static_cast<std::size_t>(i - centre + half)];
            const double x = mono[static_cast<std::size_t>(i)];
            sum += w * x * x;
            weights += w;
        }
        const double power = weights > 0.0 ? sum / weights : 0.0;
        const double db = power > 0.0 ? 10.0 * std::log10(power) : c_floorDb;
        cells.emplace_back(static_cast<float>(t), static_cast<float>(std::max<double>(db, c_floorDb)), 0.0f);
    }
    return cells;
}

}  // namespace kelno::analysis
