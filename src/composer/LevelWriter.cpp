/*
 * Writes the files of one level: first the level file, which refers to the others by name, then
 * the four streams, and last the encoded audio when a song is given. Each step returns its failure
 * at once, so later files are not attempted and the ones already written stay in the folder. The
 * list of paths grows along the way and becomes the result.
 */
#include "composer/LevelWriter.h"

#include "composer/OggVorbisWriter.h"
#include "composer/StreamFileWriter.h"
#include "composer/WholeFile.h"

#include <nlohmann/json.hpp>

namespace kelno::composer {
namespace {

// Both the level file's entries and the paths written come from here, so the references cannot
// drift away from the file names.
std::string StreamFile(const std::string& name, const char* kind) { return name + "_" + kind + ".stream.json"; }

}  // namespace

std::string LevelWriter::LevelJson(const Composition& song) { return LevelJson(song.Name, song.Title); }

std::string LevelWriter::LevelJson(const std::string& name, const std::string& title) {
    // An ordered_json keeps its keys in the order given here; a plain json object would sort them
    // by name.
    const nlohmann::ordered_json level = {{"trackName", title},
                                          {"melody", StreamFile(name, "melody")},
                                          {"energy", StreamFile(name, "energy")},
                                          {"segments", StreamFile(name, "segments")},
                                          {"equalizer", StreamFile(name, "equalizer")},
                                          {"audio", name + ".ogg"}};
    return level.dump(1) + "\n";
}

LevelWriteResult LevelWriter::WriteLevel(const std::filesystem::path& folder, const std::string& name,
                                         const std::string& title, const LevelStreams& streams) {
    // The error_code overload reports a failure as a value instead of throwing, and a folder that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return platform::Fail(folder.string() + ": cannot create the folder: " + ec.message());
    const std::filesystem::path levelPath = folder / (name + ".level.json");
    if (platform::Result<void> written = WriteWholeFile(levelPath, LevelJson(name, title)); !written)
        return platform::Fail(written.Error());
    std::vector<std::filesystem::path> files = {levelPath};

    // The pointers are only borrowed from streams. The order here is the order of writing and of
    // the returned paths.
    const std::pair<const char*, const KelnoData_Scriptable*> parts[] = {{"melody", streams.Melody.get()},
                                                                         {"energy", streams.Energy.get()},
                                                                         {"segments", streams.Segments.get()},
                                                                         {"equalizer", streams.Equalizer.get()}};
    for (const auto& [kind, stream] : parts) {
        const std::filesystem::path path = folder / StreamFile(name, kind);
        // The check comes before the dereference below, and its message names the file that would
        // have been written.
        if (!stream) return platform::Fail(path.string() + ": no stream to write");
        if (platform::Result<void> written = StreamFileWriter::Write(path, *stream); !written)
            return platform::Fail(written.Error());
        files.push_back(path);
    }
    return files;
}

LevelWriteResult LevelWriter::Write(const std::filesystem::path& folder, const Composition& song,
                                    const std::vector<float>& audio, int sampleRate, const LevelStreams& streams,
                                    double quality) {
    LevelWriteResult result = WriteLevel(folder, song.Name, song.Title, streams);
    if (!result) return result;
    const std::filesystem::path audioPath = folder / (song.Name + ".ogg");
    // The Ogg serial only has to be stable, so it is taken from the song's seed.
    const auto serial = static_cast<std::uint32_t>(song.Seed ^ (song.Seed >> 32));
    if (platform::Result<void> written = OggVorbisWriter::Write(audioPath, audio, sampleRate, quality, serial);
        !written)
        return platform::Fail(written.Error());
    // The audio joins the list only after it has been written, behind the level file and the four
    // streams.
    result->push_back(audioPath);
    return result;
}

}  // namespace kelno::composer
