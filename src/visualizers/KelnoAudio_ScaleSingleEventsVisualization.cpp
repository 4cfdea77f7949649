/*
 * Keeps a progress value that is set to 1 by an event and runs down to 0 over the set duration,
 * blending the scale along with it.
 */
#include "visualizers/KelnoAudio_ScaleSingleEventsVisualization.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"

#include <algorithm>

namespace kelno {

void KelnoAudio_ScaleSingleEventsVisualization::OnFrame() {
    // With a duration of 0.5 s, a frame of 0.1 s takes off 0.2. The floor at 0 ends the shrink at
    // the minimum scale.
    m_scaleProgress = std::max(0.0f, m_scaleProgress - Time().DeltaTime() / m_scaleDownDuration);
    GetTransform().SetLocalScale(platform::Lerp(m_minScale, m_maxScale, m_scaleProgress));
    // Checked after the shrink so that a new event overrides it in the same frame.
    const EventList* window = NormalizedEvents();
    if (window && !window->empty()) {
        GetTransform().SetLocalScale(m_maxScale);
        m_scaleProgress = 1.0f;
    }
}

void KelnoAudio_ScaleSingleEventsVisualization::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minScale", m_minScale);
    fields.Add("m_maxScale", m_maxScale);
    fields.Add("m_scaleDownDuration", m_scaleDownDuration);
}

}  // namespace kelno
