/*
 * Each frame advances an orbit angle kept between frames, places the object around the target and
 * then turns it to face the target. The window's first value drives both the turning speed and the
 * blend between the two offsets.
 */
#include "visualizers/KelnoAudio_LookAtRotationVisualizer.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

namespace kelno {

void KelnoAudio_LookAtRotationVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window) return;
    // A target that was never set or has been removed leaves the object as it is.
    platform::SceneObject* target = m_lookAt.Get();
    if (!target) return;
    const platform::Vector3 targetPosition = target->GetTransform().Position();
    platform::Transform& transform = GetTransform();
    if (!window->empty()) {
        const float v = window->front().Value;
        // The angle is a running sum: a multiplier of 90, a value of 0.5 and a frame of 0.02 s
        // take off 0.9 degrees.
        m_currentRotation -= m_rotationSpeedMultiplier * v * Time().DeltaTime();
        const platform::Vector3 offset =
            platform::AngleAxis(m_currentRotation, m_rotationAxis) * platform::Lerp(m_minPosition, m_maxPosition, v);
        transform.SetPosition(targetPosition + offset);
    }
    // Runs for an empty window too, so a resting object still follows a moving target with its
    // facing. It comes after the move so that the direction is taken from the new position.
    transform.LookAt(targetPosition + m_lookAtOffset, m_rotationAxis);
}

void KelnoAudio_LookAtRotationVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddReference("m_lookAt", m_lookAt);
    fields.Add("m_lookAtOffset", m_lookAtOffset);
    fields.Add("m_minPosition", m_minPosition);
    fields.Add("m_maxPosition", m_maxPosition);
    fields.Add("m_rotationAxis", m_rotationAxis);
    fields.Add("m_rotationSpeedMultiplier", m_rotationSpeedMultiplier);
}

}  // namespace kelno
