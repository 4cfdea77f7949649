#pragma once
// One visual element of a multi-point layout. The layout hands it its point's
// value and colour; what a value does (move, scale, light up a stack) is the
// element's own business. The base tints its renderer and ignores values, so
// it serves as a plain coloured element.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"

namespace kelno {

class SingleVisualizerBase : public platform::Behaviour {
public:
    void DescribeFields(platform::FieldList& fields) override;
    platform::Renderer* Renderer() const { return m_renderer.Get(); }
    void SetRenderer(platform::Renderer* renderer) { m_renderer = renderer; }

    virtual void SetValue(float value);
    // The main colour of the renderer's own material instance, when a renderer is set.
    virtual void SetColor(const platform::Color& color);

protected:
    platform::Ref<platform::Renderer> m_renderer;
};

}  // namespace kelno
