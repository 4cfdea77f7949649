#pragma once
// Levels made in code for the game's tests: platforms every beat, all in the
// middle lane unless a melody is given, and a clip known by its length only.
#include "TestStreams.h"
#include "game/LevelScriptable.h"

#include <memory>
#include <string>
#include <vector>

namespace kelno::testing {

inline std::shared_ptr<LevelScriptable> MakeLevel(const std::string& name, float melodySeconds, float bpm = 60.0f,
                                                  std::vector<KelnoDataCell> melody = {}, float clipSeconds = -1.0f) {
    auto level = std::make_shared<LevelScriptable>();
    level->TrackName = name;
    level->MelodyData =
        MakeStream(name + "_melody", eKelnoAudioDataInterpretation::SingleEvents, std::move(melody), melodySeconds);
    level->EnergyData = MakeStream(name + "_energy", eKelnoAudioDataInterpretation::Continuous,
                                   {{0, 0, 0}, {melodySeconds, 1, 0}}, melodySeconds);
    level->SegmentsData = MakeStream(name + "_segments", eKelnoAudioDataInterpretation::SingleEvents, {{0, bpm, 0}}, 0);
    level->EqualizerData = MakeStream(name + "_equalizer", eKelnoAudioDataInterpretation::Continuous, {}, 0);
    const float clip = clipSeconds > 0 ? clipSeconds : melodySeconds + 1.0f;
    level->AudioClip = std::make_shared<platform::AudioClip>(name, 1000, 1, static_cast<std::size_t>(clip * 1000));
    return level;
}

}  // namespace kelno::testing
