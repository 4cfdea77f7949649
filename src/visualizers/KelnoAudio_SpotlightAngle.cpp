/*
 * Looks the light up once at creation, then each frame turns the window's first normalized value
 * into a cone angle: between 20 and 60 degrees, 0.25 gives 30.
 */
#include "visualizers/KelnoAudio_SpotlightAngle.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_SpotlightAngle::OnCreate() {
    m_light = FindDrivenComponent<platform::Light>(*this, "KelnoAudio_SpotlightAngle", "Light");
}

void KelnoAudio_SpotlightAngle::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Light* light = m_light.Get();
    // A frame without an event leaves the last angle standing instead of returning to the minimum.
    if (first && light) light->SetSpotAngle(platform::Lerp(m_minAngle, m_maxAngle, first->Value));
}

void KelnoAudio_SpotlightAngle::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minAngle", m_minAngle, {1.0f, 179.0f});
    fields.Add("m_maxAngle", m_maxAngle, {1.0f, 179.0f});
    fields.AddReference("m_light", m_light);
}

}  // namespace kelno
