#include "visualizers/KelnoAudio_SizeVisualizer.h"

#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_SizeVisualizer::OnCreate() {
    m_spriteRenderer =
        FindDrivenComponent<platform::SpriteRenderer>(*this, "KelnoAudio_SizeVisualizer", "SpriteRenderer");
}

void KelnoAudio_SizeVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::SpriteRenderer* sprite = m_spriteRenderer.Get();
    if (first && sprite) sprite->SetDrawSize(platform::Lerp(m_minSize, m_maxSize, first->Value));
}

}  // namespace kelno
