#pragma once
// Writes a file whole, replacing what was there.
#include <filesystem>
#include <string>
#include <string_view>

namespace kelno::composer {

// False, with error naming the file, when it cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace kelno::composer
