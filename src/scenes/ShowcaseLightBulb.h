#pragma once
// The bulb of a gallery light: its object's renderer glows in the light's
// colour, brighter with its intensity, so what a light visualizer drives
// shows at the source as well as on what the light falls on.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"

namespace kelno {

class ShowcaseLightBulb : public platform::Behaviour {
public:
    // The intensity at which the bulb glows at full strength.
    static constexpr float c_fullIntensity = 3.0f;

    platform::Light* Light() const { return m_light.Get(); }
    void SetLight(platform::Light* light) { m_light = light; }

protected:
    void OnFrame() override;

private:
    platform::Ref<platform::Light> m_light;
};

}  // namespace kelno
