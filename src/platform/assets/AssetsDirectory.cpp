#include "platform/assets/AssetsDirectory.h"

#include <cstdlib>
#include <system_error>

namespace platform {

// A program at "/opt/bin/game" with "../share/kelno/assets" gives "/opt/share/kelno/assets".
std::optional<std::filesystem::path> InstalledAssetsBeside(const std::filesystem::path& program) {
    // KELNO_INSTALLED_ASSETS_FROM_BINDIR: the way from the installed programs'
    // folder to the installed assets, relative ("../share/kelno/assets"), set by the build.
    const std::filesystem::path folder =
        (program.parent_path() / KELNO_INSTALLED_ASSETS_FROM_BINDIR).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::filesystem::path AssetsDirectory() {
    if (const char* overridden = std::getenv("KELNO_ASSETS_DIR"); overridden && *overridden) return overridden;
    // An installed program looks beside itself first: the kelno command is
    // built beside the source tree and installed from there, and a moved
    // install must use its own assets, not the tree's it was built from.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (std::optional<std::filesystem::path> installed = InstalledAssetsBeside(program)) return *installed;
    }
    if (const char* built = BuiltAssetsFolder()) return built;
    return "assets";
}

}  // namespace platform
