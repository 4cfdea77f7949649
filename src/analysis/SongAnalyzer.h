#pragma once
// Works out a level's four streams from a song's audio:
// - segments: the beat grid as SegmentsPlanner writes it (SingleEvents);
// - melody: the lead line's notes (SingleEvents; pitch in semitones, length
//   in seconds), its range spread over the lanes;
// - energy: loudness in dB, smoothed, eight cells a second (Continuous);
// - equalizer: the spectrum's centre of weight and loudness every tenth of a
//   second, in the same form as the bundled levels' (Continuous).
// Melody and segments last as long as the song. The same audio always gives
// the same streams, to the bit.
#include "analysis/SongAudio.h"
#include "analysis/TempoMap.h"
#include "composer/StreamBuilder.h"

#include <functional>
#include <string>

namespace kelno::analysis {

struct SongAnalysis {
    composer::LevelStreams Streams;
    TempoMap Tempo;
    std::size_t Notes = 0;
    float QuietestDb = 0.0f;
    float LoudestDb = 0.0f;
    double Seconds = 0.0;
};

class SongAnalyzer {
public:
    // progress gets the fraction done (0..1), from the calling thread.
    using Progress = std::function<void(double)>;

    // name prefixes the streams' names: NAME_melody, NAME_energy, ...
    static SongAnalysis Analyze(const SongAudio& audio, const std::string& name, const Progress& progress = {});
};

}  // namespace kelno::analysis
