#pragma once
// Sets the start colour range of new particles of the particle system on its
// object: the lower colour from one gradient and the upper colour from
// another, both at the first normalized value of the window. The range keeps
// its mode, which decides how a particle picks its colour inside it. The
// particle system is not added when missing: the component then drives
// nothing.
#include "platform/core/Ref.h"
#include "platform/math/Gradient.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_ParticleColorVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Gradient& StartColor() const { return m_startColor; }
    void SetStartColor(platform::Gradient gradient) { m_startColor = std::move(gradient); }
    const platform::Gradient& EndColor() const { return m_endColor; }
    void SetEndColor(platform::Gradient gradient) { m_endColor = std::move(gradient); }

    platform::ParticleSystem* ParticleSystem() const { return m_particleSystem.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Gradient m_startColor;
    platform::Gradient m_endColor;
    platform::Ref<platform::ParticleSystem> m_particleSystem;
    platform::ParticleMainModule m_main;
};

}  // namespace kelno
