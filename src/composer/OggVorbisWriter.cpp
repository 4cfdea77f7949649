/*
 * Encodes the audio completely in memory, with libsndfile writing through callbacks into a byte
 * vector. The finished stream is then walked page by page to replace the serial number and
 * checksums, and only after that does anything reach the disk. An encoding failure therefore
 * leaves the target file untouched.
 */
#include "composer/OggVorbisWriter.h"

#include "composer/WholeFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace kelno::composer {
namespace {

// An in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
    std::vector<unsigned char> Bytes;
    // May lie beyond the end of Bytes after a Seek; Read and WriteBytes both allow for that.
    sf_count_t Position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->Bytes.size()); }

// SEEK_SET needs no case of its own, as base stays 0. A target before the start is refused and
// leaves the position where it was.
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
    // With the position past the end the difference is negative, so it is raised to 0 and nothing
    // is copied.
    const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - file->Position));
    if (available > 0) std::memcpy(out, file->Bytes.data() + file->Position, static_cast<std::size_t>(available));
    file->Position += available;
    return available;
}

sf_count_t WriteBytes(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->Position + count);
    // The vector only grows: a write inside the existing bytes replaces them in place, and a gap
    // left by seeking past the end is filled with zeros.
    if (end > file->Bytes.size()) file->Bytes.resize(end);
    std::memcpy(file->Bytes.data() + file->Position, in, static_cast<std::size_t>(count));
    file->Position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->Position; }

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, starting from 0.
std::uint32_t PageChecksum(const unsigned char* data, std::size_t size) {
    // Built once, on the first call. Entry i is what remains of byte i after its eight bits have
    // been shifted out of the top of the register.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    // Takes a whole byte per step: the register's top byte, combined with the data byte, picks the
    // entry that replaces eight single-bit shifts.
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xFFu) ^ data[i]];
    return crc;
}

void PutLittleEndian(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

bool OggVorbisWriter::SetSerialNumber(std::vector<unsigned char>& bytes, std::uint32_t serial) {
    constexpr std::size_t c_headerSize = 27;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < c_headerSize || std::memcmp(bytes.data() + at, "OggS", 4) != 0) return false;
        // Byte 26 holds the number of segments, and the table after the header gives the size of
        // each. Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
        const std::size_t segments = bytes[at + 26];
        if (bytes.size() - at < c_headerSize + segments) return false;
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += bytes[at + c_headerSize + s];
        const std::size_t pageSize = c_headerSize + segments + body;
        if (bytes.size() - at < pageSize) return false;
        unsigned char* page = bytes.data() + at;
        PutLittleEndian(page + 14, serial);
        // The checksum covers the whole page with its own field counted as zero, so the field is
        // cleared first. The serial is part of that sum and has to be in place by then.
        PutLittleEndian(page + 22, 0);
        PutLittleEndian(page + 22, PageChecksum(page, pageSize));
        at += pageSize;
    }
    // Without a single page there is no Ogg stream, so empty input counts as a failure.
    return !bytes.empty();
}

platform::Result<std::vector<unsigned char>> OggVorbisWriter::Encode(const std::vector<float>& mono, int sampleRate,
                                                                     double quality, std::uint32_t serial) {
    MemoryFile file;
    SF_VIRTUAL_IO io{Length, Seek, Read, WriteBytes, Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return platform::Fail(std::string("cannot start an Ogg Vorbis encoder: ") + sf_strerror(nullptr));
    double vbr = std::clamp(quality, 0.0, 1.0);
    // The quality has to be set before the first samples are written, since it shapes the
    // encoder's setup.
    sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &vbr, sizeof vbr);
    // libsndfile's Vorbis encoder crashes on very large single writes; blocks keep it safe.
    constexpr std::size_t c_block = 4096;
    bool written = true;
    for (std::size_t at = 0; at < mono.size() && written; at += c_block) {
        const auto frames = static_cast<sf_count_t>(std::min(c_block, mono.size() - at));
        // Fewer frames accepted than offered counts as a failure and ends the loop.
        written = sf_writef_float(sound, mono.data() + at, frames) == frames;
    }
    // The encoder's message is read before sf_close, which frees the encoder.
    std::string error;
    if (!written) error = std::string("Ogg Vorbis encoding failed: ") + sf_strerror(sound);
    // Closing flushes the last pages into file.Bytes, so the stream is complete only afterwards.
    // It stands first in the condition so that the encoder is also released after a failed write,
    // whose message is then kept.
    if (sf_close(sound) != 0 && written) {
        error = "Ogg Vorbis encoder failed to finish the stream";
        written = false;
    }
    if (!written) return platform::Fail(std::move(error));
    if (!SetSerialNumber(file.Bytes, serial)) return platform::Fail("the encoder wrote something other than Ogg pages");
    // Bytes is a member of a local, which a plain return would copy.
    return std::move(file.Bytes);
}

platform::Result<void> OggVorbisWriter::Write(const std::filesystem::path& path, const std::vector<float>& mono,
                                              int sampleRate, double quality, std::uint32_t serial) {
    platform::Result<std::vector<unsigned char>> bytes = Encode(mono, sampleRate, quality, serial);
    if (!bytes) return platform::Fail(path.string() + ": " + bytes.Error());
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace kelno::composer
