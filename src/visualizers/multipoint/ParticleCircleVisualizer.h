#pragma once
// A particle field of concentric rings: ring r (one per row) has radius
// base + r × step, and its particles stand every 360 / PointsCount degrees
// about the up axis, starting on the forward axis.
#include "platform/inspect/FieldList.h"
#include "visualizers/multipoint/ParticleFieldVisualizer.h"

namespace kelno {

class ParticleCircleVisualizer : public ParticleFieldVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override {
        ParticleFieldVisualizer::DescribeFields(fields);
        fields.Heading("Ring Settings");
        fields.Add("m_ringsCount", m_ringsCount);
        fields.Add("m_ringRadiusDiff", m_ringRadiusDiff);
        fields.Add("m_baseCircleRadius", m_baseCircleRadius);
    }
    int RingsCount() const { return m_ringsCount; }
    void SetRingsCount(int rings) { m_ringsCount = rings; }
    // Radius added per ring.
    float RingRadiusDiff() const { return m_ringRadiusDiff; }
    void SetRingRadiusDiff(float step) { m_ringRadiusDiff = step; }
    // Radius of ring 0 before the ring step.
    float BaseCircleRadius() const { return m_baseCircleRadius; }
    void SetBaseCircleRadius(float radius) { m_baseCircleRadius = radius; }

protected:
    int RowsCount() const override { return m_ringsCount; }
    void LayOut() override { LayOutRings(m_baseCircleRadius, m_ringRadiusDiff); }

private:
    int m_ringsCount = 1;
    float m_ringRadiusDiff = 1.0f;
    float m_baseCircleRadius = 0.0f;
};

}  // namespace kelno
