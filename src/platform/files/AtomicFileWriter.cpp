#include "platform/files/AtomicFileWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Reason(int code) { return std::generic_category().message(code); }

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (m_descriptor >= 0) close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool AtomicFileWriter::Open(std::string& error) {
    Discard();
    // Same folder as the target: a rename only replaces atomically within one file system.
    std::string pattern = m_target.string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        error = fmt::format("cannot create a temporary file beside \"{}\": {}", m_target.string(), Reason(errno));
        return false;
    }
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    m_descriptor = descriptor;
    m_temporary = name.data();
    return true;
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes, std::string& error) {
    if (m_descriptor < 0) {
        error = "the file is not open";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(m_descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = fmt::format("cannot write \"{}\": {}", m_temporary.string(), written < 0 ? Reason(errno) : "no progress");
            Discard();
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
    if (m_descriptor < 0) {
        error = "the file is not open";
        return false;
    }
    // Without the flush a crash after the rename could leave an empty file under the target's name.
    if (fsync(m_descriptor) != 0) {
        error = fmt::format("cannot flush \"{}\" to the disk: {}", m_temporary.string(), Reason(errno));
        Discard();
        return false;
    }
    int closed = close(m_descriptor);
    m_descriptor = -1;
    if (closed != 0) {
        error = fmt::format("cannot close \"{}\": {}", m_temporary.string(), Reason(errno));
        Discard();
        return false;
    }
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = fmt::format("cannot replace \"{}\": {}", m_target.string(), Reason(errno));
        Discard();
        return false;
    }
    m_temporary.clear();
    // The rename itself lives in the folder; flushing that is best effort, the file is in place either way.
    std::filesystem::path folder = m_target.parent_path();
    int directory = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

bool AtomicFileWriter::Replace(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string& error) {
    AtomicFileWriter writer(target);
    return writer.Open(error) && writer.Write(bytes, error) && writer.Commit(error);
}

}  // namespace platform
