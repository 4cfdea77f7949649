#pragma once
// Writes a file whole, replacing what was there.
#include "platform/core/Result.h"

#include <filesystem>
#include <string_view>

namespace kelno::formats {

// Fails with an error that names the file when it cannot be written.
platform::Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kelno::formats
