#include "platform/assets/AssetsDirectory.h"

#include <cstdlib>

#ifndef KELNO_DEFAULT_ASSETS_DIR
#define KELNO_DEFAULT_ASSETS_DIR "assets"
#endif

namespace platform {

std::filesystem::path AssetsDirectory() {
    if (const char* overridden = std::getenv("KELNO_ASSETS_DIR"); overridden && *overridden) return overridden;
    return KELNO_DEFAULT_ASSETS_DIR;
}

}  // namespace platform
