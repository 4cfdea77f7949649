#pragma once
// A particle field of concentric regular polygons: m_sidesCount sides of
// m_pointsPerSide particles each per ring (so PointsCount is always their
// product), ring r with corners at radius base + r × step, the first corner
// on the +x axis. Each side holds its start corner, not its end corner.
#include "visualizers/multipoint/ParticleFieldVisualizer.h"

namespace kelno {

class ParticleShapeVisualizer : public ParticleFieldVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    ParticleShapeVisualizer() : ParticleFieldVisualizer(true) {}

    int PointsPerSide() const { return m_pointsPerSide; }
    void SetPointsPerSide(int points) { m_pointsPerSide = points; }
    int SidesCount() const { return m_sidesCount; }
    void SetSidesCount(int sides) { m_sidesCount = sides; }
    int RingsCount() const { return m_ringsCount; }
    void SetRingsCount(int rings) { m_ringsCount = rings; }
    float BaseRingRadius() const { return m_baseRingRadius; }
    void SetBaseRingRadius(float radius) { m_baseRingRadius = radius; }
    float RingRadiusDiff() const { return m_ringRadiusDiff; }
    void SetRingRadiusDiff(float step) { m_ringRadiusDiff = step; }

    // PointsCount := points per side × sides, before the field is built.
    void RefreshedPointsCount() override;
    // PointsCount := points per side × sides, then the values start again.
    void OnValidate() override;

protected:
    int RowsCount() const override { return m_ringsCount; }
    void LayOut() override;

private:
    // Points per side × sides; 0 when the product leaves the integer range.
    int ShapePointsCount() const;

    int m_pointsPerSide = 4;
    int m_sidesCount = 6;
    int m_ringsCount = 1;
    float m_baseRingRadius = 0.0f;
    float m_ringRadiusDiff = 1.0f;
};

}  // namespace kelno
