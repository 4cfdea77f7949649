#pragma once
// Reads WAV, OGG and FLAC files into clips (through libsndfile, which stays
// behind this file so the rest of the code builds where it does not exist).
// Nothing is thrown. Only regular files are read. A file that ends early (a
// half-downloaded song) gives the sound decoded up to the damage; one with
// no sound at all, or longer than c_maxSeconds, is refused.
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
    // Two hours: past any song, and a bound on what a damaged header can make the decoder hold in memory.
    static constexpr double c_maxSeconds = 2.0 * 60.0 * 60.0;

    // A clip whose length its file does not tell (a cut-off stream) is decoded
    // whole even when only its length is asked for.
    // The clip is named after the file, without its extension.
    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
    // Decodes the samples of a clip loaded for its length only; false (and an error line) when it fails.
    static bool Decode(AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace platform
