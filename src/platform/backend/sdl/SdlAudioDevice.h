#pragma once
// The sound output: SDL's audio device at 48 kHz, stereo, float samples,
// 1024-frame buffers. The game thread mixes the scene's players into an
// AudioFeed's ring a little ahead of the device (Pump, after each frame); the
// device's thread only copies from the ring and notes how much it took and
// when. BeginFrame hands those notes to the feed's clock, which gives a smooth
// count of the frames heard and the mixer's output delay.
//
// With no usable device it falls back to a silent one that "plays" in real
// time on the monotonic clock, so the game runs the same; it logs one line
// saying so.
#include "platform/audio/AudioFeed.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class AudioMixer;

// The feed's rate, channels, buffer and queue (a queue of 3072 frames rides
// out a frame of 60 ms without a gap), and the device's own choice:
struct SdlAudioSettings : AudioFeedSettings {
    // Skip the device and play silently (tests, servers).
    bool ForceSilent = false;
};

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(const SdlAudioSettings& settings = {});
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Silent() const { return m_device == 0; }
    int Rate() const { return m_settings.Rate; }

    // Before a frame: reads the clock and sets the mixer's output delay.
    void BeginFrame(AudioMixer& mixer);
    // After a frame: mixes what the device will need next.
    void Pump(AudioMixer& mixer);

    // Frames heard so far by the smoothed clock, as of the last BeginFrame.
    double HeardFrames() const { return m_feed.HeardFrames(); }
    // The raw estimate from the device's last note, for measurements.
    double RawHeardFrames() const;
    std::uint64_t MixedFrames() const { return m_feed.MixedFrames(); }
    std::uint64_t Underruns() const;
    // Seconds from the device taking a frame from the ring to the frame being
    // heard, as the clock assumes it; 0 for the silent device. Calibrating the
    // player's audio offset starts from here.
    double OutputLatency() const { return m_latencyFrames / m_settings.Rate; }

private:
    struct Note {
        double At;
        double Frames;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    double Now() const;

    SdlAudioSettings m_settings;
    unsigned m_device = 0;
    double m_latencyFrames = 0.0;
    AudioFeed m_feed;
    std::chrono::steady_clock::time_point m_start;

    // The device thread's notes, taken by the game thread each frame.
    mutable std::mutex m_notesMutex;
    std::vector<Note> m_notes;
    Note m_lastNote{0.0, 0.0};
    std::uint64_t m_underruns = 0;

    std::uint64_t m_silentPlayed = 0;
    std::vector<float> m_scratch;
};

}  // namespace platform
