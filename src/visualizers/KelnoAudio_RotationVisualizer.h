#pragma once
// Turns its object to Euler angles between two vectors by the window's first
// value, or, additively, turns it about its own axes at that many degrees per
// second.
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_RotationVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& MinRotation() const { return m_minRotation; }
    void SetMinRotation(const platform::Vector3& degrees) { m_minRotation = degrees; }
    const platform::Vector3& MaxRotation() const { return m_maxRotation; }
    void SetMaxRotation(const platform::Vector3& degrees) { m_maxRotation = degrees; }
    bool AdditiveRotationPerSecond() const { return m_additiveRotationPerSecond; }
    void SetAdditiveRotationPerSecond(bool additive) { m_additiveRotationPerSecond = additive; }

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_minRotation{0.0f};
    platform::Vector3 m_maxRotation{0.0f};
    bool m_additiveRotationPerSecond = false;
};

}  // namespace kelno
