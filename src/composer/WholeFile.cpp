/*
 * Replaces a file's contents and reports any failed step as one error.
 */
#include "composer/WholeFile.h"

#include <fstream>

namespace kelno::composer {

platform::Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write error still reaches the check below.
    if (file) file.close();
    if (!file) return platform::Fail(path.string() + ": cannot write the file");
    return {};
}

}  // namespace kelno::composer
