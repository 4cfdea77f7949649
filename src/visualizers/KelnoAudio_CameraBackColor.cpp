#include "visualizers/KelnoAudio_CameraBackColor.h"

#include "visualizers/ColorListStepping.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_CameraBackColor::OnCreate() {
    m_camera = FindDrivenComponent<platform::Camera>(*this, "KelnoAudio_CameraBackColor", "Camera");
}

void KelnoAudio_CameraBackColor::OnFrame() {
    platform::Color color;
    if (!StepColorListByWindow(*this, m_colors, m_useNormalizedEvents, color)) return;
    if (platform::Camera* camera = m_camera.Get()) camera->SetBackgroundColor(color);
}

}  // namespace kelno
