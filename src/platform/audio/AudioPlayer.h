#pragma once
// Plays a clip. Its playback time is the game's clock, advanced by the mixer
// as the output device consumes sound; it never starts by itself when enabled.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHistory.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <span>
#include <string>

namespace platform {

class AudioMixer;
class AudioSpectrum;
class AudioStream;

class AudioPlayer : public Behaviour {
public:
    AudioPlayer();
    ~AudioPlayer() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // A new clip starts at time 0, stopped. A streamed clip's file is opened
    // here (and kept open while the clip stays the same); one that cannot be
    // opened any more is logged and plays as silence.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts, or continues from where it was paused or put; while playing, restarts.
    void Play();
    void Pause();
    // Stops and rewinds to 0.
    void Stop();
    bool IsPlaying() const { return m_playing; }

    // Playback time in seconds: the part of the clip that has been heard. With
    // a real device that is the mixed position less the output's delay; after
    // Play or SetTime it waits where it was until the first new sample is
    // heard, so it never runs backwards. Pausing keeps the time heard.
    float Time() const;
    void SetTime(float seconds);
    // Playback position in clip frames, fractional.
    double Position() const { return m_position; }

    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch) { m_pitch = pitch; }
    float Volume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // "Audio Source (AudioPlayer)": the object's name and the kind, for log lines.
    std::string ToString() const;

    // Moves the playback position by that much output time, playing nothing.
    void Advance(double seconds);
    // The mixer's two ways of playing (both on the game's thread). Mix adds
    // `frames` frames at `rate` to interleaved output and advances by them.
    // Without a device, Render renders `seconds` of sound at the clip's own rate
    // up to where it advances to, for the spectrum alone.
    void Mix(float* output, int frames, int channels, int rate);
    void Render(double seconds);

    // Fills `bands` with the spectrum of output channel 0 over the sound this
    // player last played, up to the playback time: as many bands as it has
    // entries, lowest first, normalized as AudioSpectrum describes, at the rate
    // the sound was mixed at (the device's, or without one the clip's). The
    // count must be a power of two from 64 to 8192; otherwise the array is left
    // as it is, an error is logged and the result is false. A player that is
    // not playing outputs silence, so every band reads 0; so does sound it has
    // not played yet (just after a new clip or a stop). Headless the mixer
    // plays exactly the frame's time, so the result is exact and repeatable.
    bool GetSpectrumData(std::span<float> bands);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double HeardSeconds() const;
    // The two clip frames blended for fractional frame `at` (either null where
    // there is no sound); false outside a clip that does not loop.
    struct Tap {
        const float* A;
        const float* B;
        float Frac;
        float Channel(int channel) const {
            const float a = A ? A[channel] : 0.0f;
            const float b = B ? B[channel] : 0.0f;
            return a + (b - a) * Frac;
        }
    };
    bool TapAt(double at, Tap& tap);
    const float* FrameAt(std::size_t frame);
    void OpenStream();

    std::shared_ptr<AudioClip> m_clip;
    AudioMixer* m_mixer = nullptr;  // a scene service: it outlives the player
    double m_position = 0.0;
    double m_heardFrom = 0.0;  // where it was last started or put, in frames
    bool m_wrapped = false;    // a looping clip has come round since then
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_playing = false;
    // Made for the band count last asked for, so a steady caller allocates once.
    std::unique_ptr<AudioSpectrum> m_spectrum;
    std::unique_ptr<AudioStream> m_stream;  // a streamed clip's decoded window
    AudioHistory m_history;
    double m_playCarry = 0.0;  // Play's part of a frame not yet rendered
};

}  // namespace platform
