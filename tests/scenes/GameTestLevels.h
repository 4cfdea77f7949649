#pragma once
// Levels made in code for the game's tests: platforms every beat, all in the
// middle lane unless a melody is given, and a clip known by its length only.
#include "game/LevelScriptable.h"

#include <memory>
#include <string>
#include <vector>

namespace kelno::testing {

inline std::shared_ptr<KelnoData_Scriptable> Stream(const std::string& name, std::vector<KelnoDataCell> cells,
                                                    float duration, eKelnoAudioDataInterpretation mode) {
    auto stream = std::make_shared<KelnoData_Scriptable>(name);
    stream->SetData(std::move(cells));
    stream->DataInterpretation = mode;
    stream->SetMinValue(0.0f);
    stream->SetMaxValue(1.0f);
    stream->SetDuration(duration);
    return stream;
}

inline std::shared_ptr<LevelScriptable> MakeLevel(const std::string& name, float melodySeconds, float bpm = 60.0f,
                                                  std::vector<KelnoDataCell> melody = {}, float clipSeconds = -1.0f) {
    auto level = std::make_shared<LevelScriptable>();
    level->TrackName = name;
    level->MelodyData = Stream(name + "_melody", std::move(melody), melodySeconds, eKelnoAudioDataInterpretation::SingleEvents);
    level->EnergyData = Stream(name + "_energy", {{0, 0, 0}, {melodySeconds, 1, 0}}, melodySeconds,
                               eKelnoAudioDataInterpretation::Continuous);
    level->SegmentsData = Stream(name + "_segments", {{0, bpm, 0}}, 0, eKelnoAudioDataInterpretation::SingleEvents);
    level->EqualizerData = Stream(name + "_equalizer", {}, 0, eKelnoAudioDataInterpretation::Continuous);
    const float clip = clipSeconds > 0 ? clipSeconds : melodySeconds + 1.0f;
    level->AudioClip = std::make_shared<platform::AudioClip>(name, 1000, 1, static_cast<std::size_t>(clip * 1000));
    return level;
}

}  // namespace kelno::testing
