#pragma once
// Where the game's bundled assets (levels, fonts) are, in this order:
// $KELNO_ASSETS_DIR when set; PREFIX/share/kelno/assets when the program
// runs from PREFIX/bin of an installation; for the programs built beside the
// library, the assets folder of the source tree they were built from; else
// "assets" in the working folder. The installed library names no folder
// of the machine it was built on, so it can only look from where the program is.
#include <filesystem>
#include <optional>

namespace platform {

std::filesystem::path AssetsDirectory();

// The installed assets as seen from the program file `program`, when that
// folder exists: the same way up from the programs' folder as the installation lays out.
std::optional<std::filesystem::path> InstalledAssetsBeside(const std::filesystem::path& program);

// The assets folder the build gave, or nullptr. It lives in a library of its
// own (BuiltAssetsFolder.cpp), built with the source tree's folder for the
// programs built here and without any folder for the installation.
const char* BuiltAssetsFolder();

}  // namespace platform
