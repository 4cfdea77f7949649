#include "platform/audio/VorbisDecoder.h"

#include <fmt/format.h>

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/thirdparty/StbNames.h"

// stb_vorbis is C written for every compiler; its own warnings are not ours to fix.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// Decoding is from memory or from a file the caller has opened (and checked).
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {
namespace {

// stb_vorbis's error codes in words, for the messages a player sees.
std::string Reason(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_unexpected_eof: return "the file ends too early";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_first_page: return "not an Ogg Vorbis file";
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_continued_packet_flag_invalid:
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_invalid_stream: return "the Ogg stream is damaged";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_api_mixing: return "the Vorbis headers are damaged";
        case VORBIS_feature_not_supported: return "a Vorbis feature that is not supported";
        case VORBIS_too_many_channels: return "too many channels";
        default: return fmt::format("Vorbis error {}", code);
    }
}

// Whether the bytes end with a whole Ogg page that closes its stream: only then
// does the last page's position state the sound's length. A cut-off file's
// last whole page states only how far it got, and its last packets decode on
// past that.
bool EndsWithStreamEnd(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t c_header = 27;
    constexpr std::size_t c_largestPage = c_header + 255 + 255 * 255;
    if (bytes.size() < c_header) return false;
    const std::size_t lowest = bytes.size() > c_largestPage ? bytes.size() - c_largestPage : 0;
    for (std::size_t at = bytes.size() - c_header + 1; at-- > lowest;) {
        if (bytes[at] != 'O' || bytes[at + 1] != 'g' || bytes[at + 2] != 'g' || bytes[at + 3] != 'S') continue;
        const std::size_t segments = bytes[at + 26];
        if (at + c_header + segments > bytes.size()) continue;
        std::size_t size = c_header + segments;
        for (std::size_t i = 0; i < segments; ++i) size += bytes[at + c_header + i];
        if (at + size == bytes.size()) return (bytes[at + 5] & 0x04) != 0;
    }
    return false;
}

}  // namespace

void VorbisDecoder::Close::operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }

VorbisDecoder::~VorbisDecoder() = default;

Result<void> VorbisDecoder::Open(std::span<const std::uint8_t> bytes) {
    m_vorbis.reset();
    if (bytes.empty()) return Fail("the file is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail("the file is too large");
    int code = 0;
    m_vorbis.reset(stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    return Opened(code, EndsWithStreamEnd(bytes));
}

Result<void> VorbisDecoder::Open(int descriptor) {
    m_vorbis.reset();
    // The last page, which tells whether the file is whole, is at most this far from its end.
    std::vector<std::uint8_t> tail(27 + 255 + 255 * 255);
    const off_t size = lseek(descriptor, 0, SEEK_END);
    const off_t from = size > static_cast<off_t>(tail.size()) ? size - static_cast<off_t>(tail.size()) : 0;
    const ssize_t got = size > 0 ? pread(descriptor, tail.data(), tail.size(), from) : 0;
    tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    FILE* file =
        size > 0 && got == size - from && lseek(descriptor, 0, SEEK_SET) == 0 ? fdopen(descriptor, "rb") : nullptr;
    if (!file) {
        close(descriptor);
        return Fail(size == 0 ? "the file is empty" : "the file cannot be read");
    }
    int code = 0;
    // The decoder closes the file when it is closed, and at once when it fails to open.
    m_vorbis.reset(stb_vorbis_open_file(file, 1, &code, nullptr));
    return Opened(code, EndsWithStreamEnd(tail));
}

Result<void> VorbisDecoder::Opened(int code, bool whole) {
    m_rate = m_channels = 0;
    m_statedFrames = m_seekableFrames = 0;
    if (!m_vorbis) return Fail(Reason(code));
    const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis.get());
    if (info.channels < 1 || info.sample_rate < 1) {
        m_vorbis.reset();
        return Fail("the stream has no channels or no sample rate");
    }
    m_rate = static_cast<int>(info.sample_rate);
    m_channels = info.channels;
    // The last whole page's position: the length of a whole stream, and how far a cut-off one can seek.
    m_seekableFrames = stb_vorbis_stream_length_in_samples(m_vorbis.get());
    m_statedFrames = whole ? m_seekableFrames : 0;
    // The length search moves the read position: start again from the first frame.
    stb_vorbis_seek_start(m_vorbis.get());
    return {};
}

std::size_t VorbisDecoder::Read(std::vector<float>& samples, std::size_t frames) {
    if (!m_vorbis || frames == 0) return 0;
    const std::size_t channels = static_cast<std::size_t>(m_channels);
    const std::size_t start = samples.size();
    samples.resize(start + frames * channels);
    const std::size_t read = Read(samples.data() + start, frames);
    samples.resize(start + read * channels);
    return read;
}

std::size_t VorbisDecoder::Read(float* interleaved, std::size_t frames) {
    if (!m_vorbis || frames == 0) return 0;
    const std::size_t channels = static_cast<std::size_t>(m_channels);
    const std::size_t wanted = std::min<std::size_t>(frames * channels, INT_MAX);
    const int got =
        stb_vorbis_get_samples_float_interleaved(m_vorbis.get(), m_channels, interleaved, static_cast<int>(wanted));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool VorbisDecoder::Seek(std::size_t frame) {
    if (!m_vorbis || frame > UINT_MAX) return false;
    // stb_vorbis finds the page before and decodes on to the exact frame, as
    // far as the last whole page; past that (in a cut-off file) the frames
    // are decoded on from there.
    if (frame < m_seekableFrames) return stb_vorbis_seek(m_vorbis.get(), static_cast<unsigned int>(frame)) != 0;
    std::size_t at = m_seekableFrames > 0 ? m_seekableFrames - 1 : 0;
    if (at > 0 ? !stb_vorbis_seek(m_vorbis.get(), static_cast<unsigned int>(at))
               : !stb_vorbis_seek_start(m_vorbis.get()))
        return false;
    constexpr std::size_t c_skipFrames = 1024;
    std::vector<float> skipped(c_skipFrames * static_cast<std::size_t>(m_channels));
    while (at < frame) {
        const std::size_t got = Read(skipped.data(), std::min(c_skipFrames, frame - at));
        if (got == 0) return false;
        at += got;
    }
    return true;
}

std::string VorbisDecoder::Damage() const {
    if (!m_vorbis) return {};
    const int code = stb_vorbis_get_error(m_vorbis.get());
    return code == VORBIS__no_error ? std::string() : Reason(code);
}

Result<void> VorbisDecoder::ReadAll(std::vector<float>& samples, std::size_t maxSamples) {
    constexpr std::size_t c_block = 4096;
    if (m_statedFrames > 0)
        samples.reserve(std::min(maxSamples, m_statedFrames * static_cast<std::size_t>(m_channels)));
    while (Read(samples, c_block) > 0) {
        if (samples.size() > maxSamples) {
            samples.clear();
            return Fail(fmt::format("the song decodes to more than {} samples", maxSamples));
        }
    }
    return {};
}

}  // namespace platform
