/*
 * Ages, moves, drops and emits particles, and forwards the settings handles to the system they
 * point at. OnFrame hands the frame time to Simulate, which updates m_particles and ends in Emit,
 * which appends records made by NewParticle. Start values are read when a particle is born, so
 * changing them leaves live particles as they are, whereas a lower particle limit acts at once.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

ParticleColorRange ParticleMainModule::StartColor() const {
    return m_system ? m_system->m_main.StartColor : ParticleColorRange{};
}
void ParticleMainModule::SetStartColor(const ParticleColorRange& range) {
    if (m_system) m_system->m_main.StartColor = range;
}
// Without a system the handle reads 0, not the 5 seconds a new system starts with; likewise the
// size reads 0 rather than 1 and the limit 0 rather than 1000.
float ParticleMainModule::StartLifetime() const { return m_system ? m_system->m_main.StartLifetime : 0.0f; }
void ParticleMainModule::SetStartLifetime(float seconds) {
    if (m_system) m_system->m_main.StartLifetime = seconds;
}
float ParticleMainModule::StartSpeed() const { return m_system ? m_system->m_main.StartSpeed : 0.0f; }
void ParticleMainModule::SetStartSpeed(float unitsPerSecond) {
    if (m_system) m_system->m_main.StartSpeed = unitsPerSecond;
}
float ParticleMainModule::StartSize() const { return m_system ? m_system->m_main.StartSize : 0.0f; }
void ParticleMainModule::SetStartSize(float size) {
    if (m_system) m_system->m_main.StartSize = size;
}
Vector3 ParticleMainModule::StartRotation3D() const {
    return m_system ? m_system->m_main.StartRotation3D : Vector3(0.0f);
}
void ParticleMainModule::SetStartRotation3D(const Vector3& degrees) {
    if (m_system) m_system->m_main.StartRotation3D = degrees;
}
int ParticleMainModule::MaxParticles() const { return m_system ? m_system->m_main.MaxParticles : 0; }
void ParticleMainModule::SetMaxParticles(int count) {
    // Goes through the system because a lower limit must also cut the live array.
    if (m_system) m_system->SetMaxParticles(count);
}
eParticleSimulationSpace ParticleMainModule::SimulationSpace() const {
    return m_system ? m_system->m_main.SimulationSpace : eParticleSimulationSpace::Local;
}
void ParticleMainModule::SetSimulationSpace(eParticleSimulationSpace space) {
    // Positions and velocities of live particles keep their numbers; nothing converts them to the
    // other space.
    if (m_system) m_system->m_main.SimulationSpace = space;
}

float ParticleEmissionModule::RateOverTime() const { return m_system ? m_system->m_emission.RateOverTime : 0.0f; }
void ParticleEmissionModule::SetRateOverTime(float perSecond) {
    if (m_system) m_system->m_emission.RateOverTime = perSecond;
}
float ParticleEmissionModule::ShapeRadius() const { return m_system ? m_system->m_emission.ShapeRadius : 0.0f; }
void ParticleEmissionModule::SetShapeRadius(float radius) {
    if (m_system) m_system->m_emission.ShapeRadius = radius;
}

void ParticleSystem::SetMaxParticles(int count) {
    m_main.MaxParticles = std::max(count, 0);
    // Emit appends, so cutting the end removes the newest: with 1000 live and a limit of 300,
    // indices 0 to 299 stay.
    if (ParticleCount() > m_main.MaxParticles) m_particles.resize(static_cast<std::size_t>(m_main.MaxParticles));
}

Particle ParticleSystem::NewParticle() const {
    Particle particle;
    // Random numbers are drawn only for what varies, so a still system leaves
    // the shared sequence alone.
    if (m_emission.ShapeRadius > 0.0f) particle.Position = Random::InsideUnitSphere() * m_emission.ShapeRadius;
    if (m_main.StartSpeed != 0.0f) {
        // Position is still relative to the centre here, so it doubles as the outward direction.
        // Within about 1e-6 of the centre it is too short to normalize, and a random direction
        // takes its place.
        const Vector3 direction = glm::dot(particle.Position, particle.Position) > 1e-12f
                                      ? glm::normalize(particle.Position)
                                      : Random::OnUnitSphere();
        particle.Velocity = direction * m_main.StartSpeed;
    }
    // Has to follow the velocity, which needs the offset from the centre.
    if (m_main.SimulationSpace == eParticleSimulationSpace::World) particle.Position += GetTransform().Position();
    particle.Rotation3D = m_main.StartRotation3D;
    particle.StartSize = m_main.StartSize;
    const ParticleColorRange& range = m_main.StartColor;
    // One random number blends the whole colour, so black and white give greys.
    particle.StartColor = ToColor32(range.Mode == eParticleColorMode::RandomBetweenTwoColors
                                        ? Lerp(range.Lower, range.Upper, Random::Value())
                                        : range.Lower);
    particle.StartLifetime = m_main.StartLifetime;
    particle.RemainingLifetime = m_main.StartLifetime;
    return particle;
}

int ParticleSystem::Emit(int count) {
    const int room = m_main.MaxParticles - ParticleCount();
    // With a limit of 1000 and 990 live, asking for 25 emits 10.
    const int emitted = std::clamp(count, 0, std::max(room, 0));
    m_particles.reserve(m_particles.size() + static_cast<std::size_t>(emitted));
    for (int i = 0; i < emitted; ++i) m_particles.push_back(NewParticle());
    return emitted;
}

void ParticleSystem::Clear() { m_particles.clear(); }

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = m_particles;
    return ParticleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    // Capped at the largest int, so a huge size cannot turn negative in the cast.
    SetParticles(particles.data(), static_cast<int>(std::min<std::size_t>(particles.size(), 0x7fffffff)));
}

void ParticleSystem::SetParticles(const Particle* particles, int count) {
    // A null pointer counts as an empty array and clears the system.
    const int kept = particles ? std::clamp(count, 0, m_main.MaxParticles) : 0;
    m_particles.assign(particles, particles + kept);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Not a number or negative: time stands still, nothing ages or moves.
    if (!(deltaTime > 0.0f)) return;
    for (Particle& particle : m_particles) {
        // An infinite lifetime stays infinite after the subtraction, which is how c_forever works.
        particle.RemainingLifetime -= deltaTime;
        particle.Position += particle.Velocity * deltaTime;
    }
    // Runs before emission, so the dead make room in the same step. The negated test also drops a
    // lifetime that is not a number.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& particle) { return !(particle.RemainingLifetime > 0.0f); }),
                      m_particles.end());

    const float rate = m_emission.RateOverTime;
    if (!(rate > 0.0f)) return;
    const int room = std::max(m_main.MaxParticles - ParticleCount(), 0);
    // At 10 per second and steps of 0.0625 s, the first step makes 0.625 due and emits none; the
    // second reaches 1.25, emits one and carries 0.25.
    double due = m_emissionDue + static_cast<double>(rate) * deltaTime;
    // An endless rate fills the room there is; otherwise infinity minus infinity would leave the
    // carry not a number.
    if (!std::isfinite(due)) due = room;
    // Stays a double until it has been compared with the room, because a high rate can exceed an
    // int.
    const double whole = std::floor(due);
    m_emissionDue = due - whole;
    // What finds no room is dropped rather than saved up for later.
    Emit(whole >= room ? room : static_cast<int>(whole));
}

void ParticleSystem::OnFrame() { Simulate(Time().DeltaTime()); }

}  // namespace platform
