#pragma once
// Works out a level's four streams from a song's audio:
// - segments: the beat grid as SegmentsPlanner writes it (SingleEvents);
// - melody: the lead line's notes (SingleEvents; pitch in semitones, length
//   in seconds), its range spread over the lanes;
// - energy: loudness in dB, smoothed, eight cells a second (Continuous);
// - equalizer: the spectrum's centre of weight and loudness every tenth of a
//   second, in the same form as the bundled levels' (Continuous).
// Melody and segments last as long as the song. The same audio always gives
// the same streams, to the bit, whether it is read from its file a block at
// a time or held in memory, and whatever the blocks.
//
// The song is read through once: each block is down-mixed, cut into hops at
// the analysis rate and measured at once, and only the hops' features (the
// onset envelope and bands, the pitch of each hop, the loudness and
// equalizer cells) are kept; the streams are made from them at the end. So
// the memory an analysis takes grows with the song by those features alone.
#include "analysis/SongAudio.h"
#include "analysis/SongReader.h"
#include "analysis/TempoMap.h"
#include "formats/LevelWriter.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace kelno::analysis {

struct SongAnalysis {
    formats::LevelStreams Streams;
    TempoMap Tempo;
    std::size_t Notes = 0;
    float QuietestDb = 0.0f;
    float LoudestDb = 0.0f;
    double Seconds = 0.0;
    int SampleRate = 0;
    int Channels = 0;  // of the file
};

// The analysis, or "FILE: problem".
using SongAnalysisResult = platform::Result<SongAnalysis>;

class SongAnalyzer {
public:
    // progress gets the fraction done (0..1), from the calling thread.
    using Progress = std::function<void(double)>;

    // Each block of the song's mono mix, at its own rate, as it is read; a
    // non-empty answer stops the analysis with that problem.
    using MonoSink = std::function<std::string(std::span<const float>)>;

    // name prefixes the streams' names: NAME_melody, NAME_energy, ...
    // The audio is taken as it is, unchecked.
    static SongAnalysis Analyze(const SongAudio& audio, const std::string& name, const Progress& progress = {});
    // The song the reader reads, through once; fails with the reader's problem.
    static SongAnalysisResult Analyze(SongReader& reader, const std::string& name, const Progress& progress = {},
                                      const MonoSink& sink = {});
    // The song file, read a block at a time.
    static SongAnalysisResult Analyze(const std::filesystem::path& song, const std::string& name,
                                      const Progress& progress = {});
};

}  // namespace kelno::analysis
