/*
 * Finds the player's song folders and gathers what the loader returns for each into one set, so
 * the errors of one song do not keep the others out.
 */
#include "game/UserLevels.h"

#include "platform/files/DataDirectory.h"

#include <algorithm>

namespace kelno {
namespace fs = std::filesystem;

platform::Result<fs::path> UserLevels::Folder() {
    platform::Result<fs::path> data = platform::DataDirectory::Path();
    if (!data) return data;
    const fs::path levels = *data / "levels";
    std::error_code ec;
    fs::create_directories(levels, ec);
    if (ec) return platform::Fail(levels.string() + ": cannot make the levels folder: " + ec.message());
    return levels;
}

LevelSet UserLevels::Load(LevelLoader& loader, const fs::path& folder) {
    LevelSet set;
    std::vector<fs::path> songs;
    std::error_code ec;
    // A failure to open the folder or to step on ends the scan with the songs found so far; a
    // failed is_directory only skips its entry, as increment sets ec anew.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(ec)) songs.push_back(it->path());
    }
    // Directory iteration promises no order, so the paths are sorted first.
    std::sort(songs.begin(), songs.end());
    for (const fs::path& song : songs) {
        LevelSet levels = loader.LoadFolder(song);
        for (auto& level : levels.Levels) set.Levels.push_back(std::move(level));
        for (auto& error : levels.Errors) set.Errors.push_back(std::move(error));
    }
    return set;
}

}  // namespace kelno
