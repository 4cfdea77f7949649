/*
 * Blends two angle vectors by the window's first value and uses the result either as the local
 * rotation itself or as a turning speed. With an empty window the rotation stays as it is.
 */
#include "visualizers/KelnoAudio_RotationVisualizer.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

namespace kelno {

void KelnoAudio_RotationVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window || window->empty()) return;
    const platform::Vector3 angles = platform::Lerp(m_minRotation, m_maxRotation, window->front().Value);
    platform::Transform& transform = GetTransform();
    if (m_additiveRotationPerSecond) {
        // The step is multiplied on the right so that it turns about the object's own axes. At 90
        // degrees per second, a frame of 0.02 s adds 1.8 degrees.
        transform.SetLocalRotation(transform.LocalRotation() * platform::Euler(angles * Time().DeltaTime()));
    } else {
        transform.SetLocalRotation(platform::Euler(angles));
    }
}

void KelnoAudio_RotationVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minRotation", m_minRotation);
    fields.Add("m_maxRotation", m_maxRotation);
    fields.Add("m_additiveRotationPerSecond", m_additiveRotationPerSecond);
}

}  // namespace kelno
