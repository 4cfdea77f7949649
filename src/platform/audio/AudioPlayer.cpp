#include "platform/audio/AudioPlayer.h"

#include "platform/core/SceneObject.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSpectrum.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::OnCreate() {
    m_mixer = &GetScene().Service<AudioMixer>();
    m_mixer->Add(*this);
}
std::string AudioPlayer::ToString() const { return Owner().Name() + " (AudioPlayer)"; }

void AudioPlayer::OnDisable() { m_playing = false; }
void AudioPlayer::OnDestroy() { GetScene().Service<AudioMixer>().Remove(*this); }

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    m_clip = std::move(clip);
    m_position = 0.0;
    m_playing = false;
    m_wrapped = false;
    m_heardFrom = 0.0;
}

void AudioPlayer::Play() {
    // A player built in this frame's template may be asked to play before its creation hook has run.
    if (!m_clip || !Enabled() || !Alive() || !Owner().ActiveInHierarchy()) return;
    // Playing again restarts (a metronome's click); a paused or placed player continues.
    if (m_playing) m_position = 0.0;
    m_heardFrom = m_position;
    m_wrapped = false;
    m_playing = true;
}

void AudioPlayer::Pause() {
    // What is still on its way to the speakers will be heard again on resuming:
    // the clock stays where the listener is.
    if (m_playing && m_clip && m_clip->Frequency() > 0) {
        m_position = HeardSeconds() * m_clip->Frequency();
        m_wrapped = false;
    }
    m_playing = false;
}

void AudioPlayer::Stop() {
    m_playing = false;
    m_position = 0.0;
    m_wrapped = false;
    m_heardFrom = 0.0;
}

float AudioPlayer::Time() const { return static_cast<float>(HeardSeconds()); }

double AudioPlayer::HeardSeconds() const {
    if (!m_clip || m_clip->Frequency() <= 0) return 0.0;
    const double frequency = m_clip->Frequency();
    double seconds = m_position / frequency;
    const double delay = m_mixer && m_playing ? m_mixer->OutputDelay() * m_pitch : 0.0;
    if (delay != 0.0) {
        seconds -= delay;
        if (m_wrapped) {
            if (seconds < 0.0) seconds += m_clip->Length();  // still hearing the end of the previous lap
        } else {
            // Until the first mixed sample reaches the speakers the clock waits where it was put.
            seconds = std::max(seconds, m_heardFrom / frequency);
        }
    }
    return seconds;
}

void AudioPlayer::SetTime(float seconds) {
    if (!m_clip) return;
    double frames = static_cast<double>(m_clip->Frames());
    m_position = std::clamp(static_cast<double>(seconds) * m_clip->Frequency(), 0.0, frames);
    m_heardFrom = m_position;
    m_wrapped = false;
}

void AudioPlayer::Advance(double seconds) {
    if (!m_playing || !m_clip) return;
    const double frames = static_cast<double>(m_clip->Frames());
    m_position += seconds * m_pitch * m_clip->Frequency();
    if (m_position >= frames || m_position < 0.0) {
        if (m_loop && frames > 0.0) {
            m_position = std::fmod(m_position, frames);
            if (m_position < 0.0) m_position += frames;
            m_wrapped = true;
        } else {
            // At its end a clip stops and rewinds, like a player reaching the end of a song.
            m_playing = false;
            m_position = 0.0;
        }
    }
}

bool AudioPlayer::GetSpectrumData(std::span<float> bands) {
    const int count =
        bands.size() <= static_cast<std::size_t>(AudioSpectrum::c_maximumBands) ? static_cast<int>(bands.size()) : -1;
    if (!AudioSpectrum::IsValidBandCount(count)) {
        Log::Error("Spectrum of '{}': {} bands asked for; the count must be a power of two from 64 to 8192",
                   Owner().Name(), bands.size());
        return false;
    }
    if (!m_spectrum || m_spectrum->Bands() != count) m_spectrum = std::make_unique<AudioSpectrum>(count);

    // The window ends with the frame played last, one step before the
    // playback position, as the output would have it: frames spaced by the
    // pitch, blended as the mixer blends them, silent outside the clip unless
    // the player loops.
    float* samples = m_spectrum->Samples();
    const int length = m_spectrum->WindowLength();
    const bool sounding = m_playing && m_clip && m_clip->Decoded() && m_clip->Frames() > 0 && m_clip->Channels() > 0;
    if (!sounding) {
        std::fill(samples, samples + length, 0.0f);
    } else {
        const AudioClip& clip = *m_clip;
        const double frames = static_cast<double>(clip.Frames());
        for (int j = 0; j < length; ++j) {
            double at = m_position - static_cast<double>(m_pitch) * (length - j);
            if (at < 0.0 || at >= frames) {
                if (!m_loop) {
                    samples[j] = 0.0f;
                    continue;
                }
                at = std::fmod(std::fmod(at, frames) + frames, frames);
            }
            const std::size_t index = static_cast<std::size_t>(at);
            const float frac = static_cast<float>(at - static_cast<double>(index));
            const std::size_t next = index + 1 < clip.Frames() ? index + 1 : (m_loop ? 0 : index + 1);
            const float a = clip.Sample(index, 0);
            const float b = clip.Sample(next, 0);
            samples[j] = m_volume * (a + (b - a) * frac);
        }
    }
    m_spectrum->Compute(bands.data());
    return true;
}

}  // namespace platform
