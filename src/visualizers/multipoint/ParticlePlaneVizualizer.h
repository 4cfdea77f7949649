#pragma once
// A particle field laid out as a grid centred on the object: PointsCount
// particles a row, m_pointDiff apart, and m_depth rows, m_rowDiff apart. In
// circle mode it lays out concentric rings instead, as the circle field
// does, with the length of m_rowDiff as the radius step.
#include "platform/math/Vector.h"
#include "visualizers/multipoint/ParticleFieldVisualizer.h"

namespace kelno {

class ParticlePlaneVizualizer : public ParticleFieldVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    int Depth() const { return m_depth; }
    void SetDepth(int rows) { m_depth = rows; }
    // Step between the points of a row.
    const platform::Vector3& PointDiff() const { return m_pointDiff; }
    void SetPointDiff(const platform::Vector3& step) { m_pointDiff = step; }
    // Step between rows; in circle mode its length is the radius step.
    const platform::Vector3& RowDiff() const { return m_rowDiff; }
    void SetRowDiff(const platform::Vector3& step) { m_rowDiff = step; }
    bool Circle() const { return m_circle; }
    void SetCircle(bool circle) { m_circle = circle; }
    float BaseCircleRadius() const { return m_baseCircleRadius; }
    void SetBaseCircleRadius(float radius) { m_baseCircleRadius = radius; }

protected:
    int RowsCount() const override { return m_depth; }
    void LayOut() override;

private:
    int m_depth = 1;
    platform::Vector3 m_pointDiff{0.0f};
    platform::Vector3 m_rowDiff{0.0f};
    bool m_circle = false;
    float m_baseCircleRadius = 0.0f;
};

}  // namespace kelno
