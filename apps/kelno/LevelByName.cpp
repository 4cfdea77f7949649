#include "LevelByName.h"

#include "game/LevelLoader.h"
#include "platform/assets/AssetsDirectory.h"

#include <filesystem>

platform::Result<FoundLevel> FindLevel(const std::string& given) {
    namespace fs = std::filesystem;
    kelno::LevelLoader loader;
    if (fs::is_regular_file(given)) {
        kelno::LevelLoadResult loaded = loader.Load(given);
        if (!loaded.Ok()) return platform::Fail(loaded.Error());
        return FoundLevel{{*loaded}, 0};
    }
    const fs::path folder = platform::AssetsDirectory() / "levels";
    kelno::LevelSet set = loader.LoadFolder(folder);
    for (size_t i = 0; i < set.Levels.size(); ++i) {
        const auto& level = *set.Levels[i];
        std::string stem = level.SourcePath.filename().string();
        stem = stem.substr(0, stem.find(".level.json"));
        if (level.TrackName == given || stem == given) return FoundLevel{set.Levels, static_cast<int>(i)};
    }
    std::string error =
        "no level file or bundled level named '" + given + "' (bundled levels are in " + folder.string() + ")";
    for (const auto& problem : set.Errors) error += "\n  " + problem;
    return platform::Fail(std::move(error));
}
