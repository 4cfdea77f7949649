#pragma once
// A closed line through PointsCount points on a circle in the local x-y
// plane, starting on the local up axis; each point is pushed outward by its
// value. The line renderer on the same object draws it (one is added with
// the circle when the object has none).
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Vector.h"
#include "platform/render/LineRenderer.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <vector>

namespace kelno {

class CircleVisualizer : public AdvancedVisualizerBase {
public:
    // Without a line there is nothing to show the circle with.
    using RequiredComponents = platform::Requires<platform::LineRenderer>;

    void DescribeFields(platform::FieldList& fields) override;
    platform::LineRenderer* LineRenderer() const { return m_lineRenderer.Get(); }
    void SetLineRenderer(platform::LineRenderer* renderer) { m_lineRenderer = renderer; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    // The outward distance a point value of 1 adds.
    float MaxValue() const { return m_maxValue; }
    void SetMaxValue(float distance) { m_maxValue = distance; }

    const std::vector<platform::Vector3>& Points() const { return m_points; }
    float SubAngle() const { return m_subAngle; }

    // Takes the line renderer of this object and closes its line.
    void Reset();
    // Prepares the geometry: fresh values (all at the radius), the line's
    // position count, the start direction and the angle between points.
    void OnValidate() override;
    // Writes the line's positions from the values.
    void RefreshPoints();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    bool GeometryReady() const;

    platform::Ref<platform::LineRenderer> m_lineRenderer;
    float m_radius = 1.0f;
    float m_maxValue = 0.0f;
    std::vector<platform::Vector3> m_points;
    float m_subAngle = 0.0f;
    platform::Vector3 m_srcPoint{0.0f};
};

}  // namespace kelno
