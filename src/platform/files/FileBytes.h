#pragma once
// Reads a whole file into memory, refusing files larger than the caller
// allows so that a stray huge file cannot exhaust memory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class eFileRead { Read, Missing, TooLarge, Failed };

// Failed and TooLarge say why in `error`.
eFileRead ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                        std::string& error);

}  // namespace platform
