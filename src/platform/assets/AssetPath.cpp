/*
 * Joins a relative path to a folder, resolves links and dots in both, and gives the result when
 * the folder's components are a prefix of it.
 */
#include "platform/assets/AssetPath.h"

namespace platform {

Result<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    if (relative.empty()) return Fail("empty path");
    fs::path given(relative);
    if (given.is_absolute() || given.has_root_name())
        return Fail("path '" + relative + "' is absolute; asset paths are relative to the asset's folder");
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return Fail("cannot resolve folder '" + folder.string() + "': " + ec.message());
    // The file need not exist: only the part that does has its links followed, so a missing asset
    // still gets a path.
    fs::path target = fs::weakly_canonical(base / given, ec);
    if (ec) return Fail("cannot resolve path '" + relative + "': " + ec.message());
    // Compare whole components: "/a/bc" is not inside "/a/b".
    auto b = base.begin(), t = target.begin();
    // Folder "/a/b" with "../c" gives "/a/c", which differs at the third component.
    for (; b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t) return Fail("path '" + relative + "' leaves the folder " + base.string());
    }
    return target;
}

}  // namespace platform
