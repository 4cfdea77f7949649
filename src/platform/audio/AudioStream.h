#pragma once
// The decoded stretch of a streamed clip around one player's position: a
// window of c_windowFrames frames, filled a block at a time from the clip's
// decoder as the mixer reaches its end, so memory stays the same whatever
// the song's length. A read outside the window moves it: backwards or far
// ahead (a restart, a seek) the decoder seeks, so the frames read are the
// ones a whole decode would give.
//
// The mixer runs on the game's thread (the sound device's own thread only
// copies mixed frames out of a ring), and so does all decoding here: the
// device is never made to wait for a decoder. Once the window is allocated
// at opening, nothing here allocates.
#include "platform/audio/AudioStreamDecoder.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioStream {
public:
    static constexpr std::size_t c_windowFrames = std::size_t{1} << 15;
    static constexpr std::size_t c_blockFrames = 4096;

    // `frames` is the clip's length; the decoder's sound past it is not read.
    AudioStream(std::unique_ptr<AudioStreamDecoder> decoder, std::size_t frames, std::string name);

    int Channels() const { return static_cast<int>(m_channels); }
    std::size_t Frames() const { return m_frames; }

    // The samples of one frame (Channels() of them), decoding up to it first;
    // null past the clip's end or past where its file is damaged.
    const float* Frame(std::size_t frame) {
        if (frame - m_start < m_end - m_start) return &m_window[(frame & c_mask) * m_channels];
        if (frame == 0 && !m_first.empty()) return m_first.data();
        return Fetch(frame);
    }

    // The window now: frames [WindowStart, WindowEnd) are decoded.
    std::size_t WindowStart() const { return m_start; }
    std::size_t WindowEnd() const { return m_end; }
    // Decoder seeks made so far, for tests of where the window moves.
    std::size_t Seeks() const { return m_seeks; }

    // Frames in a decoder from where it stands to its end, without keeping
    // them; stops counting past `maxFrames` and returns maxFrames + 1 then.
    static std::size_t CountFrames(AudioStreamDecoder& decoder, std::size_t maxFrames);

private:
    static constexpr std::size_t c_mask = c_windowFrames - 1;

    const float* Fetch(std::size_t frame);
    void MoveTo(std::size_t frame);
    void DecodeBlock();

    std::unique_ptr<AudioStreamDecoder> m_decoder;
    std::size_t m_frames;
    std::size_t m_channels;
    std::string m_name;
    std::vector<float> m_window;  // frame f at slot f & c_mask
    std::vector<float> m_first;   // frame 0, which a loop reads at its wrap
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    bool m_ended = false;  // the decoder has nothing past m_end
    bool m_reported = false;
    std::size_t m_seeks = 0;
};

}  // namespace platform
