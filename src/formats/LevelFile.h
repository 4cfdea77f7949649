#pragma once
// The "*.level.json" file: a track's name and the files of its song.
//
//   {"trackName": "...", "melody": path, "energy": path, "segments": path,
//    "equalizer": path, "audio": path}
//
// Paths are relative to the level file and may not leave its folder. Every
// field is required. LevelFile::Read gives the names and the resolved paths,
// or "FILE: problem"; LevelWriter writes the file from the same keys, and
// Retitle changes its track name in place. What the files hold is checked
// by the game's LevelLoader, which loads them.
#include "platform/core/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelno::formats {

struct LevelFileKeys {
    static constexpr std::string_view c_extension = ".level.json";
    static constexpr const char* c_trackName = "trackName";
    static constexpr const char* c_melody = "melody";
    static constexpr const char* c_energy = "energy";
    static constexpr const char* c_segments = "segments";
    static constexpr const char* c_equalizer = "equalizer";
    static constexpr const char* c_audio = "audio";
    // The four streams, in the order the file lists them (LevelFile::Streams' order).
    static constexpr std::array<const char*, 4> c_streams = {c_melody, c_energy, c_segments, c_equalizer};
};

struct LevelFile {
    static constexpr uint64_t c_maxFileBytes = 1u << 20;

    std::string TrackName;
    std::array<std::filesystem::path, 4> Streams;  // resolved, in LevelFileKeys::c_streams' order
    std::filesystem::path Audio;                   // resolved

    // Only a regular file of at most c_maxFileBytes is read.
    static platform::Result<LevelFile> Read(const std::filesystem::path& path);
    // The same from bytes already read; `path` names the file in errors and
    // is the folder the paths are relative to.
    static platform::Result<LevelFile> Parse(std::string_view text, const std::filesystem::path& path);
    // Gives the level file at `path` the track name `title`, keeping its
    // other fields; a failure's text starts with the file's name.
    static platform::Result<void> Retitle(const std::filesystem::path& path, const std::string& title);
};

}  // namespace kelno::formats
