#pragma once
// Loads "*.level.json" files (formats/LevelFile.h) with the streams and the
// song they name. A level is refused when its segments stream has no cell
// or a tempo that is not a positive number of beats per minute (below 2^31,
// so that it fits the track's whole-number tempo), since the track is laid
// out in beats. A level is also refused when a stream's duration or a time
// stamp, or its clip, goes past c_maxLevelSeconds: the game plays a level to
// its melody's end, and a level may not ask it to play for days. Only
// regular files are read. Streams and clips named by several levels of one
// loader are loaded once and shared.
#include "formats/LevelFile.h"
#include "game/LevelScriptable.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelno {

// The level (never null), or "FILE: problem".
using LevelLoadResult = platform::Result<std::shared_ptr<LevelScriptable>>;

struct LevelSet {
    std::vector<std::shared_ptr<LevelScriptable>> Levels;
    std::vector<std::string> Errors;  // one per level that could not be loaded
};

class LevelLoader {
public:
    // As long as the longest clip: a level lasts no longer than its song may.
    static constexpr double c_maxLevelSeconds = platform::AudioClipLoader::c_maxSeconds;
    static constexpr float c_tempoLimit = 2147483648.0f;  // 2^31
    static constexpr uint64_t c_maxLevelFileBytes = formats::LevelFile::c_maxFileBytes;

    explicit LevelLoader(platform::eClipDecoding decoding = platform::eClipDecoding::Streamed) : m_decoding(decoding) {}

    LevelLoadResult Load(const std::filesystem::path& path);
    // Every "*.level.json" directly in the folder, in file name order; a bad
    // level costs only itself.
    LevelSet LoadFolder(const std::filesystem::path& folder);
    LevelSet LoadAll(const std::vector<std::filesystem::path>& paths);

private:
    platform::Result<std::shared_ptr<KelnoData_Scriptable>> Stream(const std::filesystem::path& path);
    platform::Result<std::shared_ptr<platform::AudioClip>> Clip(const std::filesystem::path& path);

    platform::eClipDecoding m_decoding;
    std::map<std::filesystem::path, std::shared_ptr<KelnoData_Scriptable>> m_streams;
    std::map<std::filesystem::path, std::shared_ptr<platform::AudioClip>> m_clips;
};

}  // namespace kelno
