#include "platform/audio/VorbisDecoder.h"

#include "platform/audio/OggPage.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

// stb_vorbis states its invariants with assert(). A damaged file can break
// them (a seek's page search that runs past its bounds): a checked build
// would stop there and a release build would carry on with a decoder in a
// state nobody described. So they are checked in every build, and a broken
// one leaves the call through the guard below; the decoder then starts that
// stream again from the top, or stops there (see VorbisDecoder.h).
// The C library's assert() calls __assert_fail: that call is taken here.
namespace platform::vorbis_guard {
[[noreturn]] void Broken();
}
extern "C" {
#if defined(__GLIBC__)
[[noreturn]] inline void KelnoVorbisBrokenInvariant(const char*, const char*, unsigned int, const char*) noexcept {
    platform::vorbis_guard::Broken();
}
#else
[[noreturn]] inline void KelnoVorbisBrokenInvariant(const char*, const char*, int, const char*) {
    platform::vorbis_guard::Broken();
}
#endif
}
#undef NDEBUG
#define __assert_fail KelnoVorbisBrokenInvariant

// stb_vorbis casts floor() of a codebook's size to int; a damaged codebook
// puts that past int's range, where the cast is undefined. Clamped, the
// decoder finds the codebook impossible and refuses the file.
inline double KelnoVorbisWholeFloor(double x) {
    if (!(x > static_cast<double>(INT_MIN))) return static_cast<double>(INT_MIN);
    if (x >= static_cast<double>(INT_MAX)) return static_cast<double>(INT_MAX);
    return std::floor(x);
}
#define floor(x) KelnoVorbisWholeFloor(x)

// stb_vorbis's heap memory is counted per decoder, so a decoder given up
// half-way through a call (see the guard) can still be freed.
namespace platform::vorbis_guard {
void* Allocate(std::size_t bytes);
void Free(void* memory);
}  // namespace platform::vorbis_guard
#define malloc(bytes) platform::vorbis_guard::Allocate(bytes)
#define free(memory) platform::vorbis_guard::Free(memory)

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
#undef __assert_fail
#undef floor
#undef malloc
#undef free

namespace platform {
namespace vorbis_guard {

// The innermost guarded call on this thread, and the allocations of the
// decoder it works for; decoders on other threads have their own.
thread_local std::jmp_buf* s_active = nullptr;
thread_local std::unordered_set<void*>* s_allocations = nullptr;

void Broken() {
    if (s_active) std::longjmp(*s_active, 1);
    std::abort();  // an stb_vorbis call outside a guard is a bug of ours
}

// A damaged header can ask for any size (a negative one turned unsigned among
// them); real streams need a few megabytes. Past this, stb_vorbis gets what
// it gets from a failed allocation, and refuses the file as out of memory.
constexpr std::size_t c_maxAllocationBytes = std::size_t{256} << 20;

// Cleared, and freed only when it is ours: a damaged setup that stops half
// way leaves stb_vorbis freeing slots of an array it never filled.
void* Allocate(std::size_t bytes) {
    if (bytes > c_maxAllocationBytes || !s_allocations) return nullptr;
    void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (memory) s_allocations->insert(memory);
    return memory;
}

void Free(void* memory) {
    if (memory && s_allocations && s_allocations->erase(memory) > 0) std::free(memory);
}

}  // namespace vorbis_guard

// The call runs only C code with nothing to unwind, so leaving it by longjmp is sound.
template <class Call>
bool VorbisDecoder::Guarded(Call&& call) {
    std::jmp_buf here;
    std::jmp_buf* const outer = vorbis_guard::s_active;
    std::unordered_set<void*>* const outerAllocations = vorbis_guard::s_allocations;
    vorbis_guard::s_active = &here;
    vorbis_guard::s_allocations = &m_allocations;
    if (setjmp(here) != 0) {
        vorbis_guard::s_active = outer;
        vorbis_guard::s_allocations = outerAllocations;
        Abandon();
        return false;
    }
    call();
    vorbis_guard::s_active = outer;
    vorbis_guard::s_allocations = outerAllocations;
    return true;
}

namespace {

constexpr off_t c_maxHeaderBytes = 4 << 20;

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

// Whether the pages that carry the stream's three header packets (which
// set the decoder up) are whole and pass their checksums. stb_vorbis does
// not check them, and its setup does not survive every damaged header.
// False also when `bytes` ends before the headers do.
bool HeadersIntact(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t c_header = 27;
    std::size_t at = 0;
    int packets = 0;
    while (packets < 3) {
        if (at + c_header > bytes.size() || std::memcmp(bytes.data() + at, "OggS", 4) != 0) return false;
        const std::size_t segments = bytes[at + 26];
        if (at + c_header + segments > bytes.size()) return false;
        std::size_t size = c_header + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::uint8_t lacing = bytes[at + c_header + i];
            size += lacing;
            if (lacing < 255) ++packets;
        }
        if (at + size > bytes.size()) return false;
        const std::span<const std::uint8_t> page = bytes.subspan(at, size);
        const std::uint32_t stated = static_cast<std::uint32_t>(page[22]) | static_cast<std::uint32_t>(page[23]) << 8 |
                                     static_cast<std::uint32_t>(page[24]) << 16 |
                                     static_cast<std::uint32_t>(page[25]) << 24;
        if (OggPageChecksum(page) != stated) return false;
        at += size;
    }
    return true;
}

}  // namespace

void VorbisDecoder::Abandon() {
    m_vorbis = nullptr;
    for (void* memory : m_allocations) std::free(memory);
    m_allocations.clear();
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void VorbisDecoder::Close() {
    if (!m_vorbis) return;
    stb_vorbis* const vorbis = m_vorbis;
    // Closing frees what opening took, and closes the file; should it break, Abandon does that instead.
    if (Guarded([&] { stb_vorbis_close(vorbis); })) {
        m_vorbis = nullptr;
        m_file = nullptr;
        Abandon();  // anything stb_vorbis did not free itself
    }
}

VorbisDecoder::~VorbisDecoder() { Forget(); }

void VorbisDecoder::Forget() {
    Close();
    if (m_spare >= 0) close(m_spare);
    m_spare = -1;
    m_bytes = {};
    m_broken = false;
    m_seekByDecoding = false;
}

Result<void> VorbisDecoder::Open(std::span<const std::uint8_t> bytes) {
    Forget();
    if (bytes.empty()) return Fail("the file is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail("the file is too large");
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0 && !HeadersIntact(bytes))
        return Fail(Reason(VORBIS_invalid_setup));
    m_bytes = bytes;
    return Opened(Reopen(), EndsWithStreamEnd(bytes));
}

Result<void> VorbisDecoder::Open(int descriptor) {
    Forget();
    // The last page, which tells whether the file is whole, is at most this far from its end.
    std::vector<std::uint8_t> tail(27 + 255 + 255 * 255);
    const off_t size = lseek(descriptor, 0, SEEK_END);
    const off_t from = size > static_cast<off_t>(tail.size()) ? size - static_cast<off_t>(tail.size()) : 0;
    const ssize_t got = size > 0 ? pread(descriptor, tail.data(), tail.size(), from) : 0;
    tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (size <= 0 || got != size - from) {
        close(descriptor);
        return Fail(size == 0 ? "the file is empty" : "the file cannot be read");
    }
    // The headers lie at the start, in a few kilobytes as a rule and far less than this.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<off_t>(size, c_maxHeaderBytes)));
    if (pread(descriptor, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        (std::memcmp(head.data(), "OggS", std::min<std::size_t>(4, head.size())) == 0 && !HeadersIntact(head))) {
        close(descriptor);
        return Fail(Reason(head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0 ? VORBIS_invalid_setup
                                                                                       : VORBIS_missing_capture_pattern));
    }
    // Each opening of the decoder reads (and closes) a copy of it; this one is kept to start again from the top.
    m_spare = descriptor;
    return Opened(Reopen(), EndsWithStreamEnd(tail));
}

int VorbisDecoder::Reopen() {
    Close();
    int code = VORBIS_invalid_stream;
    stb_vorbis* opened = nullptr;
    if (!m_bytes.empty()) {
        if (!Guarded([&] {
                opened = stb_vorbis_open_memory(m_bytes.data(), static_cast<int>(m_bytes.size()), &code, nullptr);
            }))
            return VORBIS_invalid_stream;
    } else {
        const int descriptor = m_spare >= 0 ? fcntl(m_spare, F_DUPFD_CLOEXEC, 0) : -1;
        m_file = descriptor >= 0 && lseek(descriptor, 0, SEEK_SET) == 0 ? fdopen(descriptor, "rb") : nullptr;
        if (!m_file) {
            if (descriptor >= 0) close(descriptor);
            return VORBIS_unexpected_eof;
        }
        // The decoder closes the file when it is closed, and at once when it fails to open.
        if (!Guarded([&] { opened = stb_vorbis_open_file(m_file, 1, &code, nullptr); })) return VORBIS_invalid_stream;
    }
    if (!opened) {
        m_file = nullptr;  // closed by the failed open
        Abandon();
        return code;
    }
    m_vorbis = opened;
    return VORBIS__no_error;
}

Result<void> VorbisDecoder::Opened(int code, bool whole) {
    m_rate = m_channels = 0;
    m_statedFrames = m_seekableFrames = 0;
    if (!m_vorbis) {
        Forget();
        return Fail(Reason(code));
    }
    stb_vorbis_info info{};
    bool ok = Guarded([&] { info = stb_vorbis_get_info(m_vorbis); });
    if (!ok || info.channels < 1 || info.sample_rate < 1) {
        Forget();
        return Fail(ok ? "the stream has no channels or no sample rate" : Reason(VORBIS_invalid_stream));
    }
    m_rate = static_cast<int>(info.sample_rate);
    m_channels = info.channels;
    // The last whole page's position: the length of a whole stream, and how far a cut-off one can seek.
    // The length search moves the read position: start again from the first frame.
    unsigned int length = 0;
    int started = 0;
    if (!Guarded([&] {
            length = stb_vorbis_stream_length_in_samples(m_vorbis);
            started = stb_vorbis_seek_start(m_vorbis);
        }) ||
        !started) {
        // Its pages do not add up: it plays from the top, and seeks by decoding from there.
        if (Reopen() != VORBIS__no_error) {
            Forget();
            return Fail(Reason(VORBIS_invalid_stream));
        }
        m_seekByDecoding = true;
        length = 0;
    }
    m_seekableFrames = length;
    m_statedFrames = whole ? m_seekableFrames : 0;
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
    int got = 0;
    if (!Guarded([&] {
            got = stb_vorbis_get_samples_float_interleaved(m_vorbis, m_channels, interleaved,
                                                           static_cast<int>(wanted));
        })) {
        // What decoded before the damage has been read; nothing after it can be trusted.
        m_broken = true;
        return 0;
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool VorbisDecoder::Seek(std::size_t frame) {
    if (frame > UINT_MAX) return false;
    if (m_broken && Reopen() == VORBIS__no_error) {
        m_broken = false;
        m_seekByDecoding = true;
    }
    if (!m_vorbis) return false;
    // stb_vorbis finds the page before and decodes on to the exact frame, as
    // far as the last whole page; past that (in a cut-off file) the frames
    // are decoded on from there. A stream whose pages turn out not to add up
    // starts again from the top and is decoded on to the frame.
    int sought = 0;
    if (!m_seekByDecoding && frame < m_seekableFrames) {
        if (Guarded([&] { sought = stb_vorbis_seek(m_vorbis, static_cast<unsigned int>(frame)); }))
            return sought != 0;
        m_seekByDecoding = true;
    }
    std::size_t at = m_seekByDecoding ? 0 : (m_seekableFrames > 0 ? m_seekableFrames - 1 : 0);
    if (m_seekByDecoding) {
        if (Reopen() != VORBIS__no_error) return false;
    } else if (!Guarded([&] {
                   sought = at > 0 ? stb_vorbis_seek(m_vorbis, static_cast<unsigned int>(at))
                                   : stb_vorbis_seek_start(m_vorbis);
               }) ||
               !sought) {
        m_seekByDecoding = true;
        if (Reopen() != VORBIS__no_error) return false;
        at = 0;
    }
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
    if (m_broken) return Reason(VORBIS_invalid_stream);
    if (!m_vorbis) return {};
    // Only reads the code the last call left: nothing there can break.
    const int code = stb_vorbis_get_error(m_vorbis);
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
