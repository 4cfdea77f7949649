#pragma once
// Encodes mono float audio as Ogg Vorbis through libsndfile.
//
// libsndfile gives every Ogg stream a random serial number, so the same audio
// would encode to different bytes on every run. The serial is set afterwards
// (and each page's checksum renewed), which makes the files repeatable: a
// song remade from the same plan is byte for byte the file already committed.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelno::composer {

class OggVorbisWriter {
public:
    // The stream's bytes; quality 0..1 (libsndfile's VBR quality).
    static platform::Result<std::vector<unsigned char>> Encode(const std::vector<float>& mono, int sampleRate,
                                                               double quality, std::uint32_t serial);
    // Encodes and writes the file; a failure's text names the file.
    static platform::Result<void> Write(const std::filesystem::path& path, const std::vector<float>& mono,
                                        int sampleRate, double quality, std::uint32_t serial);
    // Sets the serial number of every page of an Ogg stream and renews the
    // pages' checksums; false when the bytes are not a sequence of Ogg pages.
    static bool SetSerialNumber(std::vector<unsigned char>& bytes, std::uint32_t serial);
};

}  // namespace kelno::composer
