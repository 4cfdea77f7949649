#pragma once
// Reads "*.level.json" files:
//
//   {"trackName": "...", "melody": path, "energy": path, "segments": path,
//    "equalizer": path, "audio": path}
//
// Paths are relative to the level file and may not leave its folder. Every
// field is required. A level is refused when its segments stream has no cell
// or a tempo that is not a positive number of beats per minute, since the
// track is laid out in beats. Streams and clips named by several levels of
// one loader are loaded once and shared.
#include "game/LevelScriptable.h"
#include "platform/audio/AudioClipLoader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelno {

struct LevelLoadResult {
    std::shared_ptr<LevelScriptable> Level;  // set on success
    std::string Error;                       // "FILE: problem" on failure
    bool Ok() const { return Level != nullptr; }
};

struct LevelSet {
    std::vector<std::shared_ptr<LevelScriptable>> Levels;
    std::vector<std::string> Errors;  // one per level that could not be loaded
};

class LevelLoader {
public:
    explicit LevelLoader(platform::eClipDecoding decoding = platform::eClipDecoding::LengthOnly)
        : m_decoding(decoding) {}

    LevelLoadResult Load(const std::filesystem::path& path);
    // Every "*.level.json" directly in the folder, in file name order; a bad
    // level costs only itself.
    LevelSet LoadFolder(const std::filesystem::path& folder);
    LevelSet LoadAll(const std::vector<std::filesystem::path>& paths);

private:
    std::shared_ptr<KelnoData_Scriptable> Stream(const std::filesystem::path& path, std::string& error);
    std::shared_ptr<platform::AudioClip> Clip(const std::filesystem::path& path, std::string& error);

    platform::eClipDecoding m_decoding;
    std::map<std::filesystem::path, std::shared_ptr<KelnoData_Scriptable>> m_streams;
    std::map<std::filesystem::path, std::shared_ptr<platform::AudioClip>> m_clips;
};

}  // namespace kelno
