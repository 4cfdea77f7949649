/*
 * Builds clips in their three forms and opens decoders for streamed ones. Each constructor fills
 * the same format fields, and whether samples or an opener is set decides how the clip later
 * plays.
 */
#include "platform/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

std::string AudioClip::TooLong(double seconds) {
    return fmt::format("the clip lasts {:.0f} s, longer than the {:.0f} s a clip may", seconds, c_maxSeconds);
}

// The frame count is taken before the samples are moved away, which rests on m_frames being
// declared before m_samples. A partial last frame is not counted: 7 samples in 2 channels make 3
// frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : m_name(std::move(name)),
      m_frequency(frequency),
      m_channels(std::max(1, channels)),
      m_frames(samples.size() / static_cast<std::size_t>(std::max(1, channels))),
      m_samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::size_t frames)
    : m_name(std::move(name)), m_frequency(frequency), m_channels(std::max(1, channels)), m_frames(frames) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::size_t frames, AudioStreamOpener open)
    : m_name(std::move(name)),
      m_frequency(frequency),
      m_channels(std::max(1, channels)),
      m_frames(frames),
      m_open(std::move(open)) {}

Result<std::unique_ptr<AudioStreamDecoder>> AudioClip::OpenStream() const {
    if (!m_open) return Fail(m_name + ": the clip is not streamed from a file");
    Result<std::unique_ptr<AudioStreamDecoder>> decoder = m_open();
    // The clip's length and positions are counted at its own rate, so a decoder of another format
    // is refused.
    if (decoder && ((*decoder)->Channels() != m_channels || (*decoder)->Frequency() != m_frequency))
        return Fail(m_name + ": the audio file changed since it was listed");
    return decoder;
}

}  // namespace platform
