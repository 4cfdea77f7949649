#include "platform/files/FileBytes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

std::string Reason(int code) { return std::generic_category().message(code); }

std::string NotRegular(mode_t mode) {
    const char* kind = S_ISDIR(mode)                      ? "a folder"
                       : S_ISFIFO(mode)                   ? "a FIFO"
                       : S_ISSOCK(mode)                   ? "a socket"
                       : (S_ISCHR(mode) || S_ISBLK(mode)) ? "a device"
                                                          : "not a regular file";
    return fmt::format("it is {}, not a regular file", kind);
}

// Reads up to `limit` bytes in steps handed to `take`; fails on a read error.
template <class Take>
Result<void> ReadUpTo(int descriptor, uint64_t limit, Take take) {
    std::vector<uint8_t> chunk(64 * 1024);
    uint64_t done = 0;
    while (done < limit) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), limit - done));
        ssize_t got = read(descriptor, chunk.data(), want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(fmt::format("cannot read it: {}", Reason(errno)));
        if (got == 0) break;
        take(std::span<const uint8_t>(chunk.data(), static_cast<size_t>(got)));
        done += static_cast<uint64_t>(got);
    }
    return {};
}

Failure Missing() { return Fail("no such file", std::errc::no_such_file_or_directory); }

}  // namespace

Result<int> OpenRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    // Looked at before opening: opening a device can have effects of its own.
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return Missing();
        return Fail(fmt::format("cannot open it: {}", Reason(errno)));
    }
    if (!S_ISREG(info.st_mode)) return Fail(NotRegular(info.st_mode));
    // Non-blocking, so that a FIFO swapped in after the look cannot hang the open.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno == ENOENT) return Missing();
        return Fail(fmt::format("cannot open it: {}", Reason(errno)));
    }
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return Fail(NotRegular(info.st_mode));
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    Result<int> opened = OpenRegularFile(path);
    if (!opened) return opened.AsFailure();
    const int descriptor = *opened;
    std::vector<uint8_t> bytes;
    struct stat info {};
    Result<void> read;
    if (fstat(descriptor, &info) == 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
        read = Fail(fmt::format("it holds {} bytes, more than the {} allowed", info.st_size, maxBytes),
                    std::errc::file_too_large);
    } else {
        bytes.reserve(static_cast<size_t>(info.st_size));
        // The size is only a hint: read to the end, and one byte past the limit to see a file that grew.
        read = ReadUpTo(descriptor, maxBytes + 1,
                        [&](std::span<const uint8_t> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); });
        if (read && bytes.size() > maxBytes)
            read = Fail(fmt::format("it holds more than the {} bytes allowed", maxBytes), std::errc::file_too_large);
    }
    close(descriptor);
    if (!read) return read.AsFailure();
    return bytes;
}

// The seed carries the running state: hashing "ab" and then "cd" with the first result as seed
// equals hashing "abcd". An empty span returns the seed unchanged.
uint64_t HashBytes(std::span<const uint8_t> bytes, uint64_t seed) {
    uint64_t hash = seed;
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

Result<FilePrefixDigest> HashFilePrefix(const std::filesystem::path& path, uint64_t maxBytes) {
    Result<int> opened = OpenRegularFile(path);
    if (!opened) return opened.AsFailure();
    FilePrefixDigest digest{0, HashBytes({})};
    Result<void> read = ReadUpTo(*opened, maxBytes, [&](std::span<const uint8_t> chunk) {
        digest.Hash = HashBytes(chunk, digest.Hash);
        digest.Size += chunk.size();
    });
    close(*opened);
    if (!read) return read.AsFailure();
    return digest;
}

}  // namespace platform
