#pragma once
// The sound output in a browser: a Web Audio context whose script processor
// pulls the mixed frames out of an AudioFeed's ring on the page's thread. The
// mixer, the ring and the song clock are the desktop's; only the device
// differs.
//
// The song time follows the context's output: each frame the context says
// which of its sample times is being heard at which page time
// (getOutputTimestamp, which includes the output latency); the processor's
// notes (which ring frames go out at which context time) turn that into
// frames heard, and SongClock smooths it and never runs it backwards.
//
// The ring is topped up after each frame as on the desktop; when the page's
// frames come too slowly for it (a phone under load draws at 15 frames a
// second), the processor mixes what it lacks itself, on the same thread, so
// the song plays on without gaps.
//
// Browsers start sound only after a user gesture: the context is made at
// start and stays suspended until Unlock is called from within a tap, a
// click or a key press. Without Web Audio at all it stays silent and the
// app advances the mixer by each frame's time.
#include "platform/audio/AudioFeed.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

class AudioMixer;

class WebAudioDevice {
public:
    WebAudioDevice();
    ~WebAudioDevice();
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    // False when the browser has no Web Audio.
    bool Available() const { return m_feed != nullptr; }
    // True once the context runs (after the first gesture).
    bool Running() const;
    int Rate() const { return m_rate; }

    // From within a user gesture's event handler: lets the context run.
    void Unlock();
    // A hidden page stops the sound (and the clock with it); shown again it goes on.
    void Suspend();
    void Resume();

    // Before a frame, at page time `now` (seconds): reads the output's position and sets the mixer's output delay.
    void BeginFrame(AudioMixer& mixer, double now);
    // After a frame: mixes what the processor will need next.
    void Pump(AudioMixer& mixer);

    double HeardFrames() const { return m_feed ? m_feed->HeardFrames() : 0.0; }
    std::uint64_t Underruns() const { return m_underruns; }

    // The processor's callback: fills `frames` interleaved frames for context time `at`; returns the samples.
    const float* Fill(int frames, double at);

private:
    // Which ring frames left for the output at which context time.
    struct Note {
        double At = 0.0;
        double Frames = 0.0;
        double Got = 0.0;
    };
    double HeardAt(double contextTime) const;

    std::unique_ptr<AudioFeed> m_feed;
    AudioMixer* m_mixer = nullptr;  // the scene's, from the last frame
    int m_rate = 48000;
    bool m_unlocked = false;
    std::array<Note, 16> m_notes{};
    std::size_t m_noteCount = 0;  // notes written so far; the array keeps the last ones
    std::uint64_t m_underruns = 0;
    std::unique_ptr<float[]> m_buffer;
    int m_bufferFrames = 0;
};

}  // namespace platform
