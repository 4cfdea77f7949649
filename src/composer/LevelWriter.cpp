#include "composer/LevelWriter.h"

#include "composer/OggVorbisWriter.h"
#include "composer/StreamFileWriter.h"
#include "composer/WholeFile.h"

#include <nlohmann/json.hpp>

namespace kelno::composer {
namespace {

std::string StreamFile(const Composition& song, const char* kind) { return song.Name + "_" + kind + ".stream.json"; }

}  // namespace


std::string LevelWriter::LevelJson(const Composition& song) {
    const nlohmann::ordered_json level = {{"trackName", song.Title},
                                          {"melody", StreamFile(song, "melody")},
                                          {"energy", StreamFile(song, "energy")},
                                          {"segments", StreamFile(song, "segments")},
                                          {"equalizer", StreamFile(song, "equalizer")},
                                          {"audio", song.Name + ".ogg"}};
    return level.dump(1) + "\n";
}

LevelWriteResult LevelWriter::Write(const std::filesystem::path& folder, const Composition& song,
                                    const std::vector<float>& audio, int sampleRate, const LevelStreams& streams,
                                    double quality) {
    LevelWriteResult result;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        result.Error = folder.string() + ": cannot create the folder: " + ec.message();
        return result;
    }
    const std::filesystem::path levelPath = folder / (song.Name + ".level.json");
    if (!WriteWholeFile(levelPath, LevelJson(song), result.Error)) return result;
    result.Files.push_back(levelPath);

    const std::pair<const char*, const KelnoData_Scriptable*> parts[] = {{"melody", streams.Melody.get()},
                                                                         {"energy", streams.Energy.get()},
                                                                         {"segments", streams.Segments.get()},
                                                                         {"equalizer", streams.Equalizer.get()}};
    for (const auto& [kind, stream] : parts) {
        const std::filesystem::path path = folder / StreamFile(song, kind);
        if (!stream) {
            result.Error = path.string() + ": no stream to write";
            return result;
        }
        if (!StreamFileWriter::Write(path, *stream, result.Error)) return result;
        result.Files.push_back(path);
    }

    const std::filesystem::path audioPath = folder / (song.Name + ".ogg");
    // The Ogg serial only has to be stable, so it is taken from the song's seed.
    const auto serial = static_cast<std::uint32_t>(song.Seed ^ (song.Seed >> 32));
    if (!OggVorbisWriter::Write(audioPath, audio, sampleRate, quality, serial, result.Error)) return result;
    result.Files.push_back(audioPath);
    return result;
}

}  // namespace kelno::composer
