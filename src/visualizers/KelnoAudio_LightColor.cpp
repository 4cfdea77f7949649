/*
 * OnCreate keeps a reference to the light, and OnFrame looks up the gradient to colour it.
 */
#include "visualizers/KelnoAudio_LightColor.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_LightColor::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_LightColor", "Light");
}

void KelnoAudio_LightColor::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    // With no event in the window the light keeps its last colour rather than going back to the
    // gradient's start.
    if (first && light) light->SetColor(m_colorGradient.Evaluate(first->Value));
}

void KelnoAudio_LightColor::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_colorGradient", m_colorGradient);
    fields.AddReference("m_light", m_light);
}

}  // namespace kelno
