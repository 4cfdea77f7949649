// OggVorbisWriter where there is no Vorbis encoder (the browser's analyzer):
// the code that would encode says so instead. The browser keeps a song that
// is Ogg Vorbis as it is and any other as a WAV file (WavFileWriter).
#include "platform/audio/OggVorbisWriter.h"

namespace platform {
namespace {

Failure NoEncoder(const std::filesystem::path& path) {
    return Fail(path.string() + ": this build has no Ogg Vorbis encoder");
}

}  // namespace

bool OggVorbisWriter::SetSerialNumber(std::vector<unsigned char>&, std::uint32_t) { return false; }

Result<std::vector<unsigned char>> OggVorbisWriter::Encode(const std::vector<float>&, int, double,
                                                                     std::uint32_t) {
    return NoEncoder("the song");
}

OggVorbisWriterResult OggVorbisWriter::Open(const std::filesystem::path& path, int, double) { return NoEncoder(path); }

OggVorbisWriter::OggVorbisWriter(OggVorbisWriter&& other) noexcept
    : m_sound(other.m_sound), m_path(std::move(other.m_path)), m_block(std::move(other.m_block)) {
    other.m_sound = nullptr;
}

OggVorbisWriter::~OggVorbisWriter() = default;

Result<void> OggVorbisWriter::Flush() { return NoEncoder(m_path); }
Result<void> OggVorbisWriter::Write(const float*, std::size_t) { return NoEncoder(m_path); }
Result<void> OggVorbisWriter::Finish(std::uint32_t) { return NoEncoder(m_path); }

Result<void> OggVorbisWriter::Write(const std::filesystem::path& path, const std::vector<float>&, int, double,
                                              std::uint32_t) {
    return NoEncoder(path);
}

}  // namespace platform
