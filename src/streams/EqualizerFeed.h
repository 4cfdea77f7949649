#pragma once
// Turns the spectrum of the song being played into a stream, fresh every
// frame, so reactive components can show it like precomputed data. The
// output stream is switched to manual mode and refilled each frame with one
// cell per band: Value is the band's position (k + 0.5), SecondaryValue its
// loudness, lifted for the higher bands by √k + 1 and capped at 1. Readers
// then see one event per band, positions normalized from 0 (lowest band) to
// 1 (highest). A reader that runs before the feed in a frame sees the
// previous frame's bands.
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "streams/KelnoData_Scriptable.h"

#include <memory>
#include <vector>

namespace kelno {

class EqualizerFeed : public platform::Behaviour {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Bands taken from the player: a power of two from 64 to 8192.
    int SamplesCount() const { return m_samplesCount; }
    // Once the feed lives, the spectrum array is remade (zeros) for the new count.
    void SetSamplesCount(int count);

    platform::AudioPlayer* AudioPlayer() const { return m_audioSource.Get(); }
    void SetAudioPlayer(platform::AudioPlayer* player) { m_audioSource = player; }

    const std::shared_ptr<KelnoData_Scriptable>& ScriptableOutput() const { return m_scriptableOutput; }
    // A stream given once the feed lives is switched to manual mode at once,
    // as one set before is at creation.
    void SetScriptableOutput(std::shared_ptr<KelnoData_Scriptable> output);

    // The latest spectrum, lowest band first.
    const std::vector<float>& Samples() const { return m_samples; }

    // Takes the player's spectrum into Samples; without a player they stay as they are.
    void GetSpectrumAudioSource();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void PrepareOutput();

    int m_samplesCount = 128;
    platform::Ref<platform::AudioPlayer> m_audioSource;
    std::shared_ptr<KelnoData_Scriptable> m_scriptableOutput;
    std::vector<float> m_samples;
    std::vector<KelnoDataCell> m_cells;  // one frame's bands, kept for its capacity
    bool m_created = false;
};

}  // namespace kelno
