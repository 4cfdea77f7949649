#include "visualizers/KelnoAudio_SpotlightAngle.h"

#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_SpotlightAngle::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_SpotlightAngle", "Light");
}

void KelnoAudio_SpotlightAngle::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    if (first && light) light->SetSpotAngle(platform::Lerp(m_minAngle, m_maxAngle, first->Value));
}

}  // namespace kelno
