#include "visualizers/KelnoAudio_ParticleColorVisualizer.h"

#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ParticleColorVisualizer::OnCreate() {
    m_particleSystem =
        FindDrivenComponent<platform::ParticleSystem>(*this, "KelnoAudio_ParticleColorVisualizer", "ParticleSystem");
    if (platform::ParticleSystem* system = m_particleSystem.Get()) m_main = system->Main();
}

void KelnoAudio_ParticleColorVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    if (!first || !m_main) return;
    platform::ParticleColorRange range = m_main.StartColor();
    range.Lower = m_startColor.Evaluate(first->Value);
    range.Upper = m_endColor.Evaluate(first->Value);
    m_main.SetStartColor(range);
}

}  // namespace kelno
