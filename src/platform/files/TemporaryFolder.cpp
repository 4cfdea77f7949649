/*
 * Creates a uniquely named scratch folder and deletes its whole tree on destruction. Failure is
 * reported through an empty path rather than an exception, and the destructor then has nothing to
 * do.
 */
#include "platform/files/TemporaryFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent) {
    std::error_code failure;
    std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path(failure) : parent;
    if (failure) return;
    // The result is not looked at here: without a usable base mkdtemp fails too, and the path
    // stays empty.
    std::filesystem::create_directories(base, failure);
    std::string pattern = (base / "kelno-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) m_path = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    // Tests make folders read-only; give write access back so the removal can go in.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    // Each folder is opened up before the iterator's next increment tries to enter it.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace platform
