#pragma once
// Decodes Ogg Vorbis from memory or from an open file into interleaved float
// samples (stb_vorbis); from a file it holds only a page or so at a time.
// Where libsndfile is missing (the browser build) this is how songs decode;
// it is one small unit so a streaming loader can drive it block by block.
//
// Damaged or truncated input never reads outside the bytes given: decoding
// stops at the last whole packet, and a stream that does not open at all is
// refused with the reason. The pages of the three header packets must pass
// their checksums (stb_vorbis takes them unchecked, and its setup does not
// survive every damaged one). A stream whose damage the decoder only notices
// while seeking (its pages do not add up) is started again from the top and
// decoded on to the frame asked for; damage met while decoding ends the sound
// there, and Damage() says so. Neither stops the program.
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

struct stb_vorbis;

namespace platform {

class VorbisDecoder {
public:
    // The decoder reads the bytes or the file in place: they must outlive it.
    VorbisDecoder() = default;
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Fails, with the reason, when the bytes are not an Ogg Vorbis stream.
    Result<void> Open(std::span<const std::uint8_t> bytes);
    // The same from a descriptor open for reading, which the decoder takes
    // over (and closes, also when it fails).
    Result<void> Open(int descriptor);
    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // The length the stream's last page states; 0 when it cannot tell (a
    // truncated file, whose last page is not the stream's end).
    std::size_t StatedFrames() const { return m_statedFrames; }

    // Appends up to `frames` frames to `samples`; returns how many came, 0 at the end.
    std::size_t Read(std::vector<float>& samples, std::size_t frames);
    // Writes up to `frames` frames (frames × Channels() floats); returns how many came, 0 at the end.
    std::size_t Read(float* interleaved, std::size_t frames);
    // The next read starts exactly at `frame`; false when the stream cannot get there.
    bool Seek(std::size_t frame);
    // Why decoding stopped early, in words; empty when it did not.
    std::string Damage() const;
    // Every remaining frame, appended to `samples`; refuses more than
    // `maxSamples` samples in all, and then leaves `samples` empty.
    Result<void> ReadAll(std::vector<float>& samples, std::size_t maxSamples);

private:
    Result<void> Opened(int code, bool whole);
    // A fresh stb_vorbis on the same bytes or file, at its first frame; its error code.
    int Reopen();
    void Forget();
    // Runs one call into stb_vorbis; false when it broke one of its
    // invariants, and then the decoder it was working on is given up: what
    // it had allocated is freed and its file closed, since it cannot be
    // closed the usual way from a state nobody described.
    template <class Call>
    bool Guarded(Call&& call);
    void Abandon();
    void Close();

    std::unordered_set<void*> m_allocations;  // what stb_vorbis holds for this decoder
    stb_vorbis* m_vorbis = nullptr;
    std::FILE* m_file = nullptr;  // the file m_vorbis reads and will close, if any
    int m_rate = 0;
    int m_channels = 0;
    std::size_t m_statedFrames = 0;
    std::size_t m_seekableFrames = 0;  // the last whole page's position
    std::span<const std::uint8_t> m_bytes;  // what Open(bytes) was given
    int m_spare = -1;                       // what Open(descriptor) was given, to open again
    bool m_broken = false;                  // decoding met damage; the decoder is gone
    bool m_seekByDecoding = false;          // seeking broke once: frames are reached by decoding from the top
};

}  // namespace platform
