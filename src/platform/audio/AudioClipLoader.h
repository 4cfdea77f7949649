#pragma once
// Reads WAV, OGG and FLAC files into clips (through libsndfile, which stays
// behind this file so the rest of the code builds where it does not exist).
// Every Ogg file but Opus and FLAC in Ogg goes to VorbisClipLoader, the
// decoder songs play through, so one decoder meets every Ogg Vorbis file,
// damaged ones included; the browser build reads only those.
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

// A song file opened to be read through once, a block at a time: its decoder
// (never null) at the first frame, and the length its header states, or 0
// when the header does not tell (a cut-off stream). Nothing is decoded yet.
struct AudioFileStream {
    std::unique_ptr<AudioStreamDecoder> Decoder;
    std::size_t StatedFrames = 0;
};
using AudioFileStreamResult = Result<AudioFileStream>;

class AudioClipLoader {
public:
    static constexpr double c_maxSeconds = AudioClip::c_maxSeconds;

    // A streamed clip whose length its file does not tell (a cut-off stream)
    // is decoded through once to count its frames, which are not kept.
    // The clip is named after the file, without its extension.
    static AudioClipLoadResult Load(const std::filesystem::path& path, eClipDecoding decoding = eClipDecoding::Full);
    // The file's decoder, with Load's refusals of what its header shows (not
    // audio, no channels or rate, longer than c_maxSeconds); the reader
    // refuses whatever decoding shows.
    static AudioFileStreamResult OpenStream(const std::filesystem::path& path);
};

}  // namespace platform
