#pragma once
// Drives one named parameter of its renderer's own material with the
// window's first value: a colour from a gradient, a float or an integer from
// a curve. The parameter is written every frame, from value 0 when the window
// is empty, so single events flash it for one frame.
#include "platform/math/Curve.h"
#include "platform/math/Gradient.h"
#include "platform/render/Material.h"
#include "visualizers/KelnoAudioVisualizer.h"
#include "visualizers/eShaderParameterType.h"

#include <memory>
#include <string>

namespace kelno {

class KelnoAudio_ShaderVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // The label NameExtension gets: "_Glow (Float)".
    static std::string ParameterLabel(const std::string& name, eShaderParameterType type);

    const std::string& ParameterName() const { return m_parameterName; }
    void SetParameterName(std::string name);
    eShaderParameterType ParameterType() const { return m_parameterType; }
    void SetParameterType(eShaderParameterType type);

    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }
    const platform::Curve& FloatCurve() const { return m_floatCurve; }
    void SetFloatCurve(platform::Curve curve) { m_floatCurve = std::move(curve); }
    float FloatCurveMultiplicator() const { return m_floatCurveMultiplicator; }
    void SetFloatCurveMultiplicator(float factor) { m_floatCurveMultiplicator = factor; }
    const platform::Curve& IntCurve() const { return m_intCurve; }
    void SetIntCurve(platform::Curve curve) { m_intCurve = std::move(curve); }
    int IntCurveMultiplicator() const { return m_intCurveMultiplicator; }
    void SetIntCurveMultiplicator(int factor) { m_intCurveMultiplicator = factor; }

    // The material written to: the renderer's own instance, taken at creation.
    platform::Material* Material() const { return m_material.get(); }

    // Re-binds the stream and renames NameExtension after the parameter.
    void OnValidate() override;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::shared_ptr<platform::Material> m_material;
    std::string m_parameterName;
    eShaderParameterType m_parameterType = eShaderParameterType::Float;
    platform::Gradient m_colorGradient;
    platform::Curve m_floatCurve;
    float m_floatCurveMultiplicator = 1.0f;
    platform::Curve m_intCurve;
    int m_intCurveMultiplicator = 1;
};

}  // namespace kelno
