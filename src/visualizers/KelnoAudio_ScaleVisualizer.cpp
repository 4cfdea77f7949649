/*
 * Sets the object's local scale each frame from the window's first value.
 */
#include "visualizers/KelnoAudio_ScaleVisualizer.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"

namespace kelno {

void KelnoAudio_ScaleVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    // With no event the last scale stays; it does not return to the minimum.
    if (!window || window->empty()) return;
    // Limits of 1 and 3 on an axis with a value of 0.25 give 1.5.
    GetTransform().SetLocalScale(platform::Lerp(m_minScale, m_maxScale, window->front().Value));
}

void KelnoAudio_ScaleVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minScale", m_minScale);
    fields.Add("m_maxScale", m_maxScale);
}

}  // namespace kelno
