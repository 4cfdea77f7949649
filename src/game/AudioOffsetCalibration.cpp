#include "game/AudioOffsetCalibration.h"

#include <algorithm>
#include <cmath>

namespace kelno {
namespace {

float Median(std::vector<float> values) {
    if (values.empty()) return 0.0f;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5f * (values[middle - 1] + values[middle]);
}

// Taps this close to the median always count, however steady the others are.
constexpr float c_leastTolerance = 0.015f;
// The median absolute deviation times this (about 3 standard deviations of normal jitter) marks an outlier.
constexpr float c_outlierDeviations = 3.0f * 1.4826f;

}  // namespace

bool AudioOffsetCalibration::AddTap(float time) {
    if (!(m_interval > 0.0f) || !std::isfinite(time)) return false;
    const float click = std::floor((time - m_firstClick - c_earliest) / m_interval);
    if (click < 0.0f || click >= static_cast<float>(m_clicks)) return false;
    m_differences.push_back(time - (m_firstClick + click * m_interval));
    return true;
}

AudioOffsetCalibration::Result AudioOffsetCalibration::Compute() const {
    Result result;
    if (m_differences.empty()) return result;
    const float centre = Median(m_differences);
    std::vector<float> deviations;
    for (float d : m_differences) deviations.push_back(std::fabs(d - centre));
    // If most taps agree exactly, the median deviation is 0, and only the lower bound keeps their
    // close neighbours.
    const float tolerance = std::max(c_leastTolerance, c_outlierDeviations * Median(deviations));
    std::vector<float> kept;
    for (float d : m_differences)
        if (std::fabs(d - centre) <= tolerance) kept.push_back(d);
    result.Kept = static_cast<int>(kept.size());
    result.Discarded = static_cast<int>(m_differences.size() - kept.size());
    result.Offset = Median(kept);
    deviations.clear();
    for (float d : kept) deviations.push_back(std::fabs(d - result.Offset));
    result.Spread = Median(deviations);
    result.Valid = result.Kept >= c_leastTaps;
    return result;
}

}  // namespace kelno
