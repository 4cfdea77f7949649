#pragma once
// Writes one level's files into a folder: NAME.level.json beside NAME.ogg
// and its four streams, NAME_melody.stream.json, NAME_energy.stream.json,
// NAME_segments.stream.json and NAME_equalizer.stream.json.
#include "composer/Composition.h"
#include "composer/StreamBuilder.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelno::composer {

// The files written, the level file first; or "FILE: problem".
using LevelWriteResult = platform::Result<std::vector<std::filesystem::path>>;

class LevelWriter {
public:
    // Vorbis quality for the songs: mono at this setting keeps a song near 50 kbit/s.
    static constexpr double c_defaultQuality = 0.2;

    static std::string LevelJson(const Composition& song);
    // The level file of a level named `name` (file names) whose track is `title`.
    static std::string LevelJson(const std::string& name, const std::string& title);
    // NAME.level.json and the four stream files, without the song.
    static LevelWriteResult WriteLevel(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& title, const LevelStreams& streams);
    static LevelWriteResult Write(const std::filesystem::path& folder, const Composition& song,
                                  const std::vector<float>& audio, int sampleRate, const LevelStreams& streams,
                                  double quality = c_defaultQuality);
};

}  // namespace kelno::composer
