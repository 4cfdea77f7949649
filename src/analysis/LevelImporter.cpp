#include "analysis/LevelImporter.h"

#include "formats/LevelWriter.h"
#include "platform/audio/OggVorbisWriter.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>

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

// The Ogg serial only has to be stable: it is taken from the audio itself,
// every 97th sample of the mono mix, as the song goes by.
class SerialOfAudio {
public:
    void Add(std::span<const float> mono) {
        for (; m_next < m_seen + mono.size(); m_next += 97) {
            std::uint32_t bits;
            std::memcpy(&bits, &mono[m_next - m_seen], sizeof bits);
            m_hash = (m_hash ^ bits) * 16777619u;
        }
        m_seen += mono.size();
    }
    std::uint32_t Value() const { return m_hash; }

private:
    std::uint32_t m_hash = 2166136261u;
    std::size_t m_seen = 0;
    std::size_t m_next = 0;
};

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
    SongReaderResult reader = SongReader::Open(song);
    if (!reader.Ok()) return platform::Fail(reader.Error());
    const std::string name = FileName(result.TrackName);

    const fs::path target = options.LevelsFolder / name;
    std::error_code ec;
    fs::create_directories(options.LevelsFolder, ec);
    Scratch scratch{Beside(target, "import")};
    if (ec || !fs::create_directory(scratch.Path, ec))
        return platform::Fail(options.LevelsFolder.string() + ": cannot write into the levels folder" +
                              (ec ? ": " + ec.message() : ""));
    // An Ogg Vorbis song is kept as it is; any other is encoded as its mono mix while it is analysed.
    const fs::path audio = scratch.Path / (name + ".ogg");
    std::optional<platform::OggVorbisWriter> encoder;
    if (!IsOggVorbis(song)) {
        platform::OggVorbisWriterResult opened =
            platform::OggVorbisWriter::Open(audio, reader->SampleRate(), options.Quality);
        if (!opened) return platform::Fail(opened.Error());
        encoder.emplace(std::move(*opened));
    }
    SerialOfAudio serial;
    SongAnalysisResult analysis = SongAnalyzer::Analyze(
        *reader, name,
        [&](double fraction) {
            if (progress) progress(0.9 * fraction);
        },
        [&](std::span<const float> mono) -> std::string {
            if (!encoder) return {};
            serial.Add(mono);
            platform::Result<void> written = encoder->Write(mono.data(), mono.size());
            return written ? std::string() : written.Error();
        });
    if (!analysis.Ok()) return platform::Fail(analysis.Error());
    result.Analysis = std::move(*analysis);
    if (result.Analysis.Tempo.Sections.empty())
        return platform::Fail(song.string() + ": no beat could be found in the song");

    formats::LevelWriteResult written =
        formats::LevelWriter::WriteLevel(scratch.Path, name, result.TrackName, result.Analysis.Streams);
    if (!written.Ok()) return platform::Fail(written.Error());
    if (!encoder) {
        if (!fs::copy_file(song, audio, ec))
            return platform::Fail(audio.string() + ": cannot copy the song: " + ec.message());
    } else if (platform::Result<void> encoded = encoder->Finish(serial.Value()); !encoded) {
        return platform::Fail(encoded.Error());
    }
    if (progress) progress(0.95);
    if (options.Check) {
        const std::string refused = options.Check(written->front());
        if (!refused.empty())
            return platform::Fail(song.string() + ": the level made from it does not load: " + refused);
    }

    // Into place: the old level steps aside first and goes only once the new one is in.
    Scratch old;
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
    result.LevelFile = target / (name + ".level.json");
    if (progress) progress(1.0);
    return result;
}

}  // namespace kelno::analysis
