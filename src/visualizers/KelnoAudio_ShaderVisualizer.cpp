/*
 * Writes one named material parameter each frame, as a colour, a float or an integer, from the
 * window's first value. OnCreate takes the material from the owner's renderer, and OnFrame picks
 * the gradient or curve that belongs to the chosen type. Changes to the parameter's name or type
 * go through OnValidate, which keeps the label in the component's name extension up to date.
 */
#include "visualizers/KelnoAudio_ShaderVisualizer.h"

#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/render/Renderer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelno {
namespace {

const char* TypeName(eShaderParameterType type) {
    switch (type) {
        case eShaderParameterType::Color: return "Color";
        case eShaderParameterType::Float: return "Float";
        case eShaderParameterType::Int: return "Int";
    }
    // Reached only by a value outside the named types; ParameterLabel then prints the number
    // instead.
    return nullptr;
}

// Truncates towards zero; values beyond the integer range stop at its ends
// rather than wrapping into nonsense.
int TruncateToInt(double value) {
    constexpr double lowest = std::numeric_limits<int>::lowest();
    constexpr double highest = std::numeric_limits<int>::max();
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= lowest) return std::numeric_limits<int>::lowest();
    if (value >= highest) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

}  // namespace

// The name "Gain" with the float type gives "Gain (Float)"; an unnamed type value of 7 gives "Gain
// (7)".
std::string KelnoAudio_ShaderVisualizer::ParameterLabel(const std::string& name, eShaderParameterType type) {
    if (const char* typeName = TypeName(type)) return fmt::format("{} ({})", name, typeName);
    return fmt::format("{} ({})", name, static_cast<std::int32_t>(type));
}

void KelnoAudio_ShaderVisualizer::SetParameterName(std::string name) {
    m_parameterName = std::move(name);
    OnValidate();
}

void KelnoAudio_ShaderVisualizer::SetParameterType(eShaderParameterType type) {
    m_parameterType = type;
    OnValidate();
}

void KelnoAudio_ShaderVisualizer::OnValidate() {
    KelnoAudioVisualizer::OnValidate();
    SetNameExtension(ParameterLabel(m_parameterName, m_parameterType));
}

void KelnoAudio_ShaderVisualizer::OnCreate() {
    // Without a renderer on the owner no material is assigned here, and OnFrame returns early
    // while m_material is empty.
    if (platform::Renderer* renderer = Owner().GetComponent<platform::Renderer>()) {
        renderer->GetMaterial();
        m_material = renderer->SharedMaterial();
    }
}

void KelnoAudio_ShaderVisualizer::OnFrame() {
    if (!m_material || !DataStream()) return;
    const EventList* window = NormalizedEvents();
    // An empty window counts as value 0, so the parameter goes back to the start of its curve or
    // gradient instead of holding its last value.
    const float v = window && !window->empty() ? window->front().Value : 0.0f;
    switch (m_parameterType) {
        case eShaderParameterType::Color: m_material->SetColor(m_parameterName, m_colorGradient.Evaluate(v)); break;
        case eShaderParameterType::Float:
            m_material->SetFloat(m_parameterName, m_floatCurve.Evaluate(v) * m_floatCurveMultiplicator);
            break;
        case eShaderParameterType::Int: {
            // The curve's result is truncated before the multiplication: 2.9 with a multiplier of
            // 10 gives 20, not 29. The product is formed as a double so that a large one is
            // limited by the second truncation rather than overflowing an int.
            const double product = static_cast<double>(m_intCurveMultiplicator) * TruncateToInt(m_intCurve.Evaluate(v));
            m_material->SetInt(m_parameterName, TruncateToInt(product));
            break;
        }
    }
}

// The settings of all three types are listed whatever type is chosen, though OnFrame reads only
// those of the current one.
void KelnoAudio_ShaderVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_parameterName", m_parameterName);
    fields.Add("m_parameterType", m_parameterType, {"Color", "Float", "Int"});
    fields.Add("m_colorGradient", m_colorGradient);
    fields.Add("m_floatCurve", m_floatCurve);
    fields.Add("m_floatCurveMultiplicator", m_floatCurveMultiplicator);
    fields.Add("m_intCurve", m_intCurve);
    fields.Add("m_intCurveMultiplicator", m_intCurveMultiplicator);
}

}  // namespace kelno
