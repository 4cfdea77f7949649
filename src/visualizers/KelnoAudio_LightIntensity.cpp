/*
 * Blends a light's intensity each frame between two limits, on the light that OnCreate looked up.
 */
#include "visualizers/KelnoAudio_LightIntensity.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_LightIntensity::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_LightIntensity", "Light");
}

void KelnoAudio_LightIntensity::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    // Limits of 1 and 3 with a value of 0.25 give 1.5. Both limits start at 1, so events change
    // nothing visible until one is set apart.
    if (first && light) light->SetIntensity(platform::Lerp(m_minIntensity, m_maxIntensity, first->Value));
}

void KelnoAudio_LightIntensity::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minIntensity", m_minIntensity);
    fields.Add("m_maxIntensity", m_maxIntensity);
    fields.AddReference("m_light", m_light);
}

}  // namespace kelno
