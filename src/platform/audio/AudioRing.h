#pragma once
// Interleaved samples handed from the game thread (which mixes) to the audio
// device's thread (which plays): one writer, one reader, no locks. The
// counters only grow, so "frames written minus frames read" is the fill even
// across wrap-around of the storage.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class AudioRing {
public:
    AudioRing(std::size_t capacityFrames, int channels);

    int Channels() const { return m_channels; }
    std::size_t CapacityFrames() const { return m_capacity; }
    // Frames queued now; the writer sees at least this many, the reader at most.
    std::size_t Queued() const;

    // Writer: copies up to `frames` frames; returns how many fitted.
    std::size_t Write(const float* samples, std::size_t frames);
    // Reader: copies up to `frames` frames; returns how many there were.
    std::size_t Read(float* samples, std::size_t frames);
    // Frames read since the start: the reader's running count.
    std::uint64_t FramesRead() const { return m_read.load(std::memory_order_acquire); }

private:
    std::size_t m_capacity;
    int m_channels;
    std::vector<float> m_samples;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_read{0};
};

}  // namespace platform
