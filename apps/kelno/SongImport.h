#pragma once
// One song into a level, checked the way the game will read it: the level
// must load through the game's own loader and lay out a track with
// platforms before it replaces anything. Shared by `kelno import` and the
// window's drop-a-file import.
//
// The level's folder is named after the track in any script
// (LevelFolderName). It replaces a level only of the same song (the stored
// song's bytes are the same); a different song whose name folds to a taken
// folder goes to "NAME-2" and so on. Before it starts, what killed imports
// left in the levels folder is undone (UserLevels::Tidy).
#include "analysis/LevelImporter.h"

#include <filesystem>
#include <string>

namespace kelno {

struct SongImport {
    analysis::ImportResult Result = platform::Fail("the import has not run");
    int Platforms = 0;
};

// The title a song's tags give ("Artist - Title"), or empty when they give
// none; an empty trackName below takes it, then the file's name.
std::string TitleFromTags(const std::filesystem::path& song);
SongImport ImportSong(const std::filesystem::path& song, const std::filesystem::path& levels,
                      const std::string& trackName, const analysis::SongAnalyzer::Progress& progress);
// "128 bpm", or "128 -> 140 bpm" with changes.
std::string TempoText(const analysis::TempoMap& tempo);

}  // namespace kelno
