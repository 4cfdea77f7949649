/*
 * Lays its particles out as a grid, or as the base class's rings in circle mode, and leaves
 * building and snapshots to that base class.
 */
#include "visualizers/multipoint/ParticlePlaneVizualizer.h"

#include "platform/inspect/FieldList.h"

namespace kelno {

void ParticlePlaneVizualizer::LayOut() {
    if (m_circle) {
        LayOutRings(m_baseCircleRadius, glm::length(m_rowDiff));
        return;
    }
    const int points = FieldPoints();
    const int rows = FieldRows();
    for (int n = 0; n < ParticlesCount(); ++n) {
        const float i = static_cast<float>(n % points);
        const float r = static_cast<float>(n / points);
        // Subtracting half the last index centres the grid: 5 points a step of 1 apart run from -2
        // to 2, and 4 run from -1.5 to 1.5.
        Place(n, m_pointDiff * (i - static_cast<float>(points - 1) * 0.5f) +
                     m_rowDiff * (r - static_cast<float>(rows - 1) * 0.5f));
        platform::Particle* particle = ParticleAt(n);
        // n stays below ParticlesCount, so ParticleAt does not give nullptr here.
        particle->StartSize = ParticleSize();
        particle->Rotation3D = ParticleRotation();
    }
}

void ParticlePlaneVizualizer::DescribeFields(platform::FieldList& fields) {
    ParticleFieldVisualizer::DescribeFields(fields);
    fields.Heading("Plane Settings");
    fields.Add("m_depth", m_depth);
    fields.Add("m_pointDiff", m_pointDiff);
    fields.Add("m_rowDiff", m_rowDiff);
    fields.Add("m_circle", m_circle);
    fields.Add("m_baseCircleRadius", m_baseCircleRadius);
}

}  // namespace kelno
