// AudioClipLoader where libsndfile is missing (the browser build): Ogg Vorbis
// only, through VorbisClipLoader. CMake builds this file or
// AudioClipLoader.cpp, never both.
#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/VorbisClipLoader.h"

namespace platform {

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    return VorbisClipLoader::Load(path, decoding);
}

AudioFileStreamResult AudioClipLoader::OpenStream(const std::filesystem::path& path) {
    return VorbisClipLoader::OpenStream(path);
}

}  // namespace platform
