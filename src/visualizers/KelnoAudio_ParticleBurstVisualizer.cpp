/*
 * Checks each frame whether the window holds an event and, if so, has the particle system found in
 * OnCreate emit a fixed count.
 */
#include "visualizers/KelnoAudio_ParticleBurstVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ParticleBurstVisualizer::OnCreate() {
    m_particleSystem =
        FindDrivenComponent<platform::ParticleSystem>(*this, "KelnoAudio_ParticleBurstVisualizer", "ParticleSystem");
}

void KelnoAudio_ParticleBurstVisualizer::OnFrame() {
    const bool any = FirstEvent(NormalizedEvents()) != nullptr;
    // The count is per frame, not per event: with 5 set, a window of three events emits 5, and the
    // next frame with an event emits 5 more.
    if (platform::ParticleSystem* system = m_particleSystem.Get(); any && system) system->Emit(m_burstAmmount);
}

void KelnoAudio_ParticleBurstVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_burstAmmount", m_burstAmmount);
    fields.AddReference("m_particleSystem", m_particleSystem);
}

}  // namespace kelno
