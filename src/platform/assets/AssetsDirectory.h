#pragma once
// Where the game's bundled assets (levels, fonts) are: $KELNO_ASSETS_DIR when
// set, else the assets folder of the source tree the game was built from.
#include <filesystem>

namespace platform {

std::filesystem::path AssetsDirectory();

}  // namespace platform
