#pragma once
// Reads Ogg Vorbis files into clips through VorbisDecoder: the browser
// build, which has no libsndfile, loads every song here (its AudioClipLoader
// hands each file on). The desktop loader's rules hold: only regular files
// are read, a clip longer than AudioClip::c_maxSeconds is refused, a file
// that ends early gives the sound decoded up to the damage. A streamed clip
// holds nothing of the file: each player that plays it opens the file again
// and decodes a window of it as it plays.
#include "platform/audio/AudioClipLoader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

class VorbisClipLoader {
public:
    // About eleven minutes of 48 kHz stereo: the most a phone's browser is
    // asked to hold decoded whole (streamed clips are not bound by it).
    static constexpr std::size_t c_maxSamples = std::size_t{64} << 20;

    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
    // Opens a decoder on the file each time it is called, with the rules above.
    static AudioStreamOpener Opener(const std::filesystem::path& path);
    // AudioClipLoader::OpenStream for Ogg Vorbis.
    static AudioFileStreamResult OpenStream(const std::filesystem::path& path);
    // Whether the file is an Ogg stream this loader is for: every Ogg file
    // but those whose first packet names Opus or FLAC. False for what is not
    // an Ogg file or cannot be read.
    static bool Claims(const std::filesystem::path& path);
};

}  // namespace platform
