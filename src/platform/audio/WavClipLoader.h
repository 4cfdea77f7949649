#pragma once
// Reads 16-bit PCM WAV files into clips where libsndfile is missing (the
// browser build): the songs the page imports that were not Ogg Vorbis are
// kept as such files. The other loaders' rules hold: only regular files are
// read, a clip longer than AudioClip::c_maxSeconds is refused, and a streamed
// clip holds nothing of the file (each player opens it again).
#include "platform/audio/AudioClipLoader.h"

#include <filesystem>

namespace platform {

class WavClipLoader {
public:
    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
    static AudioFileStreamResult OpenStream(const std::filesystem::path& path);
    // Whether the file starts as a RIFF WAVE file.
    static bool Claims(const std::filesystem::path& path);
};

}  // namespace platform
