#include "platform/assets/AssetPath.h"

namespace platform {

ResolvedAssetPath ResolveAssetPath(const std::filesystem::path& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    ResolvedAssetPath result;
    if (relative.empty()) {
        result.Error = "empty path";
        return result;
    }
    fs::path given(relative);
    if (given.is_absolute() || given.has_root_name()) {
        result.Error = "path '" + relative + "' is absolute; asset paths are relative to the asset's folder";
        return result;
    }
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) {
        result.Error = "cannot resolve folder '" + folder.string() + "': " + ec.message();
        return result;
    }
    fs::path target = fs::weakly_canonical(base / given, ec);
    if (ec) {
        result.Error = "cannot resolve path '" + relative + "': " + ec.message();
        return result;
    }
    // Compare whole components: "/a/bc" is not inside "/a/b".
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t) {
            result.Error = "path '" + relative + "' leaves the folder " + base.string();
            return result;
        }
    }
    result.Path = target;
    return result;
}

}  // namespace platform
