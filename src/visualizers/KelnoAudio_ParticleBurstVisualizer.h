#pragma once
// Emits a burst of particles from the particle system on its object in every
// frame whose window holds an event; how many events, and their values, play
// no part. The particle system is not added when missing: the component then
// drives nothing.
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <cstdint>

namespace kelno {

class KelnoAudio_ParticleBurstVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    std::int32_t BurstAmmount() const { return m_burstAmmount; }
    void SetBurstAmmount(std::int32_t count) { m_burstAmmount = count; }

    platform::ParticleSystem* ParticleSystem() const { return m_particleSystem.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::int32_t m_burstAmmount = 1;
    platform::Ref<platform::ParticleSystem> m_particleSystem;
};

}  // namespace kelno
