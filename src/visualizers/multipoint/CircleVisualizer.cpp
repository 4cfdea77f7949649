#include "visualizers/multipoint/CircleVisualizer.h"

#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

#include <algorithm>

namespace kelno {

void CircleVisualizer::Reset() {
    m_lineRenderer = Owner().GetComponent<platform::LineRenderer>();
    if (platform::LineRenderer* line = m_lineRenderer.Get()) line->SetLoop(true);
}

void CircleVisualizer::OnCreate() {
    AdvancedVisualizerBase::OnCreate();
    // Scenes built in code have had no editor to reset and validate the
    // component, so that happens here, before the first frame needs it.
    if (!m_lineRenderer) Reset();
    OnValidate();
}

void CircleVisualizer::OnValidate() {
    Revalidate();
    const int points = std::max(PointsCount(), 0);
    if (platform::LineRenderer* line = m_lineRenderer.Get()) line->SetPositionCount(points);
    m_srcPoint = platform::Vector3(0.0f, 1.0f, 0.0f) * m_radius;
    m_subAngle = points != 0 ? 360.0f / static_cast<float>(points) : 0.0f;
    if (static_cast<int>(m_points.size()) != points) m_points.assign(static_cast<std::size_t>(points), {});
    // The line starts out at radius × (1 + maxValue) and shrinks as the values fall off.
    std::fill(MutableValues().begin(), MutableValues().end(), m_radius);
    RefreshPoints();
}

bool CircleVisualizer::GeometryReady() const {
    const std::size_t points = static_cast<std::size_t>(std::max(PointsCount(), 0));
    const platform::LineRenderer* line = m_lineRenderer.Get();
    return m_points.size() == points && Values().size() == points && (!line || line->Positions().size() == points);
}

void CircleVisualizer::RefreshPoints() {
    const float length = glm::length(m_srcPoint);
    const platform::Vector3 start = length > 0.0f ? m_srcPoint / length : platform::Vector3(0.0f, 1.0f, 0.0f);
    const platform::Vector3 localZ(0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const platform::Vector3 direction = platform::AngleAxis(m_subAngle * static_cast<float>(i), localZ) * start;
        m_points[i] = direction * (m_radius + PointValue(static_cast<int>(i)) * m_maxValue);
    }
    if (platform::LineRenderer* line = m_lineRenderer.Get()) line->SetPositions(m_points);
}

void CircleVisualizer::OnFrame() {
    UpdateVisualizer(Time().DeltaTime());
    // A changed point count leaves the geometry of the old one behind.
    if (!GeometryReady()) OnValidate();
    RefreshPoints();
}

void CircleVisualizer::DescribeFields(platform::FieldList& fields) {
    AdvancedVisualizerBase::DescribeFields(fields);
    fields.Heading("");
    fields.AddReference("m_lineRenderer", m_lineRenderer);
    fields.Add("m_radius", m_radius);
    fields.Add("m_maxValue", m_maxValue);
}

}  // namespace kelno
