#pragma once
// Sets the field of view of the camera on its object between two angles (degrees)
// by the first normalized value of the window.
// A camera is added to the object with the component when it has none.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/render/Camera.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_FOVVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Camera>;

    float MinFov() const { return m_minFov; }
    void SetMinFov(float value) { m_minFov = value; }
    float MaxFov() const { return m_maxFov; }
    void SetMaxFov(float value) { m_maxFov = value; }

    platform::Camera* Camera() const { return m_camera.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_minFov = 60.0f;
    float m_maxFov = 75.0f;
    platform::Ref<platform::Camera> m_camera;
};

}  // namespace kelno
