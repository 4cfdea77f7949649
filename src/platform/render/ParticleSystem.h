#pragma once
// A particle system: a plain array of live particles that the renderer draws
// as billboards, a simulation step per frame (lifetime, velocity, emission
// over time) and emission on demand.
//
// The particles are plain records so that whole fields of them can be read,
// edited in place by their owner and written back in one call; the system
// never keeps pointers into them. Positions are in the system object's local
// space unless the simulation space says world.
//
// Particles that stay where they are put: a start lifetime of c_forever, a
// start speed of 0 and no emission over time. The defaults keep particles
// still and emit nothing by themselves; particles live five seconds.
//
// Settings come in two groups, reached through handles (Main(), Emission())
// that a component may keep: a handle reads as empty once its system is gone,
// and then ignores writes and reads defaults.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <limits>
#include <vector>

namespace platform {

struct Particle {
    Vector3 Position{0.0f};
    Vector3 Velocity{0.0f};    // units per second, in the simulation space
    Vector3 Rotation3D{0.0f};  // Euler angles, degrees
    float StartSize = 1.0f;    // edge of the billboard, world units
    Color32 StartColor{255, 255, 255, 255};
    float RemainingLifetime = 0.0f;  // seconds; the particle dies when it reaches 0
    float StartLifetime = 0.0f;
};

enum class eParticleColorMode {
    Constant,                // every particle gets the lower colour
    RandomBetweenTwoColors,  // a uniform blend of the lower and upper colours, per particle
};

// The start colour of new particles: a mode and two colours.
struct ParticleColorRange {
    eParticleColorMode Mode = eParticleColorMode::Constant;
    Color Lower = Color::White();
    Color Upper = Color::White();

    friend bool operator==(const ParticleColorRange&, const ParticleColorRange&) = default;
};

enum class eParticleSimulationSpace { Local, World };

class ParticleSystem;

// Start values of new particles, the particle limit and the simulation space.
class ParticleMainModule {
public:
    ParticleMainModule() = default;
    explicit ParticleMainModule(ParticleSystem& system) : m_system(system) {}
    explicit operator bool() const { return static_cast<bool>(m_system); }

    ParticleColorRange StartColor() const;
    void SetStartColor(const ParticleColorRange& range);
    float StartLifetime() const;
    void SetStartLifetime(float seconds);
    float StartSpeed() const;
    void SetStartSpeed(float unitsPerSecond);
    float StartSize() const;
    void SetStartSize(float size);
    Vector3 StartRotation3D() const;
    void SetStartRotation3D(const Vector3& degrees);
    // At most this many live particles; lowering it removes the newest at once.
    int MaxParticles() const;
    void SetMaxParticles(int count);
    eParticleSimulationSpace SimulationSpace() const;
    void SetSimulationSpace(eParticleSimulationSpace space);

private:
    Ref<ParticleSystem> m_system;
};

// Emission over time and the shape new particles start in.
class ParticleEmissionModule {
public:
    ParticleEmissionModule() = default;
    explicit ParticleEmissionModule(ParticleSystem& system) : m_system(system) {}
    explicit operator bool() const { return static_cast<bool>(m_system); }

    // Particles per second; 0 or less (or not a number) emits nothing.
    float RateOverTime() const;
    void SetRateOverTime(float perSecond);
    // New particles start at a random point inside a sphere of this radius
    // (0: at the centre) and move away from the centre at the start speed.
    float ShapeRadius() const;
    void SetShapeRadius(float radius);

private:
    Ref<ParticleSystem> m_system;
};

class ParticleSystem : public Behaviour {
public:
    static constexpr float c_forever = std::numeric_limits<float>::infinity();

    ParticleMainModule Main() { return ParticleMainModule(*this); }
    ParticleEmissionModule Emission() { return ParticleEmissionModule(*this); }

    // Emits up to `count` particles at once (fewer when the limit is reached,
    // none for 0 or less); returns how many it emitted.
    int Emit(int count);
    // Removes every live particle.
    void Clear();

    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    // The live particles, for drawing and reading.
    const std::vector<Particle>& Particles() const { return m_particles; }
    // Copies the live particles into `out` (resized to fit); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    // The live particles become these records, up to the particle limit.
    void SetParticles(const std::vector<Particle>& particles);
    void SetParticles(const Particle* particles, int count);

    // One simulation step: ages and moves the particles, drops the dead ones
    // and emits what the rate over time makes due. The every-frame hook runs
    // it with the scaled frame time.
    void Simulate(float deltaTime);

protected:
    void OnFrame() override;
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class ParticleMainModule;
    friend class ParticleEmissionModule;

    struct MainSettings {
        ParticleColorRange StartColor;
        float StartLifetime = 5.0f;
        float StartSpeed = 0.0f;
        float StartSize = 1.0f;
        Vector3 StartRotation3D{0.0f};
        int MaxParticles = 1000;
        eParticleSimulationSpace SimulationSpace = eParticleSimulationSpace::Local;
    };
    struct EmissionSettings {
        float RateOverTime = 0.0f;
        float ShapeRadius = 0.0f;
    };

    void SetMaxParticles(int count);
    Particle NewParticle() const;

    MainSettings m_main;
    EmissionSettings m_emission;
    std::vector<Particle> m_particles;
    // Fraction of a particle the rate over time has made due but not yet emitted.
    double m_emissionDue = 0.0;
};

}  // namespace platform
