#pragma once
// Shows the points of the ring with the particles of one particle system: one
// particle per point and per row. Row 0 holds a snapshot of the point values;
// at a fixed interval the snapshot is renewed and every older row takes over
// the values of the row in front of it, so the history scrolls through the
// rows. A particle is lifted from its base position by its value and coloured
// from the colour gradient.
//
// The particles are edited in a working copy and written to the system in one
// bulk write per snapshot (and once when built); between snapshots nothing
// is written. The system's own settings should keep particles where they are
// put (a start lifetime of ParticleSystem::c_forever, no speed, no emission).
// A particle system is added to the object with the field when it has none.
//
// The layouts (rings, grid, polygons) decide the base positions; the field is
// built once, at creation, and later changes of the settings take effect
// only when it is built again.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Vector.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <vector>

namespace kelno {

class ParticleFieldVisualizer : public AdvancedVisualizerBase {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::ParticleSystem>;
    // A system added for the field keeps its particles where the field puts
    // them: they never die, never move, and none are emitted besides the field's.
    static void PrepareRequired(platform::ParticleSystem& system);

    // Seconds between two snapshots.
    float DepthRefreshDelay() const { return m_depthRefreshDelay; }
    void SetDepthRefreshDelay(float seconds) { m_depthRefreshDelay = seconds; }
    // Displacement of a particle per unit of value.
    const platform::Vector3& ValueDiff() const { return m_valueDiff; }
    void SetValueDiff(const platform::Vector3& diff) { m_valueDiff = diff; }
    // The particle size, or the size factor when sizing by the spacing.
    float ParticleSize() const { return m_particleSize; }
    void SetParticleSize(float size) { m_particleSize = size; }
    // Euler angles in degrees given to every particle.
    const platform::Vector3& ParticleRotation() const { return m_particleRotation; }
    void SetParticleRotation(const platform::Vector3& degrees) { m_particleRotation = degrees; }
    bool AdjustParticleSizeForCirumverrence() const { return m_adjustParticleSizeForCirumverrence; }
    void SetAdjustParticleSizeForCirumverrence(bool adjust) { m_adjustParticleSizeForCirumverrence = adjust; }
    // Row 0 is the outermost ring and the history moves inwards.
    bool CircleInwards() const { return m_circleInwards; }
    void SetCircleInwards(bool inwards) { m_circleInwards = inwards; }
    // Extra turn per ring, degrees.
    float RingAngleDiff() const { return m_ringAngleDiff; }
    void SetRingAngleDiff(float degrees) { m_ringAngleDiff = degrees; }

    // The system drawn with; when none is set, the one on this object is taken when the field is built.
    platform::ParticleSystem* ParticleSystem() const { return m_particleSystem.Get(); }
    void SetParticleSystem(platform::ParticleSystem* system) { m_particleSystem = system; }

    float Timer() const { return timer; }
    // Value history, row-major: entry r × PointsCount + i is row r, point i.
    const std::vector<float>& PlaneValues() const { return m_planeValues; }
    // The working copy of the particles and their base positions, same indexing.
    const std::vector<platform::Particle>& Particles() const { return m_particles; }
    const std::vector<platform::Vector3>& BasePositions() const { return m_basePositions; }
    int ParticlesCount() const { return m_particlesCount; }

    // Builds the field: clears the system, emits one particle per point and
    // row, and lays them out.
    void RefreshedPointsCount() override;
    // One snapshot: row 0 takes the point values, older rows the values of
    // the row in front; the particles follow and are written to the system.
    void DepthRefresh();

protected:
    explicit ParticleFieldVisualizer(bool adjustParticleSizeForCirumverrence = false)
        : m_adjustParticleSizeForCirumverrence(adjustParticleSizeForCirumverrence) {}

    // The field needs no element objects: creation goes straight to building it.
    void OnCreate() override;
    void OnFrame() override;

    // The number of rows of this layout.
    virtual int RowsCount() const = 0;
    // Gives every particle its position (through Place) and its size and rotation.
    virtual void LayOut() = 0;

    // Concentric rings: particle n on ring n div P, turned 360 / P × n degrees
    // plus the ring's extra turn about the up axis from the forward axis.
    void LayOutRings(float baseRadius, float radiusStep);
    // Sets the position and base position of particle n; indices outside the field are ignored.
    void Place(int n, const platform::Vector3& position);
    // Particle n of the working copy, or nullptr outside the field.
    platform::Particle* ParticleAt(int n);
    // The points per row and the rows of the field as built.
    int FieldPoints() const { return m_fieldPoints; }
    int FieldRows() const { return m_fieldRows; }

private:
    void ShowValue(int n);

    float m_depthRefreshDelay = 0.0f;
    float timer = 0.0f;
    platform::Vector3 m_valueDiff{0.0f};
    float m_particleSize = 1.0f;
    platform::Vector3 m_particleRotation{0.0f};
    bool m_adjustParticleSizeForCirumverrence;
    bool m_circleInwards = false;
    float m_ringAngleDiff = 0.0f;
    std::vector<float> m_planeValues;
    platform::Ref<platform::ParticleSystem> m_particleSystem;
    std::vector<platform::Particle> m_particles;
    std::vector<platform::Vector3> m_basePositions;
    int m_particlesCount = 0;
    int m_fieldPoints = 0;
    int m_fieldRows = 0;
};

}  // namespace kelno
