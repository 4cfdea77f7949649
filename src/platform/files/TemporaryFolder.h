#pragma once
// A fresh, uniquely named folder that is removed with everything in it when
// the object goes away (tests, scratch work of tools).
#include <filesystem>

namespace platform {

class TemporaryFolder {
public:
    // Made under `parent`, or under the system's temporary folder when empty.
    explicit TemporaryFolder(const std::filesystem::path& parent = {});
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace platform
