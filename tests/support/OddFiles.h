#pragma once
// Files that are not regular files, made by a test in its own temporary
// folder (never a system one), and a guard that turns a reader stuck on a
// FIFO into a test failure instead of a hung test run.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelno::testing {

inline void MakeFifo(const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

// A character device node like the null device, at `path`; false (the test
// should skip) when this process may not make device nodes.
inline bool MakeDeviceNode(const std::filesystem::path& path) {
    if (geteuid() != 0) return false;
    return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Runs `work` and reports whether it finished within `limit`. When it did
// not, whoever is blocked opening or reading the FIFOs is let go (their
// other end is opened and closed), so the work ends and the test can fail.
template <class Work>
bool FinishesWithin(std::chrono::seconds limit, const std::vector<std::filesystem::path>& fifos, Work work) {
    auto done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(limit) == std::future_status::ready) return true;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        for (const auto& fifo : fifos) {
            int end = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (end >= 0) close(end);
        }
    return false;
}

}  // namespace kelno::testing
