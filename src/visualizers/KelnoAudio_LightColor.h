#pragma once
// Sets the colour of the light on its object from a colour gradient at the
// first normalized value of the window. A light is added to the object with
// the component when it has none.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Gradient.h"
#include "platform/render/Light.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_LightColor : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Light>;

    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }

    platform::Light* Light() const { return m_light.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Gradient m_colorGradient;
    platform::Ref<platform::Light> m_light;
};

}  // namespace kelno
