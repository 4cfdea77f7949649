/*
 * Opens, reads and digests regular files with bounded memory. Both the whole-file reader and the
 * digest go through the same checked open and the same chunked loop; they differ in what they do
 * with each chunk and in how they treat the limit: one refuses a longer file, the other stops
 * there. The caller of the open owns the descriptor and closes it.
 */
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

// Reads up to `limit` bytes into `chunk`-sized steps handed to `take`; false on a read error.
template <class Take>
bool ReadUpTo(int descriptor, uint64_t limit, std::string& error, Take take) {
    std::vector<uint8_t> chunk(64 * 1024);
    uint64_t done = 0;
    while (done < limit) {
        // The last step is trimmed so that no more than `limit` bytes are read: for 100000 the
        // requests are up to 65536 and then, if that was filled, 34464.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), limit - done));
        ssize_t got = read(descriptor, chunk.data(), want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = fmt::format("cannot read it: {}", Reason(errno));
            return false;
        }
        // End of file before the limit is a success; the caller learns the length from what `take`
        // received.
        if (got == 0) break;
        // The span points into the reused buffer, so `take` must copy or digest the bytes before
        // it returns.
        take(std::span<const uint8_t>(chunk.data(), static_cast<size_t>(got)));
        done += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, eFileRead& status, std::string& error) {
    // Failed until proven otherwise, so the early returns need to set only Missing.
    status = eFileRead::Failed;
    struct stat info {};
    // Looked at before opening: opening a device can have effects of its own.
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            status = eFileRead::Missing;
            return -1;
        }
        error = fmt::format("cannot open it: {}", Reason(errno));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotRegular(info.st_mode);
        return -1;
    }
    // Non-blocking, so that a FIFO swapped in after the look cannot hang the open.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        // The file can vanish between the look and the open; that is still Missing, not an error.
        if (errno == ENOENT) {
            status = eFileRead::Missing;
            return -1;
        }
        error = fmt::format("cannot open it: {}", Reason(errno));
        return -1;
    }
    // Checks the file actually opened, since the name may lead elsewhere by now.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = NotRegular(info.st_mode);
        close(descriptor);
        return -1;
    }
    // Non-blocking mode was needed for the open alone; the reads that follow expect ordinary
    // blocking behaviour.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    status = eFileRead::Read;
    return descriptor;
}

eFileRead ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                        std::string& error) {
    bytes.clear();
    eFileRead result = eFileRead::Failed;
    int descriptor = OpenRegularFile(path, result, error);
    // `result` already holds Missing or Failed from the open; past this point it is Read until
    // something goes wrong.
    if (descriptor < 0) return result;
    struct stat info {};
    // A file already known to be too large is refused before memory is reserved for it. A size
    // equal to maxBytes is allowed.
    if (fstat(descriptor, &info) == 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = fmt::format("it holds {} bytes, more than the {} allowed", info.st_size, maxBytes);
        result = eFileRead::TooLarge;
    } else {
        bytes.reserve(static_cast<size_t>(info.st_size));
        // The size is only a hint: read to the end, and one byte past the limit to see a file that grew.
        if (!ReadUpTo(descriptor, maxBytes + 1, error,
                      [&](std::span<const uint8_t> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); })) {
            result = eFileRead::Failed;
        } else if (bytes.size() > maxBytes) {
            error = fmt::format("it holds more than the {} bytes allowed", maxBytes);
            result = eFileRead::TooLarge;
        }
    }
    close(descriptor);
    // Callers get the complete content or an empty vector, not the part read before a failure.
    if (result != eFileRead::Read) bytes.clear();
    return result;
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

bool HashFilePrefix(const std::filesystem::path& path, uint64_t maxBytes, uint64_t& size, uint64_t& hash,
                    std::string& error) {
    eFileRead status = eFileRead::Failed;
    int descriptor = OpenRegularFile(path, status, error);
    if (descriptor < 0) {
        // The open leaves `error` alone for Missing; here the bool result cannot tell the cases
        // apart, so a reason is supplied.
        if (status == eFileRead::Missing) error = "it is gone";
        return false;
    }
    size = 0;
    // An empty span yields the default seed, the starting state for the chunks. `size` counts the
    // bytes digested, so it stops at maxBytes for a longer file.
    hash = HashBytes({});
    bool ok = ReadUpTo(descriptor, maxBytes, error, [&](std::span<const uint8_t> chunk) {
        hash = HashBytes(chunk, hash);
        size += chunk.size();
    });
    close(descriptor);
    return ok;
}

}  // namespace platform
