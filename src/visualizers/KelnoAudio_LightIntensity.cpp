#include "visualizers/KelnoAudio_LightIntensity.h"

#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_LightIntensity::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_LightIntensity", "Light");
}

void KelnoAudio_LightIntensity::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    if (first && light) light->SetIntensity(platform::Lerp(m_minIntensity, m_maxIntensity, first->Value));
}

}  // namespace kelno
