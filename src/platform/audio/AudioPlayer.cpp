#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioPlayer::OnCreate() { GetScene().Service<AudioMixer>().Add(*this); }
void AudioPlayer::OnDisable() { m_playing = false; }
void AudioPlayer::OnDestroy() { GetScene().Service<AudioMixer>().Remove(*this); }

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    m_clip = std::move(clip);
    m_position = 0.0;
    m_playing = false;
}

void AudioPlayer::Play() {
    if (!m_clip || !IsActiveAndEnabled()) return;
    // Playing again restarts (a metronome's click); a paused or placed player continues.
    if (m_playing) m_position = 0.0;
    m_playing = true;
}

void AudioPlayer::Pause() { m_playing = false; }

void AudioPlayer::Stop() {
    m_playing = false;
    m_position = 0.0;
}

float AudioPlayer::Time() const {
    if (!m_clip || m_clip->Frequency() <= 0) return 0.0f;
    return static_cast<float>(m_position / m_clip->Frequency());
}

void AudioPlayer::SetTime(float seconds) {
    if (!m_clip) return;
    double frames = static_cast<double>(m_clip->Frames());
    m_position = std::clamp(static_cast<double>(seconds) * m_clip->Frequency(), 0.0, frames);
}

void AudioPlayer::Advance(double seconds) {
    if (!m_playing || !m_clip) return;
    const double frames = static_cast<double>(m_clip->Frames());
    m_position += seconds * m_pitch * m_clip->Frequency();
    if (m_position >= frames || m_position < 0.0) {
        if (m_loop && frames > 0.0) {
            m_position = std::fmod(m_position, frames);
            if (m_position < 0.0) m_position += frames;
        } else {
            // At its end a clip stops and rewinds, like a player reaching the end of a song.
            m_playing = false;
            m_position = 0.0;
        }
    }
}

}  // namespace platform
