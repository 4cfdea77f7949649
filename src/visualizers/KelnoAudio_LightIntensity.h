#pragma once
// Sets the intensity of the light on its object between two values by the
// first normalized value of the window.
// A light is added to the object with the component when it has none.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/render/Light.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_LightIntensity : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Light>;

    float MinIntensity() const { return m_minIntensity; }
    void SetMinIntensity(float value) { m_minIntensity = value; }
    float MaxIntensity() const { return m_maxIntensity; }
    void SetMaxIntensity(float value) { m_maxIntensity = value; }

    platform::Light* Light() const { return m_light.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_minIntensity = 1.0f;
    float m_maxIntensity = 1.0f;
    platform::Ref<platform::Light> m_light;
};

}  // namespace kelno
