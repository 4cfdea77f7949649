#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Assert.h"
#include "platform/core/HeadlessDriver.h"

#include <algorithm>

namespace platform {

void AudioMixer::Add(AudioPlayer& player) {
    // Listed twice, a player would be mixed twice as loud and heard after its first removal.
    const bool listed = std::any_of(m_players.begin(), m_players.end(),
                                    [&player](const Ref<AudioPlayer>& ref) { return ref.Get() == &player; });
    if (!KELNO_VERIFY(!listed, "a player added twice")) return;
    m_players.emplace_back(&player);
}

void AudioMixer::Remove(AudioPlayer& player) {
    // References whose player is already gone are dropped along with the one asked for.
    m_players.erase(std::remove_if(m_players.begin(), m_players.end(),
                                   [&player](const Ref<AudioPlayer>& ref) { return !ref || ref.Get() == &player; }),
                    m_players.end());
}

// The pointers are not owning, so use them before a player can be destroyed.
std::vector<AudioPlayer*> AudioMixer::Players() const {
    std::vector<AudioPlayer*> players;
    for (const auto& ref : m_players)
        if (AudioPlayer* player = ref.Get()) players.push_back(player);
    return players;
}

void AudioMixer::Advance(double seconds) {
    // Every frame: walk the list itself rather than a copy. Playing a player
    // never adds or removes one.
    for (const auto& ref : m_players)
        if (AudioPlayer* player = ref.Get()) player->Render(seconds);
}

void AudioMixer::Mix(float* output, int frames, int channels, int rate) {
    // Players add to the buffer, so it must start silent; with a rate of 0 it stays so.
    std::fill(output, output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    if (rate <= 0 || channels <= 0) return;
    for (const auto& ref : m_players)
        if (AudioPlayer* player = ref.Get()) player->Mix(output, frames, channels, rate);
}

void AttachHeadlessAudio(HeadlessDriver& driver, Scene& scene) {
    // The callback keeps this plain pointer, so the scene's mixer must outlive the driver's use of
    // it.
    AudioMixer* mixer = &scene.Service<AudioMixer>();
    driver.AfterFrame([mixer](float unscaledDelta) { mixer->Advance(unscaledDelta); });
}

}  // namespace platform
