#include "platform/render/RingRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

void RingRenderer::SetShape(float radius, float tube) {
    if (!std::isfinite(radius) || !std::isfinite(tube) || radius < 0.0f || tube < 0.0f) return;
    m_radius = radius;
    // The surface's normal is taken from the circle through the tube's middle,
    // which a tube reaching the axis would cross.
    m_tube = std::min(tube, radius * 0.999f);
}

}  // namespace platform
