// AudioClipLoader where libsndfile is missing (the browser build): Ogg Vorbis
// through VorbisClipLoader, and the 16-bit WAV files songs imported in the
// page are kept as, through WavClipLoader. CMake builds this file or
// AudioClipLoader.cpp, never both.
#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/VorbisClipLoader.h"
#include "platform/audio/WavClipLoader.h"

namespace platform {

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    if (WavClipLoader::Claims(path)) return WavClipLoader::Load(path, decoding);
    return VorbisClipLoader::Load(path, decoding);
}

AudioFileStreamResult AudioClipLoader::OpenStream(const std::filesystem::path& path) {
    if (WavClipLoader::Claims(path)) return WavClipLoader::OpenStream(path);
    return VorbisClipLoader::OpenStream(path);
}

}  // namespace platform
