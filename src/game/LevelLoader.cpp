#include "game/LevelLoader.h"

#include "platform/assets/AssetPath.h"
#include "platform/core/JsonText.h"
#include "platform/files/FileBytes.h"
#include "streams/StreamLoader.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kelno {
namespace fs = std::filesystem;

namespace {

// Empty when the stream fits a level; time stamps before the song's start are bounded alike.
std::string LengthProblem(const KelnoData_Scriptable& stream) {
    const double limit = LevelLoader::c_maxLevelSeconds;
    // The finite test is needed because NaN compares false with everything, so the limit test
    // alone would let it through.
    if (!std::isfinite(stream.Duration()) || stream.Duration() > limit)
        return fmt::format("its duration {} s is longer than the {:.0f} s a level may last", stream.Duration(), limit);
    const auto& cells = stream.Data();
    for (size_t i = 0; i < cells.size(); ++i)
        if (!std::isfinite(cells[i].TimeStamp) || std::fabs(cells[i].TimeStamp) > limit)
            return fmt::format("cell {} has time stamp {} s, outside the {:.0f} s a level may last", i,
                               cells[i].TimeStamp, limit);
    return {};
}

}  // namespace

platform::Result<std::shared_ptr<KelnoData_Scriptable>> LevelLoader::Stream(const fs::path& path) {
    auto found = m_streams.find(path);
    if (found != m_streams.end()) return found->second;
    StreamLoadResult loaded = StreamLoader::Load(path);
    // Only successes are kept, so a file that failed is tried again when the next level names it.
    if (loaded) m_streams[path] = *loaded;
    return loaded;
}

platform::Result<std::shared_ptr<platform::AudioClip>> LevelLoader::Clip(const fs::path& path) {
    auto found = m_clips.find(path);
    if (found != m_clips.end()) return found->second;
    platform::AudioClipLoadResult loaded = platform::AudioClipLoader::Load(path, m_decoding);
    if (loaded) m_clips[path] = *loaded;
    return loaded;
}

LevelLoadResult LevelLoader::Load(const fs::path& path) {
    auto fail = [&](const std::string& problem) { return platform::Fail(path.string() + ": " + problem); };

    platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, c_maxLevelFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory)
            return fail("cannot open the level file (No such file or directory)");
        return fail("cannot read the level file (" + bytes.Error() + ")");
    }
    platform::Result<nlohmann::json> parsed = platform::ParseJson(*bytes);
    if (!parsed) return fail(parsed.Error());
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) return fail("a level is a JSON object");

    auto level = std::make_shared<LevelScriptable>();
    level->SourcePath = path;
    // The problem with the field, or empty when it was read.
    auto text_field = [&](const char* key, std::string& out) -> std::string {
        auto it = json.find(key);
        if (it == json.end()) return "missing field \"" + std::string(key) + "\"";
        if (!it->is_string()) return "field \"" + std::string(key) + "\" must be a string";
        out = it->get<std::string>();
        return {};
    };
    if (std::string problem = text_field("trackName", level->TrackName); !problem.empty()) return fail(problem);

    const fs::path folder = path.parent_path();
    auto asset = [&](const char* key, fs::path& out) -> std::string {
        std::string relative;
        if (std::string problem = text_field(key, relative); !problem.empty()) return problem;
        platform::Result<fs::path> resolved = platform::ResolveAssetPath(folder, relative);
        if (!resolved) return "field \"" + std::string(key) + "\": " + resolved.Error();
        out = *resolved;
        return {};
    };
    struct StreamField {
        const char* Key;
        std::shared_ptr<KelnoData_Scriptable> LevelScriptable::*Member;
    };
    const StreamField streams[] = {{"melody", &LevelScriptable::MelodyData},
                                   {"energy", &LevelScriptable::EnergyData},
                                   {"segments", &LevelScriptable::SegmentsData},
                                   {"equalizer", &LevelScriptable::EqualizerData}};
    fs::path audioPath;
    std::vector<fs::path> streamPaths;
    for (const auto& field : streams) {
        fs::path streamPath;
        if (std::string problem = asset(field.Key, streamPath); !problem.empty()) return fail(problem);
        streamPaths.push_back(streamPath);
    }
    if (std::string problem = asset("audio", audioPath); !problem.empty()) return fail(problem);

    for (size_t i = 0; i < streamPaths.size(); ++i) {
        auto stream = Stream(streamPaths[i]);
        if (!stream) return fail("stream \"" + std::string(streams[i].Key) + "\": " + stream.Error());
        if (std::string problem = LengthProblem(**stream); !problem.empty())
            return fail("stream \"" + std::string(streams[i].Key) + "\" (" + streamPaths[i].filename().string() +
                        "): " + problem);
        (*level).*(streams[i].Member) = *stream;
    }

    const auto& tempos = level->SegmentsData->Data();
    if (tempos.empty()) return fail("the segments stream has no cell, so the level has no tempo");
    for (size_t i = 0; i < tempos.size(); ++i)
        // The track keeps its first tempo as a whole number, so a tempo must also fit one.
        if (!(tempos[i].Value > 0.0f) || !(tempos[i].Value < c_tempoLimit))
            return fail(
                fmt::format("segments cell {} has tempo {}; a tempo is a positive number of beats per minute, "
                            "below {:.0f}",
                            i, tempos[i].Value, c_tempoLimit));

    auto clip = Clip(audioPath);
    if (!clip) return fail("audio: " + clip.Error());
    level->AudioClip = *clip;
    if (level->AudioClip->Length() > c_maxLevelSeconds)
        return fail(fmt::format("audio: the clip lasts {:.0f} s, longer than the {:.0f} s a level may",
                                level->AudioClip->Length(), c_maxLevelSeconds));
    level->AudioPath = audioPath;
    return level;
}

LevelSet LevelLoader::LoadAll(const std::vector<fs::path>& paths) {
    LevelSet set;
    for (const auto& path : paths) {
        LevelLoadResult loaded = Load(path);
        // Each path adds to exactly one list, so indexes into Levels need not match paths: three
        // paths with a bad second one give two levels and one error.
        if (loaded.Ok())
            set.Levels.push_back(*loaded);
        else
            set.Errors.push_back(loaded.Error());
    }
    return set;
}

LevelSet LevelLoader::LoadFolder(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code ec;
    // The error_code overloads report through ec instead of throwing; a folder that cannot be
    // opened leaves the loop without a pass.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string suffix = ".level.json";
        // The strict size test skips a file named just ".level.json" (11 characters);
        // "a.level.json" has 12 and is compared from position 1.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            paths.push_back(it->path());
    }
    // A listing that breaks off midway loads nothing, not even the paths already found.
    if (ec) {
        LevelSet set;
        set.Errors.push_back(folder.string() + ": cannot list the level folder: " + ec.message());
        return set;
    }
    // Directory iteration has no specified order, so sorting keeps the level order the same from
    // run to run.
    std::sort(paths.begin(), paths.end());
    return LoadAll(paths);
}

}  // namespace kelno
