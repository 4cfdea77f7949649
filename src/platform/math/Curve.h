#pragma once
// A curve of keyframes with tangents, interpolated as cubic Hermite segments.
// Before the first key and after the last it holds the end keys' values.
#include <vector>

namespace platform {

struct CurveKey {
    float Time;
    float Value;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;  // no keys: evaluates to 0
    explicit Curve(std::vector<CurveKey> keys);

    // Straight segments through the points (tangents are the segments' slopes).
    static Curve Linear(const std::vector<std::pair<float, float>>& points);
    static Curve Linear(float time0, float value0, float time1, float value1) {
        return Linear({{time0, value0}, {time1, value1}});
    }
    // Flat tangents at both ends: a smooth start and stop.
    static Curve EaseInOut(float time0, float value0, float time1, float value1);
    static Curve Constant(float value) { return Curve({{0.0f, value}}); }

    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return m_keys; }

private:
    std::vector<CurveKey> m_keys;
};

}  // namespace platform
