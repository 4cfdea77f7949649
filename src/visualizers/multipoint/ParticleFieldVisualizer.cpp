/*
 * Builds and updates a field of particles kept in flat arrays that share one index, n = row ×
 * points + i. A build fixes the field's size, sizes the arrays, has the derived class fill them
 * through LayOut and writes the result to the system. Each snapshot then derives positions and
 * colours from the stored values and base positions. The loops use the size fixed by the build,
 * not the current settings, so a count changed in between cannot lead them outside the arrays.
 */
#include "visualizers/multipoint/ParticleFieldVisualizer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"

#include <cstdint>
#include <limits>

namespace kelno {

void ParticleFieldVisualizer::PrepareRequired(platform::ParticleSystem& system) {
    system.Main().SetStartLifetime(platform::ParticleSystem::c_forever);
    system.Main().SetStartSpeed(0.0f);
    system.Emission().SetRateOverTime(0.0f);
}

void ParticleFieldVisualizer::OnCreate() { RefreshedPointsCount(); }

void ParticleFieldVisualizer::RefreshedPointsCount() {
    if (!m_particleSystem) m_particleSystem = Owner().GetComponent<platform::ParticleSystem>();
    platform::ParticleSystem* system = m_particleSystem.Get();
    if (system) system->Clear();

    // Negative counts become 0, and 64-bit factors keep the product exact: 65536 points by 65536
    // rows is 4294967296, which would overflow an int.
    const std::int64_t points = std::max(PointsCount(), 0);
    const std::int64_t rows = std::max(RowsCount(), 0);
    if (points * rows > std::numeric_limits<int>::max()) {
        platform::Log::Error("{}: a particle field of {} points by {} rows is too large; it shows nothing",
                             Owner().Name(), points, rows);
        m_fieldPoints = m_fieldRows = 0;
    } else {
        m_fieldPoints = static_cast<int>(points);
        m_fieldRows = static_cast<int>(rows);
    }
    // Cannot overflow: either the product passed the check above or both factors are 0.
    m_particlesCount = m_fieldPoints * m_fieldRows;
    const std::size_t count = static_cast<std::size_t>(m_particlesCount);

    if (system) {
        system->Main().SetMaxParticles(m_particlesCount);
        system->Emit(m_particlesCount);
        system->GetParticles(m_particles);
    }
    // Without a system (or should it emit fewer) the working copy still
    // covers the whole field, so every index below stays inside it.
    m_particles.resize(count);

    // Both arrays need their full size before LayOut runs, because Place writes into them by
    // index.
    m_planeValues.assign(count, 0.0f);
    m_basePositions.assign(count, platform::Vector3(0.0f));
    LayOut();
    // Written once the layout is done, so the field stands in place from the
    // start rather than from the first snapshot.
    if (system) system->SetParticles(m_particles);
}

void ParticleFieldVisualizer::LayOutRings(float baseRadius, float radiusStep) {
    const int points = m_fieldPoints;
    const int rows = m_fieldRows;
    for (int n = 0; n < m_particlesCount; ++n) {
        // The loop runs only when there are particles, so points is not 0 here.
        int ring = n / points;
        // Only the placement is flipped, the values stay stored by row: with 4 rows, row 0 stands
        // on ring 3 and row 3 on ring 0. The radius and the extra turn below both follow the
        // flipped number.
        if (m_circleInwards) ring = rows - 1 - ring;
        // Using n rather than its place within the ring only adds whole turns: with 8 points, n =
        // 8 gives 360 degrees, the same direction as n = 0.
        const float angle =
            360.0f / static_cast<float>(points) * static_cast<float>(n) + m_ringAngleDiff * static_cast<float>(ring);
        const platform::Vector3 position = platform::AngleAxis(angle, platform::Vector3(0, 1, 0)) *
                                           platform::Vector3(0, 0, 1) *
                                           (baseRadius + radiusStep * static_cast<float>(ring));
        Place(n, position);
        platform::Particle& particle = m_particles[static_cast<std::size_t>(n)];
        particle.Rotation3D = m_particleRotation;
        // The length of the position is the ring's radius, so the adjusted size is the arc between
        // neighbours times the size factor: radius 2 with 8 points gives about 1.57 ×
        // m_particleSize.
        particle.StartSize =
            m_adjustParticleSizeForCirumverrence
                ? m_particleSize * (2.0f * glm::length(position) * platform::c_pi / static_cast<float>(points))
                : m_particleSize;
    }
}

void ParticleFieldVisualizer::Place(int n, const platform::Vector3& position) {
    if (n < 0 || n >= m_particlesCount) return;
    m_particles[static_cast<std::size_t>(n)].Position = position;
    m_basePositions[static_cast<std::size_t>(n)] = position;
}

platform::Particle* ParticleFieldVisualizer::ParticleAt(int n) {
    return n >= 0 && n < m_particlesCount ? &m_particles[static_cast<std::size_t>(n)] : nullptr;
}

void ParticleFieldVisualizer::OnFrame() {
    const float delta = Time().DeltaTime();
    UpdateVisualizer(delta);
    timer += delta;
    if (timer > m_depthRefreshDelay) {
        // Taking off one delay instead of setting 0 carries the excess over: with a delay of 0.1,
        // a timer of 0.13 goes on from 0.03. A frame takes at most one snapshot, however long it
        // was.
        timer -= m_depthRefreshDelay;
        DepthRefresh();
    }
}

// Starts from the base position each time, so displacements do not add up over snapshots. The
// index is not checked; callers must keep it inside the field.
void ParticleFieldVisualizer::ShowValue(int n) {
    const std::size_t at = static_cast<std::size_t>(n);
    m_particles[at].Position = m_basePositions[at] + m_valueDiff * m_planeValues[at];
    m_particles[at].StartColor = platform::ToColor32(ColorGradient().Evaluate(m_planeValues[at]));
}

void ParticleFieldVisualizer::DepthRefresh() {
    const int points = m_fieldPoints;
    // A field of 8 points and 0 rows has empty arrays, yet the loop over the points would still
    // run 8 times and write outside them.
    if (m_particlesCount == 0) return;
    for (int i = 0; i < points; ++i) {
        m_planeValues[static_cast<std::size_t>(i)] = PointValue(i);
        ShowValue(i);
    }
    // Going from the last row down lets row 3 copy row 2 before row 2 takes over row 1. Going up
    // would spread one row's values through the whole field in a single snapshot.
    for (int r = m_fieldRows - 1; r >= 1; --r) {
        for (int i = 0; i < points; ++i) {
            const int n = r * points + i;
            m_planeValues[static_cast<std::size_t>(n)] = m_planeValues[static_cast<std::size_t>(n - points)];
            ShowValue(n);
        }
    }
    // Without a system the values and the working copy have still been brought up to date; just
    // the write is left out.
    if (platform::ParticleSystem* system = m_particleSystem.Get()) system->SetParticles(m_particles);
}

void ParticleFieldVisualizer::DescribeFields(platform::FieldList& fields) {
    AdvancedVisualizerBase::DescribeFields(fields);
    fields.Heading("Particles Settings");
    fields.Add("m_depthRefreshDelay", m_depthRefreshDelay);
    fields.Add("m_valueDiff", m_valueDiff);
    fields.Add("m_particleSize", m_particleSize);
    fields.Add("m_particleRotation", m_particleRotation);
    fields.Add("m_adjustParticleSizeForCirumverrence", m_adjustParticleSizeForCirumverrence);
    fields.Add("m_circleInwards", m_circleInwards);
    fields.Add("m_ringAngleDiff", m_ringAngleDiff);
    fields.AddReference("m_particleSystem", m_particleSystem);
}

}  // namespace kelno
