/*
 * Each frame turns the window's first normalized value into a camera angle, using the camera
 * reference that OnCreate found.
 */
#include "visualizers/KelnoAudio_FOVVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_FOVVisualizer::OnCreate() {
    m_camera = FindDrivenComponent<platform::Camera>(*this, "KelnoAudio_FOVVisualizer", "Camera");
}

void KelnoAudio_FOVVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::Camera* camera = m_camera.Get();
    // With the defaults 60 and 75, a value of 0.5 gives 67.5 degrees. Without an event or a camera
    // nothing is written.
    if (first && camera) camera->SetFieldOfView(platform::Lerp(m_minFov, m_maxFov, first->Value));
}

void KelnoAudio_FOVVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minFov", m_minFov, {1.0f, 179.0f});
    fields.Add("m_maxFov", m_maxFov, {1.0f, 179.0f});
    fields.AddReference("m_camera", m_camera);
}

}  // namespace kelno
