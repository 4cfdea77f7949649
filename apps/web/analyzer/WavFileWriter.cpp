#include "WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelno::web {
namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

platform::Result<WavFileWriter> WavFileWriter::Open(const std::filesystem::path& path, int sampleRate) {
    WavFileWriter writer;
    writer.m_path = path;
    writer.m_rate = sampleRate;
    writer.m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!writer.m_out) return platform::Fail(path.string() + ": cannot write the song");
    writer.Header(0);
    return writer;
}

void WavFileWriter::Header(std::uint32_t dataBytes) {
    m_out.write("RIFF", 4);
    Put(m_out, 36 + dataBytes, 4);
    m_out.write("WAVEfmt ", 8);
    Put(m_out, 16, 4);
    Put(m_out, 1, 2);  // PCM
    Put(m_out, 1, 2);  // mono
    Put(m_out, static_cast<std::uint32_t>(m_rate), 4);
    Put(m_out, static_cast<std::uint32_t>(m_rate) * 2, 4);
    Put(m_out, 2, 2);
    Put(m_out, 16, 2);
    m_out.write("data", 4);
    Put(m_out, dataBytes, 4);
}

platform::Result<void> WavFileWriter::Write(std::span<const float> mono) {
    std::vector<char> bytes(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const float clamped = std::clamp(mono[i], -1.0f, 1.0f);
        const auto sample = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        const auto bits = static_cast<std::uint16_t>(sample);
        bytes[2 * i] = static_cast<char>(bits & 0xff);
        bytes[2 * i + 1] = static_cast<char>(bits >> 8);
    }
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_frames += mono.size();
    if (!m_out) return platform::Fail(m_path.string() + ": cannot write the song");
    return {};
}

platform::Result<void> WavFileWriter::Finish() {
    // A song of up to 20 min at 96 kHz fits the header's 32-bit sizes.
    const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_frames * 2, 0xffffffffu - 36));
    m_out.seekp(0);
    Header(dataBytes);
    m_out.close();
    if (!m_out) return platform::Fail(m_path.string() + ": cannot write the song");
    return {};
}

}  // namespace kelno::web
