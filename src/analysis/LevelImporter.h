#pragma once
// Turns a song file into a level folder of the user's levels:
//
//   LEVELS/NAME/NAME.level.json, NAME_{melody,energy,segments,equalizer}.stream.json, NAME.ogg
//
// NAME is the track name folded to lower-case letters, digits and dashes.
// Everything is written into a hidden temporary folder beside the target,
// checked, and only then renamed into place, so a failure (a bad file, a full
// disk, a level the game would refuse) leaves no half-written level, and
// importing a song again replaces its level whole. An OGG file is copied as
// it is; any other song is stored as the OGG of its mono mix.
#include "analysis/SongAnalyzer.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kelno::analysis {

struct ImportOptions {
    std::string TrackName;               // empty: the file's name without its extension
    std::filesystem::path LevelsFolder;  // the folder that holds the level folders
    double Quality = 0.4;                // Vorbis quality for converted songs
    // Called on the finished level file in the temporary folder before it
    // replaces anything; a non-empty answer refuses the level with that reason.
    std::function<std::string(const std::filesystem::path&)> Check;
};

struct ImportedLevel {
    std::filesystem::path LevelFile;  // in its final place
    std::string TrackName;
    bool Replaced = false;  // an earlier import of the same name was updated
    SongAnalysis Analysis;
};

// The level made, or "FILE: problem".
using ImportResult = platform::Result<ImportedLevel>;

class LevelImporter {
public:
    // The level folder's and files' name for a track name; "song" when nothing is left of it.
    static std::string FileName(const std::string& trackName);

    static ImportResult Import(const std::filesystem::path& song, const ImportOptions& options,
                               const SongAnalyzer::Progress& progress = {});
};

}  // namespace kelno::analysis
