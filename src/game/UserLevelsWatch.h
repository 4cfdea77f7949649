#pragma once
// Notices what changed in the player's levels folder since it last looked:
// song folders that appeared (`kelno import` from a terminal while the game
// runs) or whose level file was written again (a reimport). It compares the
// level files' modification times, so a look costs a folder listing and a
// stat per song, and it loads nothing itself. Hidden folders (an import in
// progress) are skipped until they are renamed into place.
#include <filesystem>
#include <map>
#include <vector>

namespace kelno {

class UserLevelsWatch {
public:
    explicit UserLevelsWatch(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The song folders, in name order, that are new or changed since the last call
    // (on the first call: all of them).
    std::vector<std::filesystem::path> Changed();
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::map<std::filesystem::path, std::filesystem::file_time_type> m_seen;
};

}  // namespace kelno
