#include "game/UserLevels.h"

#include "game/KelnoAudioGame.h"
#include "game/TrackSelectionButton.h"
#include "platform/core/Utf8.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/DataDirectory.h"
#include "platform/files/FileBytes.h"
#include "save/GorvaSaveData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(ec)) songs.push_back(it->path());
    }
    std::sort(songs.begin(), songs.end());
    for (const fs::path& song : songs) {
        LevelSet levels = loader.LoadFolder(song);
        for (auto& level : levels.Levels) set.Levels.push_back(std::move(level));
        for (auto& error : levels.Errors) set.Errors.push_back(std::move(error));
    }
    return set;
}

bool UserLevels::IsOwnSong(const LevelScriptable& level, const fs::path& folder) {
    if (level.SourcePath.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path songFolder = fs::weakly_canonical(level.SourcePath, ec).parent_path();
    if (ec) return false;
    const fs::path levels = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const std::string name = songFolder.filename().string();
    return songFolder.parent_path() == levels && !name.empty() && name[0] != '.';
}

std::string UserLevels::CleanTitle(std::string_view typed) {
    const size_t first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    typed = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    std::string title;
    for (size_t at = 0; at < typed.size();) {
        char32_t c = 0;
        const size_t length = platform::DecodeUtf8Sequence(typed, at, c);
        if (length == 0) {  // a broken byte is left out
            ++at;
            continue;
        }
        if (title.size() + length > c_maxTitleBytes) break;
        if (c >= 0x20 && c != 0x7f) title.append(typed.substr(at, length));
        at += length;
    }
    return title;
}

platform::Result<void> UserLevels::Rename(const LevelScriptable& level, const fs::path& folder,
                                          const std::string& typed, const std::vector<std::string>& titles) {
    const std::string title = CleanTitle(typed);
    const std::string where = level.SourcePath.string() + ": ";
    if (!IsOwnSong(level, folder)) return platform::Fail(where + "not one of the imported songs");
    if (title.empty()) return platform::Fail("a title needs a letter or more");
    if (title != level.TrackName && std::find(titles.begin(), titles.end(), title) != titles.end())
        return platform::Fail("\"" + title + "\" is the title of another song already");
    std::vector<uint8_t> bytes;
    std::string error;
    if (platform::ReadFileBytes(level.SourcePath, LevelLoader::c_maxLevelFileBytes, bytes, error) !=
        platform::eFileRead::Read)
        return platform::Fail(where + "cannot read the level file" + (error.empty() ? "" : " (" + error + ")"));
    nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return platform::Fail(where + "not a level file");
    json["trackName"] = title;
    const std::string text = json.dump(2) + "\n";
    if (!platform::AtomicFileWriter::Replace(level.SourcePath,
                                             {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error))
        return platform::Fail(where + "cannot write the level file (" + error + ")");

    // The progress goes with the title; cells the new title has already are its own.
    LevelScriptable renamed;
    renamed.TrackName = title;
    using ZRM::GorvaSaveData;
    constexpr int32_t c_none = std::numeric_limits<int32_t>::min();
    bool moved = false;
    auto carry = [&](const std::string& from, const std::string& to) {
        const int32_t value = GorvaSaveData::GetIntValue(from, c_none);
        if (value == c_none || GorvaSaveData::GetIntValue(to, c_none) != c_none) return false;
        GorvaSaveData::SetIntValue(to, value, false);
        return moved = true;
    };
    if (carry(TrackSelectionButton::HighScoreKey(level), TrackSelectionButton::HighScoreKey(renamed)))
        if (auto saved = GorvaSaveData::GetStringValue(TrackSelectionButton::RankKey(level)); saved && !saved->empty())
            GorvaSaveData::SetStringValue(TrackSelectionButton::RankKey(renamed), *saved, false);
    carry(KelnoAudioGame::LongestStreakKey(level), KelnoAudioGame::LongestStreakKey(renamed));
    if (moved) GorvaSaveData::Save();
    return {};
}

platform::Result<void> UserLevels::Remove(const LevelScriptable& level, const fs::path& folder) {
    if (!IsOwnSong(level, folder)) return platform::Fail(level.SourcePath.string() + ": not one of the imported songs");
    const fs::path songFolder = level.SourcePath.parent_path();
    std::error_code ec;
    fs::remove_all(songFolder, ec);
    if (ec) return platform::Fail(songFolder.string() + ": cannot remove the song's folder: " + ec.message());
    return {};
}

}  // namespace kelno
