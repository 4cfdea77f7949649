/*
 * Turns the feed's current cells and raw bands into the points of two lines each frame, using one
 * point buffer for both in turn.
 */
#include "scenes/ShowcaseSpectrumLine.h"

namespace kelno {
using namespace platform;

void ShowcaseSpectrumLine::Configure(EqualizerFeed* feed, LineRenderer* stream, LineRenderer* raw,
                                     const Vector2& size) {
    m_feed = feed;
    m_stream = stream;
    m_raw = raw;
    m_size = size;
}

void ShowcaseSpectrumLine::OnFrame() {
    const EqualizerFeed* feed = m_feed.Get();
    if (!feed) return;
    // Each line is optional, and without an output this one keeps its last points.
    if (LineRenderer* line = m_stream.Get(); line && feed->ScriptableOutput()) {
        m_points.clear();
        for (const KelnoDataCell& cell : feed->ScriptableOutput()->NormalizedEvents())
            m_points.emplace_back((cell.Value - 0.5f) * m_size.x, cell.SecondaryValue * m_size.y, 0.0f);
        line->SetPositions(m_points);
    }
    if (LineRenderer* line = m_raw.Get()) {
        const std::vector<float>& bands = feed->Samples();
        m_points.clear();
        for (size_t k = 0; k < bands.size(); ++k) {
            const float position = (static_cast<float>(k) + 0.5f) / static_cast<float>(bands.size());
            m_points.emplace_back((position - 0.5f) * m_size.x, bands[k] * m_size.y, 0.0f);
        }
        line->SetPositions(m_points);
    }
}

}  // namespace kelno
