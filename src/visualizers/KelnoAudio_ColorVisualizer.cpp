#include "visualizers/KelnoAudio_ColorVisualizer.h"

#include "visualizers/ColorListStepping.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ColorVisualizer::OnCreate() {
    m_spriteRenderer =
        FindDrivenComponent<platform::SpriteRenderer>(*this, "KelnoAudio_ColorVisualizer", "SpriteRenderer");
}

void KelnoAudio_ColorVisualizer::OnFrame() {
    platform::Color color;
    if (!StepColorListByWindow(*this, m_colors, m_useNormalizedEvents, color)) return;
    if (platform::SpriteRenderer* sprite = m_spriteRenderer.Get()) sprite->SetColor(color);
}

}  // namespace kelno
