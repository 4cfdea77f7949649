/*
 * Passes interleaved frames from one writing thread to one reading thread through a fixed block of
 * storage. Each side advances only its own counter and reads the other's to learn how much it may
 * copy. A full ring cuts a write short and an empty one cuts a read short, so neither side waits.
 */
#include "platform/audio/AudioRing.h"

#include <algorithm>

namespace platform {

// At least one frame of capacity keeps the modulo in Write and Read from dividing by zero.
AudioRing::AudioRing(std::size_t capacityFrames, int channels)
    : m_capacity(std::max<std::size_t>(capacityFrames, 1)),
      m_channels(std::max(channels, 1)),
      m_samples(m_capacity * static_cast<std::size_t>(m_channels), 0.0f) {}

std::size_t AudioRing::Queued() const {
    return static_cast<std::size_t>(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
}

std::size_t AudioRing::Write(const float* samples, std::size_t frames) {
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    // With capacity 8, written 13 and read 7, six frames are queued and two fit, in slots 5 and 6.
    const std::size_t room = m_capacity - static_cast<std::size_t>(written - read);
    const std::size_t count = std::min(frames, room);
    const auto channels = static_cast<std::size_t>(m_channels);
    for (std::size_t f = 0; f < count; ++f) {
        const std::size_t slot = static_cast<std::size_t>((written + f) % m_capacity);
        std::copy_n(samples + f * channels, channels, m_samples.begin() + static_cast<std::ptrdiff_t>(slot * channels));
    }
    // Stored after the copies, so a reader that acquires this count also sees the samples it
    // covers.
    m_written.store(written + count, std::memory_order_release);
    return count;
}

std::size_t AudioRing::Read(float* samples, std::size_t frames) {
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    const std::uint64_t written = m_written.load(std::memory_order_acquire);
    const std::size_t count = std::min(frames, static_cast<std::size_t>(written - read));
    const auto channels = static_cast<std::size_t>(m_channels);
    for (std::size_t f = 0; f < count; ++f) {
        const std::size_t slot = static_cast<std::size_t>((read + f) % m_capacity);
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(slot * channels), channels, samples + f * channels);
    }
    // Storing this sooner would let the writer overwrite slots still being copied out.
    m_read.store(read + count, std::memory_order_release);
    return count;
}

}  // namespace platform
