#pragma once
// Sets the cone angle (degrees, the full opening) of the spot light on its
// object between two angles by the first normalized value of the window.
// A light is added to the object with the component when it has none.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/render/Light.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_SpotlightAngle : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Light>;

    float MinAngle() const { return m_minAngle; }
    void SetMinAngle(float value) { m_minAngle = value; }
    float MaxAngle() const { return m_maxAngle; }
    void SetMaxAngle(float value) { m_maxAngle = value; }

    platform::Light* Light() const { return m_light.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_minAngle = 0.0f;
    float m_maxAngle = 0.0f;
    platform::Ref<platform::Light> m_light;
};

}  // namespace kelno
