#pragma once
// Reads files the game did not make itself (assets, saves) without trusting
// what stands under their names: only a regular file is opened, so a FIFO or
// a device cannot block the reader or feed it without end, and a whole read
// is refused past the size the caller allows, so a stray huge file cannot
// exhaust memory.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class eFileRead { Read, Missing, TooLarge, Failed };

// Every `error` here is the reason alone ("it is a FIFO, not a regular
// file"); the caller puts the file's name in front.

// A descriptor for reading, close-on-exec, when `path` (after symbolic links)
// is a regular file; -1 otherwise, with `status` Missing when nothing is
// there and Failed, with the reason in `error`, when it cannot be opened or
// is something else than a regular file.
int OpenRegularFile(const std::filesystem::path& path, eFileRead& status, std::string& error);

// Failed and TooLarge say why in `error`.
eFileRead ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                        std::string& error);

// A 64-bit FNV-1a digest, to tell files apart cheaply; not for security.
uint64_t HashBytes(std::span<const uint8_t> bytes, uint64_t seed = 0xcbf29ce484222325u);

// Size and digest of at most the first `maxBytes` of a regular file; false
// (with the reason) when it cannot be read.
bool HashFilePrefix(const std::filesystem::path& path, uint64_t maxBytes, uint64_t& size, uint64_t& hash,
                    std::string& error);

}  // namespace platform
