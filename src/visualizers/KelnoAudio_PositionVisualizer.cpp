#include "visualizers/KelnoAudio_PositionVisualizer.h"

#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"

#include <algorithm>

namespace kelno {

void KelnoAudio_PositionVisualizer::OnFrame() {
    const float delta = Time().DeltaTime();
    m_currentMaxDuration += delta;
    const EventList* window = NormalizedEvents();
    if (!window) return;
    for (const KelnoDataCell& cell : *window) {
        if (cell.Value > m_maxValue) {
            m_maxValue = cell.Value;
            m_currentMaxDuration = 0.0f;
        }
    }
    if (m_linearFalloff > 0.0f && m_currentMaxDuration > m_maxValueDuration) {
        m_maxValue = std::max(0.0f, m_maxValue - m_linearFalloff * delta);
    } else {
        // While held (or with no fall), the value is the window's first
        // event, even where a later event of the same window was higher.
        if (window->empty()) return;
        m_maxValue = window->front().Value;
    }
    GetTransform().SetLocalPosition(m_minPosition + (m_maxPosition - m_minPosition) * m_maxValue);
}

void KelnoAudio_PositionVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minPosition", m_minPosition);
    fields.Add("m_maxPosition", m_maxPosition);
    fields.Add("m_maxValueDuration", m_maxValueDuration);
    fields.Add("m_linearFalloff", m_linearFalloff);
}

}  // namespace kelno
