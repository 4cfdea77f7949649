#pragma once
// Moves its object at a speed between two vectors, given along the object's
// own axes, by the window's first value.
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_MoveVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& MinLocalSpeed() const { return m_minLocalSpeed; }
    void SetMinLocalSpeed(const platform::Vector3& speed) { m_minLocalSpeed = speed; }
    const platform::Vector3& MaxLocalSpeed() const { return m_maxLocalSpeed; }
    void SetMaxLocalSpeed(const platform::Vector3& speed) { m_maxLocalSpeed = speed; }

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_minLocalSpeed{0.0f};
    platform::Vector3 m_maxLocalSpeed{0.0f};
};

}  // namespace kelno
