#include "SongImport.h"

#include "LevelFolderName.h"
#include "TrackLayout.h"

#include "game/LevelLoader.h"
#include "game/UserLevels.h"
#include "platform/audio/SongTags.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace kelno {
namespace {
namespace fs = std::filesystem;

// Removes a folder when the import does not get as far as keeping it.
struct Scratch {
    fs::path Path;
    ~Scratch() {
        std::error_code ec;
        if (!Path.empty()) fs::remove_all(Path, ec);
    }
};

std::vector<fs::path> SongsIn(const fs::path& folder) {
    std::vector<fs::path> songs;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry;
        if (it->path().extension() == ".ogg" && it->is_regular_file(entry) && !it->is_symlink(entry))
            songs.push_back(it->path());
    }
    return songs;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    std::vector<char> x(64 * 1024), y(64 * 1024);
    while (left && right) {
        left.read(x.data(), static_cast<std::streamsize>(x.size()));
        right.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (left.gcount() != right.gcount() || !std::equal(x.begin(), x.begin() + left.gcount(), y.begin()))
            return false;
    }
    return left.eof() && right.eof();
}

// Whether the level in `existing` plays the same song as the one just made:
// the song stored in each is compared byte for byte (an OGG is stored as it
// came, any other song as the same encoding of its sound), not the names.
bool SameSong(const fs::path& made, const fs::path& existing) {
    const std::vector<fs::path> ours = SongsIn(made);
    if (ours.size() != 1) return false;
    for (const fs::path& theirs : SongsIn(existing))
        if (SameBytes(ours.front(), theirs)) return true;
    return false;
}

std::string Reason(const std::error_code& ec) {
    // What a full disk says on every step, in the player's words.
    return ec == std::errc::no_space_on_device ? "no space left on the disk" : ec.message();
}

struct Placed {
    fs::path Folder;
    bool Replaced = false;
};

// Moves the level folder `made` into `levels` under `name`, or under
// "name-2", "name-3"... when a level of another song already has the name.
// The level of the same song is replaced: it steps aside first and goes only
// once the new one is in, so a failure (or a kill, undone by the next
// UserLevels::Tidy) never loses it.
platform::Result<Placed> Place(const fs::path& made, const fs::path& levels, const std::string& name) {
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? name : fmt::format("{}-{}", name, n);
        const fs::path target = levels / candidate;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (!fs::exists(status)) {
            fs::rename(made, target, ec);
            if (!ec) return Placed{target, false};
            // Another import took the name meanwhile: the next one.
            if (ec == std::errc::directory_not_empty || ec == std::errc::file_exists) continue;
            return platform::Fail(target.string() + ": cannot move the level into place: " + Reason(ec));
        }
        if (!fs::is_directory(status) || !SameSong(made, target)) continue;
        Scratch old{levels / UserLevels::LeftoverName(candidate, "old")};
        fs::rename(target, old.Path, ec);
        if (ec) {
            old.Path.clear();
            return platform::Fail(target.string() + ": cannot replace the earlier import: " + Reason(ec));
        }
        fs::rename(made, target, ec);
        if (ec) {
            // The earlier level goes back; should even that fail, it stays where it is rather than be lost.
            std::error_code undo;
            fs::rename(old.Path, target, undo);
            old.Path.clear();
            return platform::Fail(target.string() + ": cannot move the level into place: " + Reason(ec));
        }
        return Placed{target, true};
    }
    return platform::Fail(fmt::format("{}: a thousand levels of other songs are named {} already",
                                      levels.string(), name));
}

}  // namespace

std::string TitleFromTags(const std::filesystem::path& song) {
    // Any title names a folder of its own: its letters in any script are
    // kept, and a name that leaves none, or one another song holds, moves on
    // to "NAME-2" (Place).
    return platform::SongTagReader::Read(song).DisplayTitle();
}

SongImport ImportSong(const std::filesystem::path& song, const std::filesystem::path& levels,
                      const std::string& trackName, const analysis::SongAnalyzer::Progress& progress) {
    SongImport imported;
    // What imports that were killed left behind is undone before this one adds its own.
    UserLevels::Tidy(levels);
    std::string track = trackName.empty() ? TitleFromTags(song) : trackName;
    if (track.empty()) track = song.stem().string();
    const std::string folderName = LevelFolderName(track);
    // The importer makes the level in a hidden folder of this import's own; it
    // is moved into place from there once it loads.
    std::error_code ec;
    fs::create_directories(levels, ec);
    Scratch work{levels / UserLevels::LeftoverName(folderName, "import")};
    if (ec || !fs::create_directory(work.Path, ec)) {
        imported.Result =
            platform::Fail(levels.string() + ": cannot write into the levels folder" + (ec ? ": " + Reason(ec) : ""));
        return imported;
    }
    analysis::ImportOptions options;
    options.TrackName = track;
    options.LevelsFolder = work.Path;
    options.Check = [&](const std::filesystem::path& levelFile) -> std::string {
        LevelLoadResult loaded = LevelLoader().Load(levelFile);
        if (!loaded.Ok()) return loaded.Error();
        platform::Scene scene;
        imported.Platforms = LayOutTrack(scene, **loaded).SamplesCount();
        return imported.Platforms > 0 ? std::string() : "its track has no platforms";
    };
    imported.Result = analysis::LevelImporter::Import(song, options, progress);
    if (!imported.Result) {
        // Some steps report a full disk as a failed write of another kind: the disk itself tells.
        std::error_code spaceFailure, sizeFailure;
        const fs::space_info space = fs::space(levels, spaceFailure);
        const std::uintmax_t needed = fs::file_size(song, sizeFailure);
        if (!spaceFailure && !sizeFailure && space.available < needed)
            imported.Result = platform::Fail(fmt::format("{} (no space left on the disk of {}: {} KB free, the song "
                                                         "alone takes {} KB)",
                                                         imported.Result.Error(), levels.string(),
                                                         space.available / 1024, needed / 1024));
        return imported;
    }
    const fs::path made = imported.Result->LevelFile.parent_path();
    platform::Result<Placed> placed = Place(made, levels, folderName);
    if (!placed) {
        imported.Result = platform::Fail(placed.Error());
        return imported;
    }
    imported.Result->LevelFile = placed->Folder / imported.Result->LevelFile.filename();
    imported.Result->Replaced = placed->Replaced;
    return imported;
}

std::string TempoText(const analysis::TempoMap& tempo) {
    std::string text;
    // Sections at 128 and 139.96 bpm give "128.0 -> 140.0 bpm".
    for (const analysis::TempoSection& section : tempo.Sections)
        text += (text.empty() ? "" : " -> ") + fmt::format("{:.1f}", section.Bpm());
    return (text.empty() ? "no tempo" : text) + " bpm";
}

}  // namespace kelno
