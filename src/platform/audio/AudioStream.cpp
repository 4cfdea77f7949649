/*
 * Serves single frames of a clip by pointer out of a sliding window of decoded sound. Fetch moves
 * the window when the frame lies too far off, then decodes blocks until the frame is in or the
 * sound has ended. MoveTo empties the window and seeks, while DecodeBlock appends at its end and
 * drops the oldest frames once it is full.
 */
#include "platform/audio/AudioStream.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

AudioStream::AudioStream(std::unique_ptr<AudioStreamDecoder> decoder, std::size_t frames, std::string name)
    : m_decoder(std::move(decoder)),
      m_frames(frames),
      m_channels(static_cast<std::size_t>(std::max(1, m_decoder ? m_decoder->Channels() : 1))),
      m_name(std::move(name)),
      m_window(c_windowFrames * m_channels, 0.0f) {
    if (!m_decoder) {
        m_ended = true;
        return;
    }
    DecodeBlock();
    // Frame 0 can then be answered after the window has slid on, without moving it away from the
    // clip's end.
    if (m_end > 0) m_first.assign(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(m_channels));
}

const float* AudioStream::Fetch(std::size_t frame) {
    if (frame >= m_frames || !m_decoder) return nullptr;
    // Decoding on from the window's end is cheaper than a seek only for frames soon to be heard.
    if (frame < m_start || frame >= m_end + c_windowFrames / 2) MoveTo(frame);
    while (frame >= m_end && !m_ended) DecodeBlock();
    return frame < m_end ? &m_window[(frame & c_mask) * m_channels] : nullptr;
}

void AudioStream::MoveTo(std::size_t frame) {
    // Just behind the window the clip is being played backwards: leave room behind for the frames to come.
    std::size_t target = frame;
    // If the window starts at 40000 and frame 39999 is asked for, the seek goes to 31807, so the
    // 8192 frames before it are decoded too.
    if (frame < m_start && m_start - frame < c_windowFrames / 2)
        target = frame > c_blockFrames * 2 ? frame - c_blockFrames * 2 : 0;
    ++m_seeks;
    m_start = m_end = target;
    // A failed seek leaves the window empty and ended, so Fetch returns null. m_reported is shared
    // with DecodeBlock, which keeps a stream to one logged error.
    m_ended = !m_decoder->Seek(target);
    if (m_ended && !m_reported) {
        m_reported = true;
        Log::Error("{}: cannot seek to {:.2f} s in the audio; it plays silent from there", m_name,
                   static_cast<double>(target) / std::max(1, m_decoder->Frequency()));
    }
}

void AudioStream::DecodeBlock() {
    const std::size_t slot = m_end & c_mask;
    // Never across the window's wrap, so the decoder writes one run of slots.
    const std::size_t count = std::min({c_blockFrames, c_windowFrames - slot, m_frames - m_end});
    // Zero means m_end has reached the clip's length, a normal end that logs nothing.
    if (count == 0) {
        m_ended = true;
        return;
    }
    // The new block overwrites the oldest slots, so they leave the window first: with start 0, end
    // 32768 and 4096 frames to come, the start becomes 4096.
    if (m_end + count - m_start > c_windowFrames) m_start = m_end + count - c_windowFrames;
    const std::size_t got = std::min(count, m_decoder->Read(&m_window[slot * m_channels], count));
    m_end += got;
    if (got == count) return;
    m_ended = true;
    if (!m_reported) {
        m_reported = true;
        const std::string damage = m_decoder->Damage();
        Log::Error("{}: the audio ends early ({}); {:.1f} s of it are played", m_name,
                   damage.empty() ? "the file is shorter than it says" : damage,
                   static_cast<double>(m_end) / std::max(1, m_decoder->Frequency()));
    }
}

// Leaves the decoder where counting stopped, so playing from it afterwards would need a seek.
std::size_t AudioStream::CountFrames(AudioStreamDecoder& decoder, std::size_t maxFrames) {
    std::vector<float> block(c_blockFrames * static_cast<std::size_t>(std::max(1, decoder.Channels())));
    std::size_t frames = 0;
    while (frames <= maxFrames) {
        const std::size_t got = decoder.Read(block.data(), c_blockFrames);
        if (got == 0) break;
        frames += got;
    }
    // The last block can overshoot: with a limit of 10000, full blocks count to 12288 and 10001 is
    // returned.
    return std::min(frames, maxFrames + 1);
}

}  // namespace platform
