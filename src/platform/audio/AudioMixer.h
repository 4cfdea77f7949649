#pragma once
// The scene's players, advanced together by the output device. The headless
// device advances them by exactly the frame's time, so the song clock and
// everything read from it are repeatable in tests.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

#include <vector>

namespace platform {

class AudioPlayer;

class AudioMixer : public SceneService {
public:
    void Add(AudioPlayer& player);
    void Remove(AudioPlayer& player);

    // Without a device: advances every playing player by that much time,
    // each rendering it at its clip's rate for its spectrum.
    void Advance(double seconds);
    // Mixes the playing players into interleaved output and advances them.
    void Mix(float* output, int frames, int channels, int rate);

    std::vector<AudioPlayer*> Players() const;

    // Seconds between a sample being mixed and being heard. A real device
    // mixes ahead of what it plays and sets this every frame from its clock,
    // so players report the time that is being heard; headless it stays 0.
    double OutputDelay() const { return m_outputDelay; }
    void SetOutputDelay(double seconds) { m_outputDelay = seconds > 0.0 ? seconds : 0.0; }

private:
    std::vector<Ref<AudioPlayer>> m_players;
    double m_outputDelay = 0.0;
};

// Consumes exactly the frame's unscaled time after every frame: sound runs on
// while the game's time scale is 0, as a real device would.
class HeadlessDriver;
void AttachHeadlessAudio(HeadlessDriver& driver, Scene& scene);

}  // namespace platform
