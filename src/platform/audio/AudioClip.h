#pragma once
// A sound at its own sample rate, held one of two ways: decoded whole, as
// interleaved float PCM (short sounds made in code: clicks, the metronome),
// or streamed, as a way to open a decoder on its file (songs: each player
// decodes a window around its position, so memory does not grow with the
// song's length). A clip known by its length alone plays as silence.
#include "platform/audio/AudioStreamDecoder.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    // Two hours: past any song, and a bound on what a damaged header can make a decoder hold in memory.
    static constexpr double c_maxSeconds = 2.0 * 60.0 * 60.0;
    // The problem a clip longer than c_maxSeconds is refused with.
    static std::string TooLong(double seconds);

    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    // A clip known by its length only.
    AudioClip(std::string name, int frequency, int channels, std::size_t frames);
    // A clip streamed from its file: `open` gives a decoder at the clip's first frame.
    AudioClip(std::string name, int frequency, int channels, std::size_t frames, AudioStreamOpener open);

    const std::string& Name() const { return m_name; }
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }
    std::size_t Frames() const { return m_frames; }
    // Length in seconds.
    float Length() const {
        return m_frequency > 0 ? static_cast<float>(static_cast<double>(m_frames) / m_frequency) : 0.0f;
    }

    bool Streamed() const { return static_cast<bool>(m_open); }
    // A new decoder on the clip's file, at its first frame (never null); or why
    // not, when the clip is not streamed or its file cannot be opened any more.
    Result<std::unique_ptr<AudioStreamDecoder>> OpenStream() const;
    // Whether it has sound to play: its samples, or a file to stream from.
    bool Audible() const { return m_frames > 0 && (Streamed() || !m_samples.empty()); }

    // The samples held in memory (none for a streamed clip).
    bool Decoded() const { return !m_samples.empty() || m_frames == 0; }
    const std::vector<float>& Samples() const { return m_samples; }
    // One frame's samples in memory; null outside the clip or when none are held.
    const float* Frame(std::size_t frame) const {
        return frame < m_frames && !m_samples.empty() ? &m_samples[frame * static_cast<std::size_t>(m_channels)]
                                                      : nullptr;
    }
    // One sample of one channel; 0 outside the clip or when not held.
    float Sample(std::size_t frame, int channel) const {
        const float* samples = Frame(frame);
        return samples ? samples[channel] : 0.0f;
    }

private:
    std::string m_name;
    int m_frequency;
    int m_channels;
    std::size_t m_frames;
    std::vector<float> m_samples;
    AudioStreamOpener m_open;
};

}  // namespace platform
