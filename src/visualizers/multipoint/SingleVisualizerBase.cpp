#include "visualizers/multipoint/SingleVisualizerBase.h"

namespace kelno {

void SingleVisualizerBase::SetValue(float) {}

void SingleVisualizerBase::SetColor(const platform::Color& color) {
    if (platform::Renderer* renderer = m_renderer.Get()) renderer->GetMaterial().SetMainColor(color);
}

}  // namespace kelno
