#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioMixer::Add(AudioPlayer& player) { m_players.emplace_back(&player); }

void AudioMixer::Remove(AudioPlayer& player) {
    m_players.erase(std::remove_if(m_players.begin(), m_players.end(),
                                   [&player](const Ref<AudioPlayer>& ref) { return !ref || ref.Get() == &player; }),
                    m_players.end());
}

std::vector<AudioPlayer*> AudioMixer::Players() const {
    std::vector<AudioPlayer*> players;
    for (const auto& ref : m_players)
        if (AudioPlayer* player = ref.Get()) players.push_back(player);
    return players;
}

void AudioMixer::Advance(double seconds) {
    // Every frame, headless: walk the list itself rather than a copy. Advancing
    // a player never adds or removes one.
    for (const auto& ref : m_players)
        if (AudioPlayer* player = ref.Get()) player->Advance(seconds);
}

void AudioMixer::Mix(float* output, int frames, int channels, int rate) {
    std::fill(output, output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    if (rate <= 0 || channels <= 0) return;
    for (AudioPlayer* player : Players()) {
        if (!player->IsPlaying() || !player->Clip()) continue;
        if (!player->Clip()->Decoded() || player->Clip()->Frames() == 0) {
            player->Advance(static_cast<double>(frames) / rate);  // silent, but the clock runs
            continue;
        }
        const AudioClip& clip = *player->Clip();
        const double step = static_cast<double>(player->Pitch()) * clip.Frequency() / rate;
        double position = player->Position();
        for (int f = 0; f < frames; ++f) {
            const double at = position + step * f;
            if (at < 0.0 || at >= static_cast<double>(clip.Frames())) {
                if (!player->Loop()) break;
            }
            const double length = static_cast<double>(clip.Frames());
            const double wrapped = std::fmod(std::fmod(at, length) + length, length);
            const std::size_t index = static_cast<std::size_t>(wrapped);
            const float frac = static_cast<float>(wrapped - static_cast<double>(index));
            for (int c = 0; c < channels; ++c) {
                // Mono clips feed every channel; extra clip channels are dropped.
                const int source = std::min(c, clip.Channels() - 1);
                const float a = clip.Sample(index, source);
                const float b = clip.Sample(player->Loop() ? (index + 1) % clip.Frames() : index + 1, source);
                output[static_cast<std::size_t>(f) * channels + c] += player->Volume() * (a + (b - a) * frac);
            }
        }
        player->Advance(static_cast<double>(frames) / rate);
    }
}

void AttachHeadlessAudio(HeadlessDriver& driver, Scene& scene) {
    AudioMixer* mixer = &scene.Service<AudioMixer>();
    driver.AfterFrame([mixer](float unscaledDelta) { mixer->Advance(unscaledDelta); });
}

}  // namespace platform
