#pragma once
// Sets the emission rate over time of the particle system on its object
// between two rates (particles per second) by the first normalized value of
// the window; the rate is not rounded. The particle system is not added when
// missing: the component then drives nothing.
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <cstdint>

namespace kelno {

class KelnoAudio_ParticleEmmisionVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    std::int32_t MinEmmision() const { return m_minEmmision; }
    void SetMinEmmision(std::int32_t perSecond) { m_minEmmision = perSecond; }
    std::int32_t MaxEmisison() const { return m_maxEmisison; }
    void SetMaxEmisison(std::int32_t perSecond) { m_maxEmisison = perSecond; }

    platform::ParticleSystem* ParticleSystem() const { return m_particleSystem.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::int32_t m_minEmmision = 0;
    std::int32_t m_maxEmisison = 0;
    platform::Ref<platform::ParticleSystem> m_particleSystem;
    platform::ParticleEmissionModule m_emmision;
};

}  // namespace kelno
