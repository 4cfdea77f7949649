#include "visualizers/KelnoAudio_LightColor.h"

#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_LightColor::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_LightColor", "Light");
}

void KelnoAudio_LightColor::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    if (first && light) light->SetColor(m_colorGradient.Evaluate(first->Value));
}

}  // namespace kelno
