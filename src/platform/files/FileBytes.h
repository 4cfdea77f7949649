#pragma once
// Reads files the game did not make itself (assets, saves) without trusting
// what stands under their names: only a regular file is opened, so a FIFO or
// a device cannot block the reader or feed it without end, and a whole read
// is refused past the size the caller allows, so a stray huge file cannot
// exhaust memory.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Every failure here says the reason alone ("it is a FIFO, not a regular
// file"); the caller puts the file's name in front. Nothing at the name is
// std::errc::no_such_file_or_directory ("no such file"), which callers of
// optional files take as no file at all.

// A descriptor for reading, close-on-exec, when `path` (after symbolic links)
// is a regular file; the caller closes it. Fails when nothing is there, when
// it cannot be opened or when it is something else than a regular file.
Result<int> OpenRegularFile(const std::filesystem::path& path);

// The whole file; a file past `maxBytes` fails with std::errc::file_too_large.
Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes);

// A 64-bit FNV-1a digest, to tell files apart cheaply; not for security.
uint64_t HashBytes(std::span<const uint8_t> bytes, uint64_t seed = 0xcbf29ce484222325u);

struct FilePrefixDigest {
    uint64_t Size = 0;  // of the part read: at most the limit asked for
    uint64_t Hash = 0;
};

// Size and digest of at most the first `maxBytes` of a regular file.
Result<FilePrefixDigest> HashFilePrefix(const std::filesystem::path& path, uint64_t maxBytes);

}  // namespace platform
