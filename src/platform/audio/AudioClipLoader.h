#pragma once
// Reads WAV, OGG and FLAC files into clips (through libsndfile, which stays
// behind this file so the rest of the code builds where it does not exist).
#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

enum class eClipDecoding { Full, LengthOnly };

struct AudioClipLoadResult {
    std::shared_ptr<AudioClip> Clip;  // set on success
    std::string Error;                // "FILE: problem" on failure
    bool Ok() const { return Clip != nullptr; }
};

class AudioClipLoader {
public:
    // The clip is named after the file, without its extension.
    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
    // Decodes the samples of a clip loaded for its length only; false (and an error line) when it fails.
    static bool Decode(AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace platform
