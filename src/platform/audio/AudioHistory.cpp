#include "platform/audio/AudioHistory.h"

#include <algorithm>

namespace platform {

void AudioHistory::Reset() {
    if (m_samples.empty()) m_samples.assign(c_frames, 0.0f);
    m_pushed = 0;
}

void AudioHistory::Copy(float* out, std::size_t count, std::size_t skip) const {
    // Frame i of the copy is pushed frame (m_pushed - skip - count + i), when that is held.
    const std::uint64_t end = m_pushed > skip ? m_pushed - skip : 0;
    const std::uint64_t oldestHeld = m_pushed > c_frames ? m_pushed - c_frames : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t back = count - i;
        const bool held = !m_samples.empty() && end >= back && end - back >= oldestHeld;
        out[i] = held ? m_samples[static_cast<std::size_t>(end - back) & c_mask] : 0.0f;
    }
}

}  // namespace platform
