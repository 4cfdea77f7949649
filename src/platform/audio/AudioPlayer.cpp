#include "platform/audio/AudioPlayer.h"

#include "platform/core/SceneObject.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSpectrum.h"
#include "platform/audio/AudioStream.h"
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
    // The same streamed clip again (a restart) keeps its open file: the window moves where it is played from.
    if (clip != m_clip) m_stream.reset();
    m_clip = std::move(clip);
    m_position = 0.0;
    m_playing = false;
    m_wrapped = false;
    m_heardFrom = 0.0;
    m_playCarry = 0.0;
    if (!m_clip) return;
    m_history.Reset();
    if (m_clip->Streamed() && !m_stream) OpenStream();
}

void AudioPlayer::OpenStream() {
    Result<std::unique_ptr<AudioStreamDecoder>> decoder = m_clip->OpenStream();
    if (!decoder) {
        Log::Error("{}: {}; it plays silent", ToString(), decoder.Error());
        return;
    }
    m_stream = std::make_unique<AudioStream>(std::move(*decoder), m_clip->Frames(), m_clip->Name());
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
    if (m_clip) m_history.Reset();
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

    // The window ends with what is being heard: the frame mixed last, less
    // what the device still holds.
    float* samples = m_spectrum->Samples();
    const auto length = static_cast<std::size_t>(m_spectrum->WindowLength());
    if (!m_playing || !m_clip || !m_clip->Audible() || !m_history.Ready()) {
        std::fill(samples, samples + length, 0.0f);
    } else {
        const double delay = m_mixer ? m_mixer->OutputDelay() * m_history.Rate() : 0.0;
        m_history.Copy(samples, length, static_cast<std::size_t>(std::llround(delay)));
    }
    m_spectrum->Compute(bands.data());
    return true;
}

const float* AudioPlayer::FrameAt(std::size_t frame) {
    return m_stream ? m_stream->Frame(frame) : m_clip->Frame(frame);
}

bool AudioPlayer::TapAt(double at, Tap& tap) {
    const std::size_t frames = m_clip->Frames();
    const double length = static_cast<double>(frames);
    if (at < 0.0 || at >= length) {
        if (!m_loop) return false;
        at = std::fmod(std::fmod(at, length) + length, length);
    }
    const auto index = static_cast<std::size_t>(at);
    const std::size_t next = index + 1 < frames ? index + 1 : (m_loop ? 0 : index + 1);
    tap.Frac = static_cast<float>(at - static_cast<double>(index));
    tap.A = FrameAt(index);
    tap.B = FrameAt(next);
    return true;
}

void AudioPlayer::Mix(float* output, int frames, int channels, int rate) {
    if (!m_playing || !m_clip || rate <= 0) return;
    if (!m_clip->Audible()) {
        Advance(static_cast<double>(frames) / rate);  // silent, but the clock runs
        return;
    }
    if (m_history.Rate() != rate) {
        m_history.Reset();
        m_history.SetRate(rate);
    }
    const double step = static_cast<double>(m_pitch) * m_clip->Frequency() / rate;
    const int last = m_clip->Channels() - 1;
    Tap tap{};
    int f = 0;
    for (; f < frames; ++f) {
        if (!TapAt(m_position + step * f, tap)) break;
        for (int c = 0; c < channels; ++c)
            // Mono clips feed every channel; extra clip channels are dropped.
            output[static_cast<std::size_t>(f * channels + c)] += m_volume * tap.Channel(std::min(c, last));
        m_history.Push(m_volume * tap.Channel(0));
    }
    for (; f < frames; ++f) m_history.Push(0.0f);  // the history stays in step with the output
    Advance(static_cast<double>(frames) / rate);
}

void AudioPlayer::Render(double seconds) {
    if (!m_playing || !m_clip) return;
    if (m_clip->Audible()) {
        const int rate = m_clip->Frequency();
        if (m_history.Rate() != rate) {
            m_history.Reset();
            m_history.SetRate(rate);
        }
        // The frames rendered end one step before where the clock goes, so a
        // spectrum taken there is the one the clip gives at that position.
        const double frames = m_playCarry + seconds * rate;
        const double whole = std::floor(frames);
        m_playCarry = frames - whole;
        const auto count = static_cast<std::size_t>(whole);
        const double end = m_position + seconds * m_pitch * m_clip->Frequency();
        Tap tap{};
        for (std::size_t k = std::min(count, AudioHistory::c_frames); k > 0; --k)
            m_history.Push(TapAt(end - static_cast<double>(m_pitch) * static_cast<double>(k), tap)
                               ? m_volume * tap.Channel(0)
                               : 0.0f);
    }
    Advance(seconds);
}

}  // namespace platform
