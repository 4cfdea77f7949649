#pragma once
// A decoded sound: interleaved float PCM at its own sample rate. A clip may be
// loaded for its length only (level lists, track building); its samples are
// decoded when it is about to play.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    // A clip known by its length only, not decoded.
    AudioClip(std::string name, int frequency, int channels, std::size_t frames);

    const std::string& Name() const { return m_name; }
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }
    std::size_t Frames() const { return m_frames; }
    // Length in seconds.
    float Length() const {
        return m_frequency > 0 ? static_cast<float>(static_cast<double>(m_frames) / m_frequency) : 0.0f;
    }

    bool Decoded() const { return !m_samples.empty() || m_frames == 0; }
    const std::vector<float>& Samples() const { return m_samples; }
    void SetSamples(std::vector<float> samples);
    // One sample of one channel; 0 outside the clip or when not decoded.
    float Sample(std::size_t frame, int channel) const {
        std::size_t index = frame * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel);
        return index < m_samples.size() ? m_samples[index] : 0.0f;
    }

private:
    std::string m_name;
    int m_frequency;
    int m_channels;
    std::size_t m_frames;
    std::vector<float> m_samples;
};

}  // namespace platform
