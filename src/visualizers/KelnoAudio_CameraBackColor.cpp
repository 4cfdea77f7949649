/*
 * Finds the camera once at creation, then each frame colours its background from the window's
 * first value.
 */
#include "visualizers/KelnoAudio_CameraBackColor.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/ColorListStepping.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_CameraBackColor::OnCreate() {
    m_camera = FindDrivenComponent<platform::Camera>(*this, "KelnoAudio_CameraBackColor", "Camera");
}

void KelnoAudio_CameraBackColor::OnFrame() {
    platform::Color color;
    // The read in here also moves the window. With four colours a normalized 0.625 becomes 2.5,
    // halfway from the third to the fourth.
    if (!StepColorListByWindow(*this, m_colors, m_useNormalizedEvents, color)) return;
    if (platform::Camera* camera = m_camera.Get()) camera->SetBackgroundColor(color);
}

void KelnoAudio_CameraBackColor::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddEach("m_colors", m_colors);
    fields.AddReference("m_camera", m_camera);
    fields.Add("m_useNormalizedEvents", m_useNormalizedEvents);
}

}  // namespace kelno
