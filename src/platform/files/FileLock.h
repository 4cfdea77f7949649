#pragma once
// An exclusive advisory lock that programs sharing a file take around a
// read-modify-write of it, so that two of them cannot both read the old
// content and the second write undo the first. The file itself cannot carry
// the lock, since every write replaces it with a new one (AtomicFileWriter),
// so the lock is taken on the folder that holds the file a write replaces:
// no lock file is left beside it, and every name that leads to the file
// (through links) shares the one lock. Files of one folder thus also wait
// for each other, which costs nothing at the rate saves happen.
#include "platform/core/Result.h"

#include <filesystem>

namespace platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits for the lock on `file`; fails with the reason when it cannot be taken.
    Result<void> Acquire(const std::filesystem::path& file);
    void Release();
    bool Held() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

}  // namespace platform
