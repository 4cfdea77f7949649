/*
 * Keeps keys sorted by time, which Evaluate's binary search depends on, and blends between two
 * neighbouring keys using their values and tangents.
 */
#include "platform/math/Curve.h"

#include <algorithm>

namespace platform {

Curve::Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
    // Stable, so keys that share a time keep the order given.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.Time < b.Time; });
}

Curve Curve::Linear(const std::vector<std::pair<float, float>>& points) {
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < points.size(); ++i) keys.push_back({points[i].first, points[i].second});
    // Sorted before the slopes are taken, since each slope joins neighbours in time.
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.Time < b.Time; });
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        float span = keys[i + 1].Time - keys[i].Time;
        // Points (0, 0) and (2, 4) give 2; two points at one time give 0 instead of a division by
        // zero.
        float slope = span > 0.0f ? (keys[i + 1].Value - keys[i].Value) / span : 0.0f;
        keys[i].OutTangent = slope;
        keys[i + 1].InTangent = slope;
    }
    return Curve(std::move(keys));
}

Curve Curve::EaseInOut(float time0, float value0, float time1, float value1) {
    return Curve({{time0, value0, 0.0f, 0.0f}, {time1, value1, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (time <= m_keys.front().Time) return m_keys.front().Value;
    if (time >= m_keys.back().Time) return m_keys.back().Value;
    // Finds the first key later than time; the returns above ensure that time has a key on either
    // side.
    auto upper =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const CurveKey& k) { return t < k.Time; });
    const CurveKey& b = *upper;
    const CurveKey& a = *(upper - 1);
    float span = b.Time - a.Time;
    if (span <= 0.0f) return b.Value;
    float t = (time - a.Time) / span;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so span scales them to t's 0..1. EaseInOut(0, 0, 1, 1)
    // at 0.25 leaves just h01, 0.15625.
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

}  // namespace platform
