#pragma once
// Encodes mono float audio as Ogg Vorbis through libsndfile.
//
// libsndfile gives every Ogg stream a random serial number, so the same audio
// would encode to different bytes on every run. The serial is set afterwards
// (and each page's checksum renewed), which makes the files repeatable: a
// song remade from the same plan is byte for byte the file already committed.
//
// A writer object encodes a song as it comes, block by block, into its file,
// holding none of it: the file is the bytes Write would give for the same
// samples, its serial set in place at Finish.
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class OggVorbisWriter;
using OggVorbisWriterResult = Result<OggVorbisWriter>;

class OggVorbisWriter {
public:
    // Starts the file at `path` (replacing it); failures name the file.
    static OggVorbisWriterResult Open(const std::filesystem::path& path, int sampleRate, double quality);
    OggVorbisWriter(OggVorbisWriter&& other) noexcept;
    OggVorbisWriter& operator=(OggVorbisWriter&&) = delete;
    ~OggVorbisWriter();
    // Encodes the next samples of the song.
    Result<void> Write(const float* mono, std::size_t count);
    // Ends the stream and gives every page `serial`; the writer is done then.
    Result<void> Finish(std::uint32_t serial);

    // The stream's bytes; quality 0..1 (libsndfile's VBR quality).
    static Result<std::vector<unsigned char>> Encode(const std::vector<float>& mono, int sampleRate, double quality,
                                                     std::uint32_t serial);
    // Encodes and writes the file, replacing it whole or not at all; a failure's text names the file.
    static Result<void> Write(const std::filesystem::path& path, const std::vector<float>& mono, int sampleRate,
                              double quality, std::uint32_t serial);
    // Sets the serial number of every page of an Ogg stream and renews the
    // pages' checksums; false when the bytes are not a sequence of Ogg pages.
    static bool SetSerialNumber(std::vector<unsigned char>& bytes, std::uint32_t serial);

private:
    OggVorbisWriter() = default;
    Result<void> Flush();
    void* m_sound = nullptr;  // the SNDFILE being written
    std::filesystem::path m_path;
    std::vector<float> m_block;  // samples waiting to fill a block
};

}  // namespace platform
