#include "analysis/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

std::vector<KelnoDataCell> LoudnessMeter::Measure(const std::vector<float>& mono, int sampleRate) {
    MonoWindow song;
    song.Append(mono.data(), mono.size());
    LoudnessMeter meter(sampleRate);
    meter.Add(song, true);
    return meter.Take();
}

LoudnessMeter::LoudnessMeter(int sampleRate)
    : m_rate(sampleRate), m_half(static_cast<long long>(std::llround(c_windowSeconds * 0.5 * sampleRate))) {
    // A raised-cosine weighting keeps a beat entering the window from making a step.
    m_weight.resize(static_cast<std::size_t>(2 * m_half + 1));
    for (long long i = -m_half; i <= m_half; ++i)
        m_weight[static_cast<std::size_t>(i + m_half)] = static_cast<float>(
            0.5 + 0.5 * std::cos(3.141592653589793 * static_cast<double>(i) / static_cast<double>(m_half)));
}

long long LoudnessMeter::Centre() const {
    const double t = static_cast<double>(m_cells.size()) / c_cellsPerSecond;
    return static_cast<long long>(std::llround(t * m_rate));
}

std::size_t LoudnessMeter::Needed() const { return static_cast<std::size_t>(std::max(0LL, Centre() - m_half)); }

void LoudnessMeter::Add(const MonoWindow& song, bool ended) {
    const auto frames = static_cast<long long>(song.End());
    const double seconds = static_cast<double>(frames) / m_rate;
    for (;;) {
        const double t = static_cast<double>(m_cells.size()) / c_cellsPerSecond;
        const long long centre = Centre();
        // Till the song's end is known, a cell waits for the whole of its window.
        if (ended ? t > seconds + 1e-9 : centre + m_half > frames) return;
        const long long from = std::max(0LL, centre - m_half), to = std::min(frames, centre + m_half);
        const float* x = song.From(static_cast<std::size_t>(std::min(from, to)));
        double sum = 0.0, weights = 0.0;
        for (long long i = from; i < to; ++i) {
            const double w = m_weight[static_cast<std::size_t>(i - centre + m_half)];
            const double sample = x[i - from];
            sum += w * sample * sample;
            weights += w;
        }
        const double power = weights > 0.0 ? sum / weights : 0.0;
        const double db = power > 0.0 ? 10.0 * std::log10(power) : c_floorDb;
        m_cells.emplace_back(static_cast<float>(t), static_cast<float>(std::max<double>(db, c_floorDb)), 0.0f);
    }
}

}  // namespace kelno::analysis
