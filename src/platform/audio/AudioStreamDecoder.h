#pragma once
// A song's decoder, read a block at a time so a song never has to be held
// decoded in memory: each loader has one (libsndfile on the desktop,
// stb_vorbis in the browser). Frames are interleaved floats.
//
// A file that ends early (a half-downloaded song) reads as the frames that
// could be decoded, then as its end; Damage() then says why it stopped.
#include "platform/core/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class AudioStreamDecoder {
public:
    virtual ~AudioStreamDecoder() = default;

    virtual int Frequency() const = 0;
    virtual int Channels() const = 0;

    // Decodes up to `frames` frames into `interleaved` (room for frames × Channels()
    // floats); returns how many came, fewer only at the end of the sound.
    virtual std::size_t Read(float* interleaved, std::size_t frames) = 0;
    // The next Read starts exactly at `frame`; false when the decoder cannot get there.
    virtual bool Seek(std::size_t frame) = 0;
    // Why reading stopped before the stated end; empty while the sound is whole.
    virtual std::string Damage() const = 0;
};

// Opens a fresh decoder on a clip's file (never null), or says "FILE: problem".
using AudioStreamOpener = std::function<Result<std::unique_ptr<AudioStreamDecoder>>()>;

}  // namespace platform
