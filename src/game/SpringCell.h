#pragma once
// One ring of the spring toy (also the landing-spot marker). The drawn ring
// sits on the cell's first child, so its tilt can be animated apart from the
// cell's own pose, which the toy drives.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace kelno {

class SpringCell : public platform::Behaviour {
public:
    // Tilts the drawn ring upright and turns it by `angle` degrees about the cell's up axis.
    void SetLocalRotation(float angle);

    platform::Renderer* GetRenderer() const { return m_renderer.Get(); }
    void SetRenderer(platform::Renderer* renderer) { m_renderer = renderer; }

private:
    platform::Ref<platform::Renderer> m_renderer;
};

}  // namespace kelno
