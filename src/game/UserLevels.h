#pragma once
// The player's own levels (songs imported with `kelno import` or dropped onto
// the window): one folder per song under $KELNO_DATA_DIR/levels, else the XDG
// data folder's kelno/levels, each holding its "*.level.json" beside its
// streams and song. The game lists them after the bundled levels.
#include "game/LevelLoader.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelno {

// What an import keeps beside a level while it works: ".NAME.import-PID-N"
// (the level being made) and ".NAME.old-PID-N" (the level it replaces, until
// the new one is in place), PID being the importing process.
struct ImportLeftover {
    std::string Level;  // NAME
    std::string Kind;   // "import" or "old"
    long Process = 0;
};

class UserLevels {
public:
    // The folder, made when missing, or why it cannot be.
    static platform::Result<std::filesystem::path> Folder();
    // The levels of every song folder in `folder`, in folder name order; a
    // missing folder has none. Hidden folders (an import in progress) are
    // skipped; what killed imports left is tidied first (Tidy).
    static LevelSet Load(LevelLoader& loader, const std::filesystem::path& folder);

    // The hidden name of this process's next `kind` folder for the level `name`.
    static std::string LeftoverName(const std::string& name, const std::string& kind);
    static std::optional<ImportLeftover> ParseLeftover(const std::string& fileName);

    struct Tidied {
        int Restored = 0;  // earlier levels put back
        int Removed = 0;   // leftovers removed
    };
    // Undoes what imports that died left behind (their process is gone; a
    // live one's are left alone): an earlier level set aside with no level
    // in its place is put back, and every other leftover is removed.
    static Tidied Tidy(const std::filesystem::path& folder);
};

}  // namespace kelno
