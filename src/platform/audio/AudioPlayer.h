#pragma once
// Plays a clip. Its playback time is the game's clock, advanced by the mixer
// as the output device consumes sound; it never starts by itself when enabled.
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <memory>

namespace platform {

class AudioPlayer : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // A new clip starts at time 0, stopped.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts, or continues from where it was paused or put; while playing, restarts.
    void Play();
    void Pause();
    // Stops and rewinds to 0.
    void Stop();
    bool IsPlaying() const { return m_playing; }

    // Playback time in seconds.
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

    // Moves the playback position by that much output time (the mixer calls it).
    void Advance(double seconds);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AudioClip> m_clip;
    double m_position = 0.0;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_playing = false;
};

}  // namespace platform
