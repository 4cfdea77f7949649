/*
 * Blends a light's range each frame between two limits, on the light that OnCreate looked up.
 */
#include "visualizers/KelnoAudio_LightRange.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_LightRange::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_LightRange", "Light");
}

void KelnoAudio_LightRange::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    // Limits of 2 and 10 with a value of 0.5 give 6. Both limits start at 0, so until they are set
    // an event writes a range of 0.
    if (first && light) light->SetRange(platform::Lerp(m_minRange, m_maxRange, first->Value));
}

void KelnoAudio_LightRange::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minRange", m_minRange);
    fields.Add("m_maxRange", m_maxRange);
    fields.AddReference("m_light", m_light);
}

}  // namespace kelno
