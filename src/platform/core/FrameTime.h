#pragma once
// Scaled and unscaled frame time of one scene. The game freezes its scaled
// routines by setting the scale to 0; the countdown keeps using unscaled time.
#include <algorithm>

namespace platform {

class FrameTime {
public:
    float DeltaTime() const { return m_delta; }
    float UnscaledDeltaTime() const { return m_unscaledDelta; }
    float TimeScale() const { return m_scale; }
    void SetTimeScale(float scale) { m_scale = std::max(0.0f, scale); }
    // Scaled seconds since the scene was loaded, and the unscaled count.
    float TimeSinceLoad() const { return static_cast<float>(m_sinceLoad); }
    float UnscaledTimeSinceLoad() const { return static_cast<float>(m_unscaledSinceLoad); }
    long FrameCount() const { return m_frameCount; }

    void Advance(float unscaledDelta) {
        m_unscaledDelta = std::max(0.0f, unscaledDelta);
        m_delta = m_unscaledDelta * m_scale;
        m_sinceLoad += m_delta;
        m_unscaledSinceLoad += m_unscaledDelta;
        ++m_frameCount;
    }

private:
    float m_delta = 0.0f;
    float m_unscaledDelta = 0.0f;
    float m_scale = 1.0f;
    double m_sinceLoad = 0.0;
    double m_unscaledSinceLoad = 0.0;
    long m_frameCount = 0;
};

}  // namespace platform
