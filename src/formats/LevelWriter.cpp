#include "formats/LevelWriter.h"

#include "formats/LevelFile.h"
#include "formats/StreamFileKeys.h"
#include "formats/StreamFileWriter.h"
#include "formats/WholeFile.h"
#include "platform/audio/OggVorbisWriter.h"

#include <nlohmann/json.hpp>

namespace kelno::formats {
namespace {

std::string StreamFile(const std::string& name, const char* kind) {
    return name + "_" + kind + std::string(StreamFileKeys::c_extension);
}

}  // namespace

std::string LevelWriter::LevelJson(const std::string& name, const std::string& title) {
    using Keys = LevelFileKeys;
    nlohmann::ordered_json level = {{Keys::c_trackName, title}};
    for (const char* stream : Keys::c_streams) level[stream] = StreamFile(name, stream);
    level[Keys::c_audio] = name + ".ogg";
    return level.dump(1) + "\n";
}

LevelWriteResult LevelWriter::WriteLevel(const std::filesystem::path& folder, const std::string& name,
                                         const std::string& title, const LevelStreams& streams) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return platform::Fail(folder.string() + ": cannot create the folder: " + ec.message());
    const std::filesystem::path levelPath = folder / (name + std::string(LevelFileKeys::c_extension));
    if (platform::Result<void> written = WriteWholeFile(levelPath, LevelJson(name, title)); !written)
        return platform::Fail(written.Error());
    std::vector<std::filesystem::path> files = {levelPath};

    const KelnoData_Scriptable* parts[] = {streams.Melody.get(), streams.Energy.get(), streams.Segments.get(),
                                           streams.Equalizer.get()};
    for (std::size_t i = 0; i < LevelFileKeys::c_streams.size(); ++i) {
        const char* kind = LevelFileKeys::c_streams[i];
        const KelnoData_Scriptable* stream = parts[i];
        const std::filesystem::path path = folder / StreamFile(name, kind);
        if (!stream) return platform::Fail(path.string() + ": no stream to write");
        if (platform::Result<void> written = StreamFileWriter::Write(path, *stream); !written)
            return platform::Fail(written.Error());
        files.push_back(path);
    }
    return files;
}

LevelWriteResult LevelWriter::Write(const std::filesystem::path& folder, const std::string& name,
                                    const std::string& title, const std::vector<float>& audio, int sampleRate,
                                    const LevelStreams& streams, double quality, std::uint32_t serial) {
    LevelWriteResult result = WriteLevel(folder, name, title, streams);
    if (!result) return result;
    const std::filesystem::path audioPath = folder / (name + ".ogg");
    if (platform::Result<void> written =
            platform::OggVorbisWriter::Write(audioPath, audio, sampleRate, quality, serial);
        !written)
        return platform::Fail(written.Error());
    result->push_back(audioPath);
    return result;
}

}  // namespace kelno::formats
