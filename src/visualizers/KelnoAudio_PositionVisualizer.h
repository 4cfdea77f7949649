#pragma once
// Places its object between two local positions by the peak of the window:
// a rise is taken at once, held for a while, then falls at a fixed speed.
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_PositionVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& MinPosition() const { return m_minPosition; }
    void SetMinPosition(const platform::Vector3& position) { m_minPosition = position; }
    const platform::Vector3& MaxPosition() const { return m_maxPosition; }
    void SetMaxPosition(const platform::Vector3& position) { m_maxPosition = position; }
    float MaxValueDuration() const { return m_maxValueDuration; }
    void SetMaxValueDuration(float seconds) { m_maxValueDuration = seconds; }
    // Value per second; 0 or less switches the fall off.
    float LinearFalloff() const { return m_linearFalloff; }
    void SetLinearFalloff(float perSecond) { m_linearFalloff = perSecond; }

    float MaxValue() const { return m_maxValue; }
    float CurrentMaxDuration() const { return m_currentMaxDuration; }

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_minPosition{0.0f};
    platform::Vector3 m_maxPosition{0.0f};
    float m_maxValue = 0.0f;
    float m_maxValueDuration = 0.0f;
    float m_linearFalloff = 1.0f;
    float m_currentMaxDuration = 0.0f;
};

}  // namespace kelno
