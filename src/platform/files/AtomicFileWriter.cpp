#include "platform/files/AtomicFileWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Reason(int code) { return std::generic_category().message(code); }

constexpr std::string_view c_temporaryMark = ".tmp-";
constexpr size_t c_temporaryRandomLength = 6;  // mkstemp's XXXXXX
constexpr int c_maxLinkHops = 40;
constexpr std::chrono::seconds c_unlockedGrace{2};

// The mode of the regular file at `path`, none when nothing is there, or a
// failure when something other than a regular file stands there.
Result<std::optional<mode_t>> MayReplace(const std::filesystem::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::optional<mode_t>();
        return Fail(fmt::format("cannot look at \"{}\": {}", path.string(), Reason(errno)));
    }
    if (!S_ISREG(info.st_mode))
        return Fail(fmt::format("\"{}\" is not a regular file; it is left as it is", path.string()));
    return std::optional<mode_t>(info.st_mode & 07777);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

// Can be called in any state and more than once, as each member is reset once it is dealt with.
// After a successful Commit both are already cleared, so the destructor does nothing.
void AtomicFileWriter::Discard() {
    if (m_descriptor >= 0) close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

Result<std::filesystem::path> AtomicFileWriter::ResolveTarget(const std::filesystem::path& target) {
    std::filesystem::path path = target;
    for (int hop = 0; hop <= c_maxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size())
            return Fail(fmt::format("cannot follow the link \"{}\": {}", path.string(),
                                    length < 0 ? Reason(errno) : "it changed"));
        std::filesystem::path next(std::string(link.data(), static_cast<size_t>(length)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return Fail(
        fmt::format("cannot follow the link \"{}\": more than {} links in a row", target.string(), c_maxLinkHops));
}

namespace {
// The process's umask, read without changing it (umask() itself sets it, for
// every thread at once); as most systems set it where it cannot be read.
mode_t UserMask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return 022;
    char line[256];
    unsigned mask = 022;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
    return static_cast<mode_t>(mask & 0777);
}
}  // namespace

Result<void> AtomicFileWriter::Open() {
    Discard();
    Result<std::filesystem::path> resolved = ResolveTarget(m_target);
    if (!resolved) return resolved.AsFailure();
    m_resolved = *resolved;
    Result<std::optional<mode_t>> existing = MayReplace(m_resolved);
    if (!existing) return existing.AsFailure();
    std::optional<mode_t> mode = *existing;
    // mkstemp makes the file private; a new one of the user's is made as open(2) would make it.
    if (!mode && m_newFile == eNewFile::AsUserMakes) mode = static_cast<mode_t>(0666 & ~UserMask());
    // Same folder as the file replaced: a rename only replaces atomically within one file system.
    std::string pattern = m_resolved.string() + std::string(c_temporaryMark) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return Fail(
            fmt::format("cannot create a temporary file beside \"{}\": {}", m_resolved.string(), Reason(errno)));
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    // Held until the file is renamed or removed, and let go by the system when
    // this process dies: a temporary file nobody holds is a dead writer's.
    flock(descriptor, LOCK_EX | LOCK_NB);
    m_descriptor = descriptor;
    m_temporary = name.data();
    if (mode && fchmod(descriptor, *mode) != 0) {
        std::string problem = fmt::format("cannot give \"{}\" the mode of \"{}\": {}", m_temporary.string(),
                                          m_resolved.string(), Reason(errno));
        Discard();
        return Fail(std::move(problem));
    }
    return {};
}

Result<void> AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (m_descriptor < 0) return Fail("the file is not open");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(m_descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            std::string problem =
                fmt::format("cannot write \"{}\": {}", m_temporary.string(), written < 0 ? Reason(errno) : "no progress");
            Discard();
            return Fail(std::move(problem));
        }
        done += static_cast<size_t>(written);
    }
    return {};
}

Result<void> AtomicFileWriter::Commit() {
    if (m_descriptor < 0) return Fail("the file is not open");
    // Every failure below removes the temporary file; the message is made first, as that may change errno.
    auto give_up = [this](std::string problem) -> Result<void> {
        Discard();
        return Fail(std::move(problem));
    };
    // Without the flush a crash after the rename could leave an empty file under the target's name.
    if (fsync(m_descriptor) != 0)
        return give_up(fmt::format("cannot flush \"{}\" to the disk: {}", m_temporary.string(), Reason(errno)));
    int closed = close(m_descriptor);
    m_descriptor = -1;
    if (closed != 0) return give_up(fmt::format("cannot close \"{}\": {}", m_temporary.string(), Reason(errno)));
    // Looked at again: something else may have been put there since Open.
    if (Result<std::optional<mode_t>> existing = MayReplace(m_resolved); !existing) return give_up(existing.Error());
    if (rename(m_temporary.c_str(), m_resolved.c_str()) != 0)
        return give_up(fmt::format("cannot replace \"{}\": {}", m_resolved.string(), Reason(errno)));
    m_temporary.clear();
    // The rename itself lives in the folder; flushing that is best effort, the file is in place either way.
    std::filesystem::path folder = m_resolved.parent_path();
    int directory = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return {};
}

Result<void> AtomicFileWriter::Replace(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                                       eNewFile newFile) {
    AtomicFileWriter writer(target, newFile);
    if (Result<void> opened = writer.Open(); !opened) return opened;
    if (Result<void> written = writer.Write(bytes); !written) return written;
    return writer.Commit();
}

bool AtomicFileWriter::HeldByNoWriter(const std::filesystem::path& temporary) {
    const int descriptor = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info {};
    bool free = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    // A writer that has just made its file may not have locked it yet; it has written nothing either.
    if (free && info.st_size == 0) {
        const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
        free = age > c_unlockedGrace;
    }
    close(descriptor);
    return free;
}

int AtomicFileWriter::RemoveStaleTemporaries(const std::filesystem::path& target) {
    Result<std::filesystem::path> resolved = ResolveTarget(target);
    if (!resolved) return 0;
    const std::string prefix = resolved->filename().string() + std::string(c_temporaryMark);
    std::filesystem::path folder = resolved->parent_path();
    if (folder.empty()) folder = ".";
    int removed = 0;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + c_temporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code entryFailure;
        if (!HeldByNoWriter(it->path())) continue;
        if (std::filesystem::remove(it->path(), entryFailure)) ++removed;
    }
    return removed;
}

}  // namespace platform
