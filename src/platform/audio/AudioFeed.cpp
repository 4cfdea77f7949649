/*
 * Keeps the device's ring filled and works out how far mixing runs ahead of hearing. BeginFrame
 * turns the clock into frames heard, the scene then updates, and Pump tops up the ring; both pass
 * the difference to the mixer as its output delay.
 */
#include "platform/audio/AudioFeed.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace platform {
namespace {

SongClock::Settings ClockSettings(const AudioFeedSettings& settings) {
    SongClock::Settings clock;
    clock.Rate = settings.Rate;
    return clock;
}

}  // namespace

// The ring has room for twice the larger setting: with the defaults, 6144 frames.
AudioFeed::AudioFeed(const AudioFeedSettings& settings)
    : m_settings(settings),
      m_ring(static_cast<std::size_t>(std::max(settings.QueueFrames, settings.BufferFrames) * 2), settings.Channels),
      m_clock(ClockSettings(settings)) {}

void AudioFeed::BeginFrame(AudioMixer& mixer, double now) {
    // The clock's estimate may run past what was mixed; clamping keeps the delay from going
    // negative.
    m_heard = std::clamp(m_clock.FramesAt(now), 0.0, static_cast<double>(m_mixed));
    mixer.SetOutputDelay((static_cast<double>(m_mixed) - m_heard) / m_settings.Rate);
}

void AudioFeed::Pump(AudioMixer& mixer) {
    const auto channels = static_cast<std::size_t>(m_settings.Channels);
    const std::size_t queued = m_ring.Queued();
    const auto target = static_cast<std::size_t>(m_settings.QueueFrames);
    // With the defaults an empty ring needs 3072 frames, mixed as three blocks of 1024.
    std::size_t need = queued < target ? target - queued : 0;
    m_scratch.resize(static_cast<std::size_t>(m_settings.BufferFrames) * channels);
    while (need > 0) {
        const std::size_t chunk = std::min(need, static_cast<std::size_t>(m_settings.BufferFrames));
        mixer.Mix(m_scratch.data(), static_cast<int>(chunk), m_settings.Channels, m_settings.Rate);
        const std::size_t written = m_ring.Write(m_scratch.data(), chunk);
        // Only frames that entered the ring count, as the device reports its progress in ring
        // frames.
        m_mixed += written;
        need -= chunk;
        if (written < chunk) break;
    }
    // Mixing has moved the players on, so the delay is renewed against the same heard position.
    mixer.SetOutputDelay((static_cast<double>(m_mixed) - m_heard) / m_settings.Rate);
}

}  // namespace platform
