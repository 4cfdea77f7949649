/*
 * Adds a step to the object's local position in each frame that has an event; with an empty window
 * the object stays where it is.
 */
#include "visualizers/KelnoAudio_MoveVisualizer.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"

namespace kelno {

void KelnoAudio_MoveVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window || window->empty()) return;
    platform::Transform& transform = GetTransform();
    // The local rotation turns the speed from the object's own axes into those of its local
    // position. A speed of 2 over 0.02 s moves it 0.04.
    const platform::Vector3 speed =
        transform.LocalRotation() * platform::Lerp(m_minLocalSpeed, m_maxLocalSpeed, window->front().Value);
    transform.SetLocalPosition(transform.LocalPosition() + speed * Time().DeltaTime());
}

void KelnoAudio_MoveVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minLocalSpeed", m_minLocalSpeed);
    fields.Add("m_maxLocalSpeed", m_maxLocalSpeed);
}

}  // namespace kelno
