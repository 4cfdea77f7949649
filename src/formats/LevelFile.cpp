#include "formats/LevelFile.h"

#include "platform/assets/AssetPath.h"
#include "platform/core/JsonText.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kelno::formats {
namespace fs = std::filesystem;

platform::Result<LevelFile> LevelFile::Read(const fs::path& path) {
    platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, c_maxFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory)
            return platform::Fail(path.string() + ": cannot open the level file (No such file or directory)");
        return platform::Fail(path.string() + ": cannot read the level file (" + bytes.Error() + ")");
    }
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

platform::Result<LevelFile> LevelFile::Parse(std::string_view text, const fs::path& path) {
    auto fail = [&](const std::string& problem) { return platform::Fail(path.string() + ": " + problem); };
    platform::Result<nlohmann::json> parsed = platform::ParseJson(text);
    if (!parsed) return fail(parsed.Error());
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) return fail("a level is a JSON object");

    LevelFile level;
    // The problem with the field, or empty when it was read.
    auto text_field = [&](const char* key, std::string& out) -> std::string {
        auto it = json.find(key);
        if (it == json.end()) return "missing field \"" + std::string(key) + "\"";
        if (!it->is_string()) return "field \"" + std::string(key) + "\" must be a string";
        out = it->get<std::string>();
        return {};
    };
    if (std::string problem = text_field(LevelFileKeys::c_trackName, level.TrackName); !problem.empty())
        return fail(problem);

    const fs::path folder = path.parent_path();
    auto asset = [&](const char* key, fs::path& out) -> std::string {
        std::string relative;
        if (std::string problem = text_field(key, relative); !problem.empty()) return problem;
        platform::Result<fs::path> resolved = platform::ResolveAssetPath(folder, relative);
        if (!resolved) return "field \"" + std::string(key) + "\": " + resolved.Error();
        out = *resolved;
        return {};
    };
    for (std::size_t i = 0; i < level.Streams.size(); ++i)
        if (std::string problem = asset(LevelFileKeys::c_streams[i], level.Streams[i]); !problem.empty())
            return fail(problem);
    if (std::string problem = asset(LevelFileKeys::c_audio, level.Audio); !problem.empty()) return fail(problem);
    return level;
}

platform::Result<void> LevelFile::Retitle(const std::filesystem::path& path, const std::string& title) {
    const std::string where = path.string() + ": ";
    platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, c_maxFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory)
            return platform::Fail(where + "cannot read the level file");
        return platform::Fail(where + "cannot read the level file (" + bytes.Error() + ")");
    }
    platform::Result<nlohmann::json> json = platform::ParseJson(*bytes);
    if (!json || !json->is_object()) return platform::Fail(where + "not a level file");
    (*json)[LevelFileKeys::c_trackName] = title;
    const std::string text = json->dump(2) + "\n";
    if (platform::Result<void> written = platform::AtomicFileWriter::Replace(
            path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !written)
        return platform::Fail(where + "cannot write the level file (" + written.Error() + ")");
    return {};
}

}  // namespace kelno::formats
