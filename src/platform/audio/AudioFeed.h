#pragma once
// The game thread's side of a sound device: a ring kept a little ahead of
// the device (Pump mixes the scene's players into it after each frame), a
// SongClock fed with the device's notes of what it has played, and the
// mixer's output delay (mixed minus heard) set before each frame, so players
// report the time being heard.
//
// The device itself (SDL's callback thread, a browser's audio callback, a
// silent one on the monotonic clock) reads the ring and hands its notes to
// Report; it owns no mixing and no clock of its own.
#include "platform/audio/AudioRing.h"
#include "platform/audio/SongClock.h"

#include <cstdint>
#include <vector>

namespace platform {

class AudioMixer;

struct AudioFeedSettings {
    int Rate = 48000;
    int Channels = 2;
    // The largest block mixed at once (the device's buffer size).
    int BufferFrames = 1024;
    // How far ahead of the device the ring is kept filled.
    int QueueFrames = 3072;
};

class AudioFeed {
public:
    explicit AudioFeed(const AudioFeedSettings& settings);

    const AudioFeedSettings& Settings() const { return m_settings; }
    // The device reads from here (from its own thread, if it has one).
    AudioRing& Ring() { return m_ring; }

    // At monotonic time `at` (seconds) the device had played `frames` frames of the ring.
    void Report(double at, double frames) { m_clock.Report(at, frames); }
    // Before a frame: the smoothed frames heard at `now`, and the mixer's output delay from it.
    void BeginFrame(AudioMixer& mixer, double now);
    // After a frame: mixes what the device will need next.
    void Pump(AudioMixer& mixer);

    // Frames heard by the smoothed clock, as of the last BeginFrame.
    double HeardFrames() const { return m_heard; }
    std::uint64_t MixedFrames() const { return m_mixed; }

private:
    AudioFeedSettings m_settings;
    AudioRing m_ring;
    SongClock m_clock;
    std::uint64_t m_mixed = 0;
    double m_heard = 0.0;
    std::vector<float> m_scratch;
};

}  // namespace platform
