#pragma once
// Assets name other assets by paths relative to their own folder. A path that
// would leave that folder (through "..", an absolute path or a link) is
// refused, so a level file cannot make the game read arbitrary files.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct ResolvedAssetPath {
    std::filesystem::path Path;  // set on success
    std::string Error;           // the problem, on failure
    bool Ok() const { return Error.empty(); }
};

ResolvedAssetPath ResolveAssetPath(const std::filesystem::path& folder, const std::string& relative);

}  // namespace platform
