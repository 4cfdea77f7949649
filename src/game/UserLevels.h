#pragma once
// The player's own levels (songs imported with `kelno import` or dropped onto
// the window): one folder per song under $KELNO_DATA_DIR/levels, else the XDG
// data folder's kelno/levels, each holding its "*.level.json" beside its
// streams and song. The game lists them after the bundled levels.
#include "game/LevelLoader.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelno {

class UserLevels {
public:
    // The folder, made when missing; absent with the reason when it cannot be.
    static std::optional<std::filesystem::path> Folder(std::string& error);
    // The levels of every song folder in `folder`, in folder name order; a
    // missing folder has none. Hidden folders (an import in progress) are skipped.
    static LevelSet Load(LevelLoader& loader, const std::filesystem::path& folder);
};

}  // namespace kelno
