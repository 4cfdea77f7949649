#pragma once
// A pulse: any event sets the maximum scale, which shrinks back to the
// resting scale over a set time. The events' values play no part.
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_ScaleSingleEventsVisualization : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& MinScale() const { return m_minScale; }
    void SetMinScale(const platform::Vector3& scale) { m_minScale = scale; }
    const platform::Vector3& MaxScale() const { return m_maxScale; }
    void SetMaxScale(const platform::Vector3& scale) { m_maxScale = scale; }
    // Must be positive: the shrink divides by it.
    float ScaleDownDuration() const { return m_scaleDownDuration; }
    void SetScaleDownDuration(float seconds) { m_scaleDownDuration = seconds; }

    float ScaleProgress() const { return m_scaleProgress; }

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_minScale{1.0f};
    platform::Vector3 m_maxScale{1.0f};
    float m_scaleDownDuration = 1e-7f;
    float m_scaleProgress = 0.0f;
};

}  // namespace kelno
