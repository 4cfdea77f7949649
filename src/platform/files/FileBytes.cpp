#include "platform/files/FileBytes.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

eFileRead ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                        std::string& error) {
    bytes.clear();
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) return eFileRead::Missing;
        error = fmt::format("cannot open \"{}\": {}", path.string(), std::generic_category().message(errno));
        return eFileRead::Failed;
    }
    struct stat info {};
    eFileRead result = eFileRead::Read;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = fmt::format("\"{}\" is not a readable file", path.string());
        result = eFileRead::Failed;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = fmt::format("\"{}\" holds {} bytes, more than the {} allowed", path.string(), info.st_size, maxBytes);
        result = eFileRead::TooLarge;
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // The size is only a hint: read to the end, within the limit.
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() >= maxBytes) break;
                bytes.resize(std::min<uint64_t>(maxBytes, bytes.size() + 4096));
            }
            ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = fmt::format("cannot read \"{}\": {}", path.string(), std::generic_category().message(errno));
                result = eFileRead::Failed;
                break;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
    }
    close(descriptor);
    if (result != eFileRead::Read) bytes.clear();
    return result;
}

}  // namespace platform
