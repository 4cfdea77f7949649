#pragma once
// Writes one level's files into a folder: NAME.level.json (LevelFile.h's
// keys) beside NAME.ogg and its four streams, NAME_melody.stream.json,
// NAME_energy.stream.json, NAME_segments.stream.json and
// NAME_equalizer.stream.json.
#include "platform/core/Result.h"
#include "streams/KelnoData_Scriptable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelno::formats {

// A level's four streams, as the level file names them.
struct LevelStreams {
    std::shared_ptr<KelnoData_Scriptable> Melody;
    std::shared_ptr<KelnoData_Scriptable> Energy;
    std::shared_ptr<KelnoData_Scriptable> Segments;
    std::shared_ptr<KelnoData_Scriptable> Equalizer;
};

// The files written, the level file first; or "FILE: problem".
using LevelWriteResult = platform::Result<std::vector<std::filesystem::path>>;

class LevelWriter {
public:
    // Vorbis quality for the songs: mono at this setting keeps a song near 50 kbit/s.
    static constexpr double c_defaultQuality = 0.2;

    // The level file of a level named `name` (file names) whose track is `title`.
    static std::string LevelJson(const std::string& name, const std::string& title);
    // NAME.level.json and the four stream files, without the song.
    static LevelWriteResult WriteLevel(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& title, const LevelStreams& streams);
    // The same and the song, encoded with Ogg serial number `serial`.
    static LevelWriteResult Write(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& title, const std::vector<float>& audio, int sampleRate,
                                  const LevelStreams& streams, double quality, std::uint32_t serial);
};

}  // namespace kelno::formats
