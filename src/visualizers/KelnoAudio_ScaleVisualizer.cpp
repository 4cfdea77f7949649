#include "visualizers/KelnoAudio_ScaleVisualizer.h"

#include "platform/core/Transform.h"

namespace kelno {

void KelnoAudio_ScaleVisualizer::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window || window->empty()) return;
    GetTransform().SetLocalScale(platform::Lerp(m_minScale, m_maxScale, window->front().Value));
}

}  // namespace kelno
