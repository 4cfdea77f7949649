/*
 * OnCreate finds the particle system and keeps its emission module; OnFrame then writes a blended
 * rate through that module.
 */
#include "visualizers/KelnoAudio_ParticleEmmisionVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ParticleEmmisionVisualizer::OnCreate() {
    m_particleSystem =
        FindDrivenComponent<platform::ParticleSystem>(*this, "KelnoAudio_ParticleEmmisionVisualizer", "ParticleSystem");
    if (platform::ParticleSystem* system = m_particleSystem.Get()) m_emmision = system->Emission();
}

void KelnoAudio_ParticleEmmisionVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    // With no event the last rate stays set, so emission goes on at that rate rather than
    // stopping.
    if (!first || !m_emmision) return;
    // The integer limits are cast to float before the blend, so fractions survive: 0 and 5 at 0.5
    // give 2.5. Both limits start at 0, which sets a rate of 0.
    m_emmision.SetRateOverTime(
        platform::Lerp(static_cast<float>(m_minEmmision), static_cast<float>(m_maxEmisison), first->Value));
}

void KelnoAudio_ParticleEmmisionVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_minEmmision", m_minEmmision);
    fields.Add("m_maxEmisison", m_maxEmisison);
    fields.AddReference("m_particleSystem", m_particleSystem);
}

}  // namespace kelno
