/*
 * Finds the sprite renderer once at creation, then each frame tints it from the window's first
 * value.
 */
#include "visualizers/KelnoAudio_ColorVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/ColorListStepping.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_ColorVisualizer::OnCreate() {
    m_spriteRenderer =
        FindDrivenComponent<platform::SpriteRenderer>(*this, "KelnoAudio_ColorVisualizer", "SpriteRenderer");
}

void KelnoAudio_ColorVisualizer::OnFrame() {
    platform::Color color;
    // An empty window leaves the sprite's last colour standing. With three colours a raw 2.25
    // blends the third a quarter of the way to the first.
    if (!StepColorListByWindow(*this, m_colors, m_useNormalizedEvents, color)) return;
    if (platform::SpriteRenderer* sprite = m_spriteRenderer.Get()) sprite->SetColor(color);
}

void KelnoAudio_ColorVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddReference("m_spriteRenderer", m_spriteRenderer);
    fields.AddEach("m_colors", m_colors);
    fields.Add("m_useNormalizedEvents", m_useNormalizedEvents);
}

}  // namespace kelno
