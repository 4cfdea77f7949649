#include "platform/files/FileLock.h"

#include "platform/files/AtomicFileWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace platform {

Result<void> FileLock::Acquire(const std::filesystem::path& file) {
    Release();
    Result<std::filesystem::path> resolved = AtomicFileWriter::ResolveTarget(file);
    if (!resolved) return resolved.AsFailure();
    std::filesystem::path folder = resolved->parent_path();
    if (folder.empty()) folder = ".";
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail(fmt::format("cannot open the folder \"{}\" to lock it: {}", folder.string(),
                                std::generic_category().message(errno)));
    int locked = 0;
    while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // The message first: close may change errno.
        std::string problem =
            fmt::format("cannot lock the folder \"{}\": {}", folder.string(), std::generic_category().message(errno));
        close(descriptor);
        return Fail(std::move(problem));
    }
    m_descriptor = descriptor;
    return {};
}

void FileLock::Release() {
    if (m_descriptor < 0) return;
    // Closing the descriptor drops the lock.
    close(m_descriptor);
    m_descriptor = -1;
}

}  // namespace platform
