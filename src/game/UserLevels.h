#pragma once
// The player's own levels (songs imported with `kelno import` or dropped onto
// the window): one folder per song under $KELNO_DATA_DIR/levels, else the XDG
// data folder's kelno/levels, each holding its "*.level.json" beside its
// streams and song. The game lists them after the bundled levels.
#include "game/LevelLoader.h"
#include "platform/core/Result.h"

#include <filesystem>

namespace kelno {

class UserLevels {
public:
    // The folder, made when missing, or why it cannot be.
    static platform::Result<std::filesystem::path> Folder();
    // The levels of every song folder in `folder`, in folder name order; a
    // missing folder has none. Hidden folders (an import in progress) are skipped.
    static LevelSet Load(LevelLoader& loader, const std::filesystem::path& folder);
};

}  // namespace kelno
