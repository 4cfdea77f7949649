#pragma once
// Sets the range of the light on its object between two distances by the
// first normalized value of the window.
// A light is added to the object with the component when it has none.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/render/Light.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_LightRange : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Light>;

    float MinRange() const { return m_minRange; }
    void SetMinRange(float value) { m_minRange = value; }
    float MaxRange() const { return m_maxRange; }
    void SetMaxRange(float value) { m_maxRange = value; }

    platform::Light* Light() const { return m_light.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_minRange = 0.0f;
    float m_maxRange = 0.0f;
    platform::Ref<platform::Light> m_light;
};

}  // namespace kelno
