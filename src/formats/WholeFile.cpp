#include "formats/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelno::formats {

platform::Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // Written by hand, not through a stream, so a failure keeps its reason (a full disk above all).
    auto fail = [&](int code) { return platform::Fail(path.string() + ": cannot write the file: " + std::strerror(code)); };
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return fail(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : ENOSPC;
            close(descriptor);
            return fail(code);
        }
        done += static_cast<std::size_t>(written);
    }
    if (close(descriptor) != 0) return fail(errno);
    return {};
}

}  // namespace kelno::formats
