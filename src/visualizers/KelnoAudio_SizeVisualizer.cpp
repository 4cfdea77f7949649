/*
 * Blends width and height by the window's first normalized value each frame, on the sprite looked
 * up at creation: with sizes (1, 1) and (3, 2), a value of 0.5 gives (2, 1.5).
 */
#include "visualizers/KelnoAudio_SizeVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/DrivenComponent.h"

namespace kelno {

void KelnoAudio_SizeVisualizer::OnCreate() {
    m_spriteRenderer =
        FindDrivenComponent<platform::SpriteRenderer>(*this, "KelnoAudio_SizeVisualizer", "SpriteRenderer");
}

void KelnoAudio_SizeVisualizer::OnFrame() {
    const KelnoDataCell* first = FirstEvent(NormalizedEvents());
    platform::SpriteRenderer* sprite = m_spriteRenderer.Get();
    // Without an event the sprite keeps the size it was last given.
    if (first && sprite) sprite->SetDrawSize(platform::Lerp(m_minSize, m_maxSize, first->Value));
}

void KelnoAudio_SizeVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddReference("m_spriteRenderer", m_spriteRenderer);
    fields.Add("m_minSize", m_minSize);
    fields.Add("m_maxSize", m_maxSize);
}

}  // namespace kelno
