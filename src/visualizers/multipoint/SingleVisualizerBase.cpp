/*
 * Supplies the default element behaviour: a value is dropped, and a colour reaches the material
 * only while a renderer is set.
 */
#include "visualizers/multipoint/SingleVisualizerBase.h"

#include "platform/inspect/FieldList.h"

namespace kelno {

void SingleVisualizerBase::SetValue(float) {}

void SingleVisualizerBase::SetColor(const platform::Color& color) {
    if (platform::Renderer* renderer = m_renderer.Get()) renderer->GetMaterial().SetMainColor(color);
}

void SingleVisualizerBase::DescribeFields(platform::FieldList& fields) {
    fields.AddReference("m_renderer", m_renderer);
}

}  // namespace kelno
