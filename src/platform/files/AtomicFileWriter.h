#pragma once
// Replaces a file so that a reader finds either the old content or the whole
// new one, never a mix or a cut-off file, even when the process dies or the
// disk fills up half-way: the bytes go to a temporary file beside the target,
// are flushed to the disk, and only then renamed over the target.
//
// The target may be absent or a regular file; anything else standing at its
// name (a FIFO, a device, a folder) is refused and left as it is. A symbolic
// link is followed and the file it leads to is replaced, so the link keeps
// working; a replaced file keeps its permission bits, a new one is private
// to its owner unless made eNewFile::AsUserMakes (what the user's umask
// gives any file they make: pictures, not saves).
#include "platform/core/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace platform {

class AtomicFileWriter {
public:
    enum class eNewFile { Private, AsUserMakes };
    explicit AtomicFileWriter(std::filesystem::path target, eNewFile newFile = eNewFile::Private)
        : m_target(std::move(target)), m_newFile(newFile) {}
    // A temporary file that was not committed is removed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // A step that fails says why (naming the file) and leaves the target untouched.
    Result<void> Open();
    Result<void> Write(std::span<const uint8_t> bytes);
    Result<void> Commit();

    const std::filesystem::path& Target() const { return m_target; }
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }

    // The three steps at once.
    static Result<void> Replace(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                                eNewFile newFile = eNewFile::Private);

    // The file a write to `target` replaces: `target` with its symbolic links
    // followed; a failure when the links go round or too deep.
    static Result<std::filesystem::path> ResolveTarget(const std::filesystem::path& target);

    // Removes the temporary files of writers to `target` that died before
    // their rename (ours by name: the target's name, ".tmp-" and six
    // characters). A writer holds a lock on its temporary file while it
    // works, which the system lets go when the writer dies, so a writer
    // still at work (in any process) keeps its own. Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& target);

private:
    void Discard();
    // Whether no live writer holds `temporary` (and it is a regular file).
    static bool HeldByNoWriter(const std::filesystem::path& temporary);

    std::filesystem::path m_target;
    eNewFile m_newFile = eNewFile::Private;
    std::filesystem::path m_resolved;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
};

}  // namespace platform
