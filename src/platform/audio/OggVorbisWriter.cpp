#include "platform/audio/OggVorbisWriter.h"

#include "platform/audio/OggPage.h"
#include "platform/files/AtomicFileWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// An in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
    std::vector<unsigned char> Bytes;
    sf_count_t Position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->Bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->Position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(file->Bytes.size());
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    file->Position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->Bytes.size());
    const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - file->Position));
    if (available > 0) std::memcpy(out, file->Bytes.data() + file->Position, static_cast<std::size_t>(available));
    file->Position += available;
    return available;
}

sf_count_t WriteBytes(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->Position + count);
    if (end > file->Bytes.size()) file->Bytes.resize(end);
    std::memcpy(file->Bytes.data() + file->Position, in, static_cast<std::size_t>(count));
    file->Position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->Position; }

// libsndfile's Vorbis encoder crashes on very large single writes; blocks keep
// it safe. The writer object feeds it the same blocks, so its bytes are Encode's.
constexpr std::size_t c_block = 4096;

void PutLittleEndian(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

constexpr std::size_t c_headerSize = 27;

// The whole size of the page that `page` opens, from its header and segment
// table (c_headerSize + 255 bytes at most); 0 when it opens no Ogg page.
std::size_t PageSize(const unsigned char* page, std::size_t available) {
    if (available < c_headerSize || std::memcmp(page, "OggS", 4) != 0) return 0;
    const std::size_t segments = page[26];
    if (available < c_headerSize + segments) return 0;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += page[c_headerSize + s];
    return c_headerSize + segments + body;
}

void SetPageSerial(unsigned char* page, std::size_t pageSize, std::uint32_t serial) {
    PutLittleEndian(page + 14, serial);
    PutLittleEndian(page + 22, OggPageChecksum({page, pageSize}));
}

// The same, page by page, in a file of Ogg pages.
bool SetFileSerialNumber(const std::filesystem::path& path, std::uint32_t serial) {
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    std::vector<unsigned char> page(c_headerSize + 255 + 255 * 255);
    long at = 0;
    bool ok = true, any = false;
    for (;;) {
        const std::size_t head = std::fread(page.data(), 1, c_headerSize + 255, file);
        if (head == 0) break;
        const std::size_t size = PageSize(page.data(), head);
        if (size == 0 || (size > head && std::fread(page.data() + head, 1, size - head, file) != size - head)) {
            ok = false;
            break;
        }
        SetPageSerial(page.data(), size, serial);
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fwrite(page.data(), 1, size, file) != size) {
            ok = false;
            break;
        }
        at += static_cast<long>(size);
        any = true;
        if (std::fseek(file, at, SEEK_SET) != 0) {
            ok = false;
            break;
        }
    }
    return std::fclose(file) == 0 && ok && any;
}

}  // namespace

bool OggVorbisWriter::SetSerialNumber(std::vector<unsigned char>& bytes, std::uint32_t serial) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t pageSize = PageSize(bytes.data() + at, bytes.size() - at);
        if (pageSize == 0 || bytes.size() - at < pageSize) return false;
        SetPageSerial(bytes.data() + at, pageSize, serial);
        at += pageSize;
    }
    return !bytes.empty();
}

Result<std::vector<unsigned char>> OggVorbisWriter::Encode(const std::vector<float>& mono, int sampleRate,
                                                           double quality, std::uint32_t serial) {
    MemoryFile file;
    SF_VIRTUAL_IO io{Length, Seek, Read, WriteBytes, Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return Fail(std::string("cannot start an Ogg Vorbis encoder: ") + sf_strerror(nullptr));
    double vbr = std::clamp(quality, 0.0, 1.0);
    sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &vbr, sizeof vbr);
    bool written = true;
    for (std::size_t at = 0; at < mono.size() && written; at += c_block) {
        const auto frames = static_cast<sf_count_t>(std::min(c_block, mono.size() - at));
        written = sf_writef_float(sound, mono.data() + at, frames) == frames;
    }
    // The encoder's message is read before sf_close, which frees the encoder.
    std::string error;
    if (!written) error = std::string("Ogg Vorbis encoding failed: ") + sf_strerror(sound);
    if (sf_close(sound) != 0 && written) {
        error = "Ogg Vorbis encoder failed to finish the stream";
        written = false;
    }
    if (!written) return Fail(std::move(error));
    if (!SetSerialNumber(file.Bytes, serial)) return Fail("the encoder wrote something other than Ogg pages");
    return std::move(file.Bytes);
}

OggVorbisWriterResult OggVorbisWriter::Open(const std::filesystem::path& path, int sampleRate, double quality) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    OggVorbisWriter writer;
    writer.m_path = path;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sound) return Fail(path.string() + ": cannot start an Ogg Vorbis encoder: " + sf_strerror(nullptr));
    writer.m_sound = sound;
    double vbr = std::clamp(quality, 0.0, 1.0);
    sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &vbr, sizeof vbr);
    writer.m_block.reserve(c_block);
    return writer;
}

OggVorbisWriter::OggVorbisWriter(OggVorbisWriter&& other) noexcept
    : m_sound(std::exchange(other.m_sound, nullptr)),
      m_path(std::move(other.m_path)),
      m_block(std::move(other.m_block)) {}

OggVorbisWriter::~OggVorbisWriter() {
    if (m_sound) sf_close(static_cast<SNDFILE*>(m_sound));
}

Result<void> OggVorbisWriter::Flush() {
    auto* sound = static_cast<SNDFILE*>(m_sound);
    const auto frames = static_cast<sf_count_t>(m_block.size());
    const bool written = frames == 0 || sf_writef_float(sound, m_block.data(), frames) == frames;
    m_block.clear();
    if (written) return {};
    return Fail(m_path.string() + ": Ogg Vorbis encoding failed: " + sf_strerror(sound));
}

Result<void> OggVorbisWriter::Write(const float* mono, std::size_t count) {
    if (!m_sound) return Fail(m_path.string() + ": the Ogg Vorbis stream is finished");
    while (count > 0) {
        const std::size_t taken = std::min(count, c_block - m_block.size());
        m_block.insert(m_block.end(), mono, mono + taken);
        mono += taken;
        count -= taken;
        if (m_block.size() == c_block)
            if (Result<void> flushed = Flush(); !flushed) return flushed;
    }
    return {};
}

Result<void> OggVorbisWriter::Finish(std::uint32_t serial) {
    if (!m_sound) return Fail(m_path.string() + ": the Ogg Vorbis stream is finished");
    Result<void> flushed = Flush();
    const int closed = sf_close(static_cast<SNDFILE*>(m_sound));
    m_sound = nullptr;
    if (!flushed) return flushed;
    if (closed != 0) return Fail(m_path.string() + ": Ogg Vorbis encoder failed to finish the stream");
    if (!SetFileSerialNumber(m_path, serial))
        return Fail(m_path.string() + ": the encoder wrote something other than Ogg pages");
    return {};
}

Result<void> OggVorbisWriter::Write(const std::filesystem::path& path, const std::vector<float>& mono, int sampleRate,
                                    double quality, std::uint32_t serial) {
    Result<std::vector<unsigned char>> bytes = Encode(mono, sampleRate, quality, serial);
    if (!bytes) return Fail(path.string() + ": " + bytes.Error());
    // Replaced whole or not at all, so a full disk never leaves half a song under its name.
    return AtomicFileWriter::Replace(path, *bytes, AtomicFileWriter::eNewFile::AsUserMakes);
}

}  // namespace platform
