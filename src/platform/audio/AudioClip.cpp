#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace platform {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : m_name(std::move(name)),
      m_frequency(frequency),
      m_channels(std::max(1, channels)),
      m_frames(samples.size() / static_cast<std::size_t>(std::max(1, channels))),
      m_samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::size_t frames)
    : m_name(std::move(name)), m_frequency(frequency), m_channels(std::max(1, channels)), m_frames(frames) {}

void AudioClip::SetSamples(std::vector<float> samples) {
    m_frames = samples.size() / static_cast<std::size_t>(m_channels);
    m_samples = std::move(samples);
}

}  // namespace platform
