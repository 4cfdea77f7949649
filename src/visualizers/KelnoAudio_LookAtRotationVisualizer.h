#pragma once
// Orbits a target at a distance between two offsets, at a speed that grows
// with the window's first value, and always faces the target.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_LookAtRotationVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    platform::SceneObject* LookAt() const { return m_lookAt.Get(); }
    void SetLookAt(platform::SceneObject* target) { m_lookAt = target; }
    // Added to the target's position for the facing only.
    const platform::Vector3& LookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(const platform::Vector3& offset) { m_lookAtOffset = offset; }
    const platform::Vector3& MinPosition() const { return m_minPosition; }
    void SetMinPosition(const platform::Vector3& offset) { m_minPosition = offset; }
    const platform::Vector3& MaxPosition() const { return m_maxPosition; }
    void SetMaxPosition(const platform::Vector3& offset) { m_maxPosition = offset; }
    // The orbit's axis and the up direction of the facing.
    const platform::Vector3& RotationAxis() const { return m_rotationAxis; }
    void SetRotationAxis(const platform::Vector3& axis) { m_rotationAxis = axis; }
    // Degrees per second at value 1.
    float RotationSpeedMultiplier() const { return m_rotationSpeedMultiplier; }
    void SetRotationSpeedMultiplier(float degreesPerSecond) { m_rotationSpeedMultiplier = degreesPerSecond; }

    float CurrentRotation() const { return m_currentRotation; }

protected:
    void OnFrame() override;

private:
    platform::Ref<platform::SceneObject> m_lookAt;
    platform::Vector3 m_lookAtOffset{0.0f};
    platform::Vector3 m_minPosition{0.0f};
    platform::Vector3 m_maxPosition{0.0f};
    platform::Vector3 m_rotationAxis{0.0f};
    float m_rotationSpeedMultiplier = 0.0f;
    float m_currentRotation = 0.0f;
};

}  // namespace kelno
