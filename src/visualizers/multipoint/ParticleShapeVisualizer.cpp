/*
 * Places particles along the sides of nested polygons, one polygon per row of the field. The
 * points per row are not a free setting: they are derived from the sides and the points per side,
 * and overwrite PointsCount on each build and validation. The base class then sizes the field from
 * that count and calls LayOut, which walks rows, sides and points in index order.
 */
#include "visualizers/multipoint/ParticleShapeVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

#include <cstdint>
#include <limits>

namespace kelno {

int ParticleShapeVisualizer::ShapePointsCount() const {
    const std::int64_t product = static_cast<std::int64_t>(m_pointsPerSide) * m_sidesCount;
    const bool fits = product >= std::numeric_limits<int>::min() && product <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(product) : 0;
}

void ParticleShapeVisualizer::RefreshedPointsCount() {
    // Must come before the base build, which reads PointsCount to size its arrays.
    SetPointsCount(ShapePointsCount());
    ParticleFieldVisualizer::RefreshedPointsCount();
}

void ParticleShapeVisualizer::OnValidate() { SetPointsCount(ShapePointsCount()); }

void ParticleShapeVisualizer::LayOut() {
    const int points = FieldPoints();
    const int sides = m_sidesCount;
    const int perSide = m_pointsPerSide;
    const platform::Vector3 up(0, 1, 0);
    for (int r = 0; r < FieldRows(); ++r) {
        const float radiusRing = static_cast<float>(CircleInwards() ? FieldRows() - 1 - r : r);
        const platform::Vector3 radius(m_baseRingRadius + m_ringRadiusDiff * radiusRing, 0.0f, 0.0f);
        // The ring's extra turn follows r, whichever way the history runs.
        const float turn = RingAngleDiff() * static_cast<float>(r);
        const float sideAngle = 360.0f / static_cast<float>(sides);
        for (int j = 0; j < sides; ++j) {
            // a and b are the corners where side j starts and ends: with 6 sides and no turn, side
            // 1 runs from 60 to 120 degrees.
            const platform::Vector3 a = platform::AngleAxis(sideAngle * static_cast<float>(j) + turn, up) * radius;
            const platform::Vector3 b =
                platform::AngleAxis(sideAngle + sideAngle * static_cast<float>(j) + turn, up) * radius;
            for (int k = 0; k < perSide; ++k) {
                // With 6 sides of 4 points, ring 1, side 2, point 3 is 24 + 8 + 3 = 35. Each ring
                // uses the same order, so values passed from row to row stay on their side.
                const int n = r * points + j * perSide + k;
                // k / perSide stays below 1: 4 points stand at 0, 1/4, 1/2 and 3/4 of the side,
                // and the next side's first point takes the end corner, so no corner is filled
                // twice.
                Place(n, a + (b - a) * static_cast<float>(k) / static_cast<float>(perSide));
                platform::Particle* particle = ParticleAt(n);
                if (!particle || !AdjustParticleSizeForCirumverrence()) continue;
                particle->StartSize =
                    ParticleSize() * (glm::length(b - a) / (static_cast<float>(perSide) * static_cast<float>(sides)));
                particle->Rotation3D = ParticleRotation();
            }
        }
    }
}

void ParticleShapeVisualizer::DescribeFields(platform::FieldList& fields) {
    ParticleFieldVisualizer::DescribeFields(fields);
    fields.Heading("Shape Settings");
    fields.Add("m_pointsPerSide", m_pointsPerSide);
    fields.Add("m_sidesCount", m_sidesCount);
    fields.Heading("Ring Settings");
    fields.Add("m_ringsCount", m_ringsCount);
    fields.Add("m_baseRingRadius", m_baseRingRadius);
    fields.Add("m_ringRadiusDiff", m_ringRadiusDiff);
}

}  // namespace kelno
