#include "game/UserLevels.h"

#include "formats/LevelFile.h"
#include "game/KelnoAudioGame.h"
#include "game/TrackSelectionButton.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/files/DataDirectory.h"
#include "save/GorvaSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>
#include <unistd.h>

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
    Tidy(folder);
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
    if (platform::Result<void> retitled = formats::LevelFile::Retitle(level.SourcePath, title); !retitled)
        return retitled;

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

namespace {

// Whether a process of that number runs (one we may not signal runs too).
bool Alive(long process) {
    if (process <= 0) return false;
    if (process == static_cast<long>(getpid())) return true;
    return kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

bool Digits(std::string_view text, long& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string UserLevels::LeftoverName(const std::string& name, const std::string& kind) {
    static std::atomic<unsigned> s_counter{0};
    return fmt::format(".{}.{}-{}-{}", name, kind, static_cast<long>(getpid()), s_counter++);
}

std::optional<ImportLeftover> UserLevels::ParseLeftover(const std::string& fileName) {
    // .NAME.KIND-PID-N, read from the end: NAME may hold dots and dashes of its own.
    if (fileName.size() < 2 || fileName[0] != '.') return std::nullopt;
    const std::size_t lastDash = fileName.rfind('-');
    if (lastDash == std::string::npos || lastDash == 0) return std::nullopt;
    const std::size_t pidDash = fileName.rfind('-', lastDash - 1);
    if (pidDash == std::string::npos) return std::nullopt;
    long counter = 0;
    ImportLeftover leftover;
    if (!Digits(std::string_view(fileName).substr(lastDash + 1), counter) ||
        !Digits(std::string_view(fileName).substr(pidDash + 1, lastDash - pidDash - 1), leftover.Process))
        return std::nullopt;
    const std::size_t kindDot = fileName.rfind('.', pidDash);
    if (kindDot == std::string::npos || kindDot == 0) return std::nullopt;
    leftover.Kind = fileName.substr(kindDot + 1, pidDash - kindDot - 1);
    leftover.Level = fileName.substr(1, kindDot - 1);
    if ((leftover.Kind != "import" && leftover.Kind != "old") || leftover.Level.empty()) return std::nullopt;
    return leftover;
}

UserLevels::Tidied UserLevels::Tidy(const fs::path& folder) {
    Tidied tidied;
    std::vector<std::pair<fs::path, ImportLeftover>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry;
        if (!it->is_directory(entry) || it->is_symlink(entry)) continue;
        if (auto leftover = ParseLeftover(it->path().filename().string()); leftover && !Alive(leftover->Process))
            found.emplace_back(it->path(), *leftover);
    }
    // Earlier levels first: one may go back where the level it made way for never arrived.
    std::stable_partition(found.begin(), found.end(), [](const auto& f) { return f.second.Kind == "old"; });
    for (const auto& [path, leftover] : found) {
        const fs::path level = folder / leftover.Level;
        std::error_code failure;
        if (leftover.Kind == "old" && !fs::exists(fs::symlink_status(level, failure))) {
            // Should it not go back, it stays where it is rather than be lost.
            fs::rename(path, level, failure);
            if (!failure) {
                ++tidied.Restored;
                platform::Log::Info("{}: an import was cut off before its level was in place; the earlier level is back",
                                    level.string());
            }
            continue;
        }
        if (fs::remove_all(path, failure) > 0 && !failure) ++tidied.Removed;
    }
    return tidied;
}

}  // namespace kelno
