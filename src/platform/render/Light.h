#pragma once
// A light of the scene. Directional lights shine along their object's forward
// axis from infinitely far; point lights shine from the object's position up
// to Range; spot lights do the same inside a cone of SpotAngle degrees (the
// full opening) around the forward axis.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

enum class eLightType { Directional, Point, Spot };

class Light : public Component {
public:
    Light() = default;
    explicit Light(eLightType type) : m_type(type) {}
    void DescribeFields(FieldList& fields) override;

    eLightType Type() const { return m_type; }
    void SetType(eLightType type) { m_type = type; }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float Range() const { return m_range; }
    void SetRange(float range) { m_range = range; }
    float SpotAngle() const { return m_spotAngle; }
    void SetSpotAngle(float degrees) { m_spotAngle = degrees; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    eLightType m_type = eLightType::Directional;
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    float m_spotAngle = 30.0f;
    bool m_enabled = true;
};

}  // namespace platform
