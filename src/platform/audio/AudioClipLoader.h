#pragma once
// Reads WAV, OGG and FLAC files into clips (through libsndfile, which stays
// behind this file so the rest of the code builds where it does not exist;
// the browser build reads Ogg Vorbis through VorbisClipLoader instead).
// Nothing is thrown. Only regular files are read. A file that ends early (a
// half-downloaded song) gives the sound decoded up to the damage; one with
// no sound at all, or longer than c_maxSeconds, is refused.
#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// Full: every sample decoded into memory (analysis, tests). Streamed: the
// clip's format and length only, and its file opened again by each player
// that plays it (songs in the game).
enum class eClipDecoding { Full, Streamed };

// The clip (never null), or "FILE: problem".
using AudioClipLoadResult = Result<std::shared_ptr<AudioClip>>;

class AudioClipLoader {
public:
    static constexpr double c_maxSeconds = AudioClip::c_maxSeconds;

    // A streamed clip whose length its file does not tell (a cut-off stream)
    // is decoded through once to count its frames, which are not kept.
    // The clip is named after the file, without its extension.
    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
};

}  // namespace platform
