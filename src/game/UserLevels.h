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
#include <string_view>
#include <vector>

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

    // Whether the level is one of the player's own songs in `folder` (its
    // level file in a song folder directly inside it), so it may be renamed or removed.
    static bool IsOwnSong(const LevelScriptable& level, const std::filesystem::path& folder);
    // Gives the song a new title: its level file's "trackName" is rewritten
    // (in one step: a reader sees the old file or the new one), and its best
    // score, rank and longest streak are kept under the new title as well
    // (the old title's cells stay, so nothing is lost). A title that is
    // empty or taken by another of `titles` is refused with the reason.
    static platform::Result<void> Rename(const LevelScriptable& level, const std::filesystem::path& folder,
                                         const std::string& title, const std::vector<std::string>& titles);
    // Deletes the song's folder (its level, streams and song); its saved best stays.
    static platform::Result<void> Remove(const LevelScriptable& level, const std::filesystem::path& folder);
    // A title as typed: spaces at either end trimmed, at most c_maxTitleBytes (whole characters).
    static constexpr size_t c_maxTitleBytes = 60;
    static std::string CleanTitle(std::string_view typed);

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
