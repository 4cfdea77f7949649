/*
 * Runs an import as one sequence: load the song, analyse it, write the level and its audio into a
 * scratch folder, check that folder, then swap it with any earlier level by renaming. Each failing
 * step returns early with a message, and the destructors of the scratch guards do the cleaning up.
 * A guard therefore has to be cleared as soon as its folder must be kept or has moved away.
 */
#include "analysis/LevelImporter.h"

#include "composer/LevelWriter.h"
#include "composer/OggVorbisWriter.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace kelno::analysis {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension is not enough, since an .ogg may hold another codec. The first page has a 27-byte
// header and one segment-table byte, so the packet begins at 28 with its type byte and "vorbis"
// follows at 29. Files that fail here are encoded anew instead of copied.
bool IsOggVorbis(const fs::path& path) {
    if (Lower(path.extension().string()) != ".ogg") return false;
    std::ifstream in(path, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    return in.gcount() >= 36 && std::string_view(head, 4) == "OggS" && std::string_view(head + 29, 6) == "vorbis";
}

// The Ogg serial only has to be stable: it is taken from the audio itself.
std::uint32_t SerialOf(const std::vector<float>& mono) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < mono.size(); i += 97) {
        std::uint32_t bits;
        std::memcpy(&bits, &mono[i], sizeof bits);
        hash = (hash ^ bits) * 16777619u;
    }
    return hash;
}

// A hidden name beside the target, unique to this process and call.
fs::path Beside(const fs::path& target, const char* what) {
    // The counter keeps two calls in one process apart, the process id two processes. Sharing the
    // target's parent folder lets the later move be a plain rename: "my-song" may become
    // ".my-song.import-41-0".
    static std::atomic<unsigned> s_counter{0};
    return target.parent_path() /
           fmt::format(".{}.{}-{}-{}", target.filename().string(), what, static_cast<long>(getpid()), s_counter++);
}

// Removes a folder when the import does not get as far as keeping it.
struct Scratch {
    // An empty path disarms the guard.
    fs::path Path;
    ~Scratch() {
        std::error_code ec;
        if (!Path.empty()) fs::remove_all(Path, ec);
    }
};

}  // namespace

// Other characters collapse into single dashes, with none at the front: " Don't Stop! " gives
// "don-t-stop".
std::string LevelImporter::FileName(const std::string& trackName) {
    std::string name;
    for (unsigned char c : trackName) {
        if (std::isalnum(c)) {
            name += static_cast<char>(std::tolower(c));
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    if (name.size() > 64) name.resize(64);
    return name.empty() ? "song" : name;
}

ImportResult LevelImporter::Import(const fs::path& song, const ImportOptions& options,
                                   const SongAnalyzer::Progress& progress) {
    ImportedLevel result;
    result.TrackName = options.TrackName.empty() ? song.stem().string() : options.TrackName;
    SongAudioLoadResult loaded = SongAudioLoader::Load(song);
    if (!loaded.Ok()) return platform::Fail(loaded.Error());
    const std::string name = FileName(result.TrackName);
    // Analysis fills the first 90% of the progress; writing and moving the level share the rest.
    result.Analysis = SongAnalyzer::Analyze(*loaded, name, [&](double fraction) {
        if (progress) progress(0.9 * fraction);
    });
    if (result.Analysis.Tempo.Sections.empty())
        return platform::Fail(song.string() + ": no beat could be found in the song");

    const fs::path target = options.LevelsFolder / name;
    std::error_code ec;
    fs::create_directories(options.LevelsFolder, ec);
    Scratch scratch{Beside(target, "import")};
    if (ec || !fs::create_directory(scratch.Path, ec))
        return platform::Fail(options.LevelsFolder.string() + ": cannot write into the levels folder" +
                              (ec ? ": " + ec.message() : ""));
    composer::LevelWriteResult written =
        composer::LevelWriter::WriteLevel(scratch.Path, name, result.TrackName, result.Analysis.Streams);
    if (!written.Ok()) return platform::Fail(written.Error());
    const fs::path audio = scratch.Path / (name + ".ogg");
    if (IsOggVorbis(song)) {
        if (!fs::copy_file(song, audio, ec))
            return platform::Fail(audio.string() + ": cannot copy the song: " + ec.message());
    } else if (platform::Result<void> encoded = composer::OggVorbisWriter::Write(
                   audio, loaded->Mono, loaded->SampleRate, options.Quality, SerialOf(loaded->Mono));
               !encoded) {
        return platform::Fail(encoded.Error());
    }
    if (progress) progress(0.95);
    // Runs once the audio is in place, so the check sees a complete folder.
    if (options.Check) {
        const std::string refused = options.Check(written->front());
        if (!refused.empty())
            return platform::Fail(song.string() + ": the level made from it does not load: " + refused);
    }

    // Into place: the old level steps aside first and goes only once the new one is in.
    Scratch old;
    // From here until the second rename no level stands under the target name. On success this
    // guard deletes the earlier level when the function returns.
    if (fs::exists(target, ec)) {
        old.Path = Beside(target, "old");
        fs::rename(target, old.Path, ec);
        if (ec) {
            old.Path.clear();
            return platform::Fail(target.string() + ": cannot replace the earlier import: " + ec.message());
        }
        result.Replaced = true;
    }
    fs::rename(scratch.Path, target, ec);
    if (ec) {
        // The earlier level goes back; should even that fail, it stays where it is rather than be lost.
        std::error_code undo;
        if (!old.Path.empty()) fs::rename(old.Path, target, undo);
        old.Path.clear();
        return platform::Fail(target.string() + ": cannot move the level into place: " + ec.message());
    }
    scratch.Path.clear();
    // Built from the target, because the paths the writer returned still point into the scratch
    // folder.
    result.LevelFile = target / (name + ".level.json");
    if (progress) progress(1.0);
    return result;
}

}  // namespace kelno::analysis
