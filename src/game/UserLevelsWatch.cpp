#include "game/UserLevelsWatch.h"

#include <algorithm>

namespace kelno {
namespace fs = std::filesystem;

namespace {

// The newest modification time of the folder's level files; min() when it has none.
fs::file_time_type NewestLevelFile(const fs::path& song) {
    fs::file_time_type newest = fs::file_time_type::min();
    std::error_code ec;
    for (fs::directory_iterator it(song, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view c_suffix = ".level.json";
        if (name.size() < c_suffix.size() ||
            name.compare(name.size() - c_suffix.size(), c_suffix.size(), c_suffix) != 0)
            continue;
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(it->path(), timeError);
        if (!timeError) newest = std::max(newest, written);
    }
    return newest;
}

}  // namespace

std::vector<fs::path> UserLevelsWatch::Changed() {
    std::vector<fs::path> changed;
    std::map<fs::path, fs::file_time_type> present;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name[0] == '.' || !it->is_directory(typeError)) continue;
        const fs::file_time_type written = NewestLevelFile(it->path());
        if (written == fs::file_time_type::min()) continue;  // no level file yet
        present.emplace(it->path(), written);
        const auto seen = m_seen.find(it->path());
        if (seen == m_seen.end() || seen->second != written) changed.push_back(it->path());
    }
    // A folder that went away and comes back later is new again.
    m_seen = std::move(present);
    std::sort(changed.begin(), changed.end());
    return changed;
}

}  // namespace kelno
