#include "SongImport.h"

#include "TrackLayout.h"

#include "game/LevelLoader.h"
#include "platform/audio/SongTags.h"

#include <fmt/format.h>

namespace kelno {

std::string TitleFromTags(const std::filesystem::path& song) {
    const std::string title = platform::SongTagReader::Read(song).DisplayTitle();
    // A song's folder is named after its title; a title with nothing a folder
    // name keeps (all of it outside ASCII) would share the fallback folder
    // with every other such song, so the file's own name is kept then.
    const std::string fallback = analysis::LevelImporter::FileName("");
    if (title.empty() || (analysis::LevelImporter::FileName(title) == fallback &&
                          analysis::LevelImporter::FileName(song.stem().string()) != fallback))
        return {};
    return title;
}

SongImport ImportSong(const std::filesystem::path& song, const std::filesystem::path& levels,
                      const std::string& trackName, const analysis::SongAnalyzer::Progress& progress) {
    SongImport imported;
    analysis::ImportOptions options;
    options.TrackName = trackName.empty() ? TitleFromTags(song) : trackName;
    options.LevelsFolder = levels;
    options.Check = [&](const std::filesystem::path& levelFile) -> std::string {
        LevelLoadResult loaded = LevelLoader().Load(levelFile);
        if (!loaded.Ok()) return loaded.Error();
        platform::Scene scene;
        imported.Platforms = LayOutTrack(scene, **loaded).SamplesCount();
        return imported.Platforms > 0 ? std::string() : "its track has no platforms";
    };
    imported.Result = analysis::LevelImporter::Import(song, options, progress);
    return imported;
}

std::string TempoText(const analysis::TempoMap& tempo) {
    std::string text;
    for (const analysis::TempoSection& section : tempo.Sections)
        text += (text.empty() ? "" : " -> ") + fmt::format("{:.1f}", section.Bpm());
    return (text.empty() ? "no tempo" : text) + " bpm";
}

}  // namespace kelno
