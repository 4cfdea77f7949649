/*
 * OnCreate finds the particle system and keeps its main module; OnFrame then writes the start
 * colours through that module.
 */
#include "visualizers/KelnoAudio_ParticleColorVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ParticleColorVisualizer::OnCreate() {
    m_particleSystem =
        FindDrivenComponent<platform::ParticleSystem>(*this, "KelnoAudio_ParticleColorVisualizer", "ParticleSystem");
    // Without a particle system m_main keeps its default state, which the check in OnFrame relies
    // on to skip the work.
    if (platform::ParticleSystem* system = m_particleSystem.Get()) m_main = system->Main();
}

void KelnoAudio_ParticleColorVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    if (!first || !m_main) return;
    // The current range is read first so that only its two colours change. The edits are made on a
    // local variable and need the SetStartColor call below to be written back.
    platform::ParticleColorRange range = m_main.StartColor();
    range.Lower = m_startColor.Evaluate(first->Value);
    range.Upper = m_endColor.Evaluate(first->Value);
    m_main.SetStartColor(range);
}

void KelnoAudio_ParticleColorVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_startColor", m_startColor);
    fields.Add("m_endColor", m_endColor);
    fields.AddReference("m_particleSystem", m_particleSystem);
}

}  // namespace kelno
