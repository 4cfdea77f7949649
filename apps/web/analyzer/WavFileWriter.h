#pragma once
// Writes mono audio as a 16-bit PCM WAV file as it comes, holding none of
// it: the browser build has no Vorbis encoder, so a song imported there that
// is not Ogg Vorbis already is kept as the WAV of its mono mix, which the
// browser's loader plays.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace kelno::web {

class WavFileWriter {
public:
    // Starts the file (replacing it); failures name the file.
    static platform::Result<WavFileWriter> Open(const std::filesystem::path& path, int sampleRate);
    platform::Result<void> Write(std::span<const float> mono);
    // Sets the header's sizes and closes the file.
    platform::Result<void> Finish();

private:
    WavFileWriter() = default;
    void Header(std::uint32_t dataBytes);

    std::filesystem::path m_path;
    std::ofstream m_out;
    int m_rate = 0;
    std::uint64_t m_frames = 0;
};

}  // namespace kelno::web
