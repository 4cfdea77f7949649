#pragma once
// Assets name other assets by paths relative to their own folder. A path that
// would leave that folder (through "..", an absolute path or a link) is
// refused, so a level file cannot make the game read arbitrary files.
#include "platform/core/Result.h"

#include <filesystem>
#include <string>

namespace platform {

// The path inside the folder, or what is wrong with the relative path.
Result<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& folder, const std::string& relative);

}  // namespace platform
