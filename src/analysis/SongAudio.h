#pragma once
// A song decoded for analysis: its channels mixed down to one, at the file's
// own sample rate. Loading refuses what cannot become a level, with a reason
// that names the file: not audio, no samples, a sample rate outside 8-96 kHz,
// shorter than c_minimumSeconds, longer than c_maximumSeconds, or silent.
#include "platform/core/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelno::analysis {

struct SongAudio {
    static constexpr double c_minimumSeconds = 5.0;
    static constexpr double c_maximumSeconds = 20.0 * 60.0 + 1.0;
    static constexpr int c_minimumRate = 8000;
    static constexpr int c_maximumRate = 96000;
    // Peaks below this (-80 dBFS) are silence: nothing to lay a track on.
    static constexpr float c_silencePeak = 1e-4f;

    std::vector<float> Mono;
    int SampleRate = 0;
    int Channels = 0;  // of the file

    double Seconds() const { return SampleRate > 0 ? static_cast<double>(Mono.size()) / SampleRate : 0.0; }
};

// The song, or "FILE: problem".
using SongAudioLoadResult = platform::Result<SongAudio>;

class SongAudioLoader {
public:
    // The whole song in memory, for tests and tools; the analyzer reads a
    // song's file through SongReader instead, a block at a time.
    static SongAudioLoadResult Load(const std::filesystem::path& path);
    // The checks of Load on audio already in memory; source names it in the error.
    static std::string Check(const SongAudio& audio, const std::filesystem::path& source);
};

}  // namespace kelno::analysis
