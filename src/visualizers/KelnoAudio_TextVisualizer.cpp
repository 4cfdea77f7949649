/*
 * Joins the window's events into one string each frame and hands it to the label found at
 * creation; values 0.25 and 1 become "0.25 1 ", trailing space included.
 */
#include "visualizers/KelnoAudio_TextVisualizer.h"

#include "platform/inspect/FieldList.h"
#include "visualizers/DrivenComponent.h"

#include <fmt/format.h>

namespace kelno {

std::string KelnoAudio_TextVisualizer::EventText(const KelnoDataCell& event) { return fmt::format("{}", event.Value); }

void KelnoAudio_TextVisualizer::OnCreate() {
    m_textMesh = FindDrivenComponent<platform::WorldLabel>(*this, "KelnoAudio_TextVisualizer", "WorldLabel");
}

void KelnoAudio_TextVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    platform::WorldLabel* label = m_textMesh.Get();
    // Checked first so that no text is built when nothing can show it.
    if (!label) return;
    std::string text;
    if (window)
        for (const KelnoDataCell& event : *window) {
            text += EventText(event);
            text += ' ';
        }
    // Also reached with no events, which clears the text of the frame before.
    label->SetText(std::move(text));
}

void KelnoAudio_TextVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddReference("m_textMesh", m_textMesh);
}

}  // namespace kelno
